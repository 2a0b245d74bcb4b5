#pragma once

#include "base/network/api/background_refresh.h"
#include "base/utils/when_done.h"
#include "gui/kit/list_sheet_model.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QListView>

#include <functional>
#include <optional>

class EmptyListHintWidget;
class QGridLayout;

// What every list sheet shows besides its items. Fields in alphabetical order.
struct ListSheetOptions
{
    // Shown when the list is empty; null: "No data" in the display language.
    QString emptyHint {};
    // The list takes only the height of its rows instead of filling the sheet.
    bool shrinkWrap = false;
    QString subTitle {};
    // Null or empty: no title row.
    QString title {};
};

// The frame of every picker and short list shown in a sheet: the title row (with the actions of
// `buildActions`), the list, the empty-list hint under it and the loading indicator over it.
// The item-typed part is `AbsListSheet<T>`; this base holds what does not depend on the type.
//
// Loads are numbered: every `loadData` and `loadDataFromLocal` starts a new generation, and a
// step of an older one that finishes later is dropped, so a slow, older answer never replaces a
// newer list. A step that fails (an exception from the step, or from showing what it gave) ends
// its load: the loading indicator goes, the list stays as it was, the user sees "Load Error!" and
// the error is reported as handled. The steps resume through `whenDone`, so a sheet that has been
// closed shows nothing that arrives afterwards.
class AbsListSheetBase : public BasePage
{
    Q_OBJECT
public:
    AbsListSheetBase(ListSheetOptions options, bool hasInitialList, QWidget *parent = nullptr);

    const ListSheetOptions &options() const { return options_; }
    bool isLoading() const { return loading_; }
    // Whether the sheet loads (it has no initial list).
    bool needLoad() const { return !hasInitialList_; }
    quint64 loadGeneration() const { return generation_; }

    ListSheetModel *model() const { return model_; }
    // The list view (null when a subclass replaced `buildListWidget` by a view of its own).
    QListView *listView() const { return listView_; }
    QWidget *titleView() const { return title_; }
    QWidget *emptyPlaceHolder() const { return empty_; }
    QWidget *loadingView() const { return loadingView_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The loading indicator was shown or hidden.
    void loadingChanged(bool loading);
    // The items shown were replaced.
    void itemsChanged();

protected:
    // The title row; by default a `SheetTitleWidget` with the actions of `buildActions`.
    virtual QWidget *buildTitle(const QString &title, const QString &subTitle);
    virtual QList<ActionItem> buildActions() { return {}; }
    // The list; by default a list view of `model()` painted by `ListSheetDelegate`.
    virtual QWidget *buildListWidget();
    // The loading indicator: a 32 x 32 box with an activity indicator.
    virtual QWidget *buildLoading();
    // The empty-list hint with the sheet's `emptyHint`.
    virtual QWidget *buildEmptyPlaceHolder();
    // Whether the empty-list hint shows now: by default whenever there is no item, also while
    // the sheet loads. Checked whenever the items or the loading state change.
    virtual bool showsEmptyPlaceHolder() const { return itemCount() == 0; }
    // A tap on item row `index`.
    virtual void onRowTapped(int index) = 0;
    // Number of items shown.
    virtual int itemCount() const = 0;
    // Builds the view on start and schedules the first load after the first frame.
    void onStart() override;
    // Starts the loading protocol of the typed part.
    virtual void startLoad() = 0;

    // Starts a new load generation: results of every older one are dropped from now on.
    quint64 newGeneration() { return ++generation_; }
    bool isCurrent(quint64 generation) const { return generation == generation_ && isStarted(); }
    void setLoading(bool loading);
    // Fails load `generation`: indicator off, toast, report.
    void failLoad(quint64 generation, const QString &what, const QString &error);
    // The failure continuation of step `what` of load `generation`: fails that load.
    std::function<void(const TaskFailure &)> failsLoad(quint64 generation, const QString &what)
    {
        return [this, generation, what](
                   const TaskFailure &failure) { failLoad(generation, what, failure.message); };
    }
    // Shows the current items again (rows, empty hint).
    void refreshRows();
    virtual ListSheetRow rowFor(int index) const = 0;

private:
    void updateOverlays();

    ListSheetOptions options_;
    bool hasInitialList_;
    bool loading_ = true;
    bool built_ = false;
    quint64 generation_ = 0;
    ListSheetModel *model_;
    QListView *listView_ = nullptr;
    QWidget *title_ = nullptr;
    QWidget *empty_ = nullptr;
    QWidget *loadingView_ = nullptr;
};

// A list sheet of items of type T. Subclasses give the three loading steps and the row of an
// item; the base runs the loading protocol:
//  1. `loadFromDB` and show its result;
//  2. `needRefresh` with that local result (none when it gave none): the loading indicator
//     stays only when it answers true;
//  3. then `loadFromAPI`; its result is shown (none keeps the local items) and the indicator
//     goes.
// The local list is on screen while the server is asked. A sheet given an initial list shows it
// at once and never loads.
template<typename T> class AbsListSheet : public AbsListSheetBase
{
public:
    using List = std::optional<QList<T>>;

    explicit AbsListSheet(ListSheetOptions options,
        std::optional<QList<T>> initialList = std::nullopt, QWidget *parent = nullptr)
        : AbsListSheetBase(std::move(options), initialList.has_value(), parent)
    {
        if (initialList) {
            items_ = *initialList;
            setLoading(false);
        }
    }

    const QList<T> &items() const { return items_; }

    // Runs the loading protocol (again); subclasses call it to reload.
    void loadData()
    {
        if (!isStarted())
            return;
        const quint64 generation = newGeneration();
        setLoading(true);
        whenDone(
            startTask([this] { return loadFromDB(); }), this,
            [this, generation](List local) {
                if (!isCurrent(generation))
                    return;
                onGetData(local);
                whenDone(
                    startTask([this, local] { return needRefresh(local); }), this,
                    [this, generation](bool need) {
                        if (!isCurrent(generation))
                            return;
                        setLoading(need);
                        if (!need)
                            return;
                        // The sheet's own load: a background refresh.
                        whenDone(
                            startTask([this] {
                                return asBackgroundRefresh([this] { return loadFromAPI(); });
                            }),
                            this,
                            [this, generation](List remote) {
                                if (!isCurrent(generation))
                                    return;
                                setLoading(false);
                                onGetData(remote);
                            },
                            failsLoad(generation, QStringLiteral("loadFromAPI")));
                    },
                    failsLoad(generation, QStringLiteral("needRefresh")));
            },
            failsLoad(generation, QStringLiteral("loadFromDB")));
    }

    // Reloads the local list alone and hands it to `then` (when still current).
    void loadDataFromLocal(std::function<void(const List &)> then = {})
    {
        if (!isStarted())
            return;
        const quint64 generation = newGeneration();
        whenDone(
            startTask([this] { return loadFromDB(); }), this,
            [this, generation, then = std::move(then)](List local) {
                if (!isCurrent(generation))
                    return;
                setLoading(false);
                onGetData(local);
                if (then)
                    then(local);
            },
            failsLoad(generation, QStringLiteral("loadFromDB")));
    }

protected:
    virtual QCoro::Task<List> loadFromDB() = 0;
    virtual QCoro::Task<bool> needRefresh(List local) = 0;
    virtual QCoro::Task<List> loadFromAPI() = 0;
    // The row of one item.
    virtual ListSheetRow buildItem(const T &item, int index) const = 0;
    // A tap on an item: subclasses call their selection callback (the sheet never closes
    // itself).
    virtual void onItemTapped(const T &item, int index)
    {
        Q_UNUSED(item);
        Q_UNUSED(index);
    }

    // Shows `list`: replaces the items (none keeps them) while the sheet is shown. Subclasses
    // override it to filter or sort, then call it.
    virtual void onGetData(const List &list)
    {
        if (!isStarted() || !list)
            return;
        items_ = *list;
        refreshRows();
    }

    // The shown items, for subclasses that change them in place (sort, remove one) and then
    // call `refreshRows`.
    QList<T> &editItems() { return items_; }

    void startLoad() override { loadData(); }
    int itemCount() const override { return static_cast<int>(items_.size()); }
    ListSheetRow rowFor(int index) const override { return buildItem(items_.at(index), index); }
    void onRowTapped(int index) override
    {
        if (index >= 0 && index < items_.size())
            onItemTapped(items_.at(index), index);
    }

private:
    QList<T> items_;
};
