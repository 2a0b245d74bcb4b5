#pragma once

#include "base/network/api/background_refresh.h"
#include "base/presenter/list_load.h"
#include "base/presenter/page_loader.h"
#include "base/presenter/stored_list_refresh.h"
#include "gui/kit/list_sheet_model.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>

class EmptyListHintWidget;
class QGridLayout;

// What every list sheet shows besides its items. Fields in alphabetical order.
struct ListSheetOptions
{
    // A close button at the end of the default title row (`buildSheetCloseButton`), after the
    // actions of `buildActions`.
    bool closeButton = false;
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
// Every load of the sheet runs through its `PageLoader` (`loader()`), as a presenter's does: a
// newer load supersedes an older one, whose late answer (or failure) is dropped, so a slow,
// older answer never replaces a newer list; a step that fails (an exception from the step, or
// from showing what it gave) ends its load: the loading indicator goes, the list stays as it
// was, the user sees "Load Error!" and the error is reported as handled. The loading indicator
// follows the loader's `state`. Nothing arrives once the sheet is gone.
class AbsListSheetBase : public BasePage
{
    Q_OBJECT
public:
    AbsListSheetBase(ListSheetOptions options, bool hasInitialList, QWidget *parent = nullptr);
    ~AbsListSheetBase() override;

    const ListSheetOptions &options() const { return options_; }
    // Whether the loading indicator shows: while a load runs, and before the first one of a
    // sheet that loads.
    bool isLoading() const;
    // Whether the sheet loads (it has no initial list).
    bool needLoad() const { return !hasInitialList_; }
    // The sheet's loader (null until the sheet first starts).
    PageLoader *loader() const { return loader_.get(); }
    // Loads and reloads started so far (for tests).
    quint64 loadsStarted() const;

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
    // The loader's state changed; `loading`: whether the loading indicator shows now.
    void loadingChanged(bool loading);
    // The items shown were replaced.
    void itemsChanged();

protected:
    // The title row; by default a `SheetTitleWidget` with the actions of `buildActions` (and the
    // close button of `closeButton`).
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
    // Builds the view and the loader on start and schedules the first load after the first
    // frame.
    void onStart() override;
    // Starts the first load of the typed part.
    virtual void startLoad() = 0;

    // Shows the current items again (rows, empty hint).
    void refreshRows();
    virtual ListSheetRow rowFor(int index) const = 0;

private:
    void updateOverlays();

    ListSheetOptions options_;
    bool hasInitialList_;
    bool built_ = false;
    ListSheetModel *model_;
    QListView *listView_ = nullptr;
    QWidget *title_ = nullptr;
    QWidget *empty_ = nullptr;
    QWidget *loadingView_ = nullptr;
    // Made on the first start, named after the sheet's class for the reports of failed loads.
    // It ends before the sheet's child objects (a reader a load awaits among them).
    std::unique_ptr<PageLoader> loader_;
};

// A list sheet of items of type T. Subclasses give the three loading steps and the row of an
// item; `loadData` runs them as one `loadList` (base/presenter/list_load.h) on the sheet's loader:
//  1. `loadFromDB` and show its result, at once;
//  2. `needRefresh` with that local result (none when it gave none): the load ends there (the
//     loading indicator goes) unless it answers true;
//  3. then `loadFromAPI` (a background refresh); its result is shown (none keeps the local
//     items) and the indicator goes.
// The local list is on screen while the server is asked. A sheet given an initial list shows it
// at once and never loads. A sheet over a list that the server owns and the database keeps loads
// through `refreshStored` instead (from `startLoad`; the same recipe with the stored list's
// steps), and leaves the three steps as they are.
template<typename T> class AbsListSheet : public AbsListSheetBase
{
public:
    using List = std::optional<QList<T>>;

    explicit AbsListSheet(ListSheetOptions options,
        std::optional<QList<T>> initialList = std::nullopt, QWidget *parent = nullptr)
        : AbsListSheetBase(std::move(options), initialList.has_value(), parent)
    {
        if (initialList)
            items_ = *initialList;
    }

    const QList<T> &items() const { return items_; }

    // Runs the loading steps (again), superseding a load under way; subclasses call it to
    // reload.
    void loadData()
    {
        if (!isStarted() || !loader())
            return;
        loadList<List, List>(*loader(),
            {
                .read = [this] { return loadFromDB(); },
                .show = [this](List local) { onGetData(local); },
                .askServer = [this](const List &local) { return needRefresh(local); },
                .remote = [this] { return asBackgroundRefresh([this] { return loadFromAPI(); }); },
                .showRemote = [this](List remote) { onGetData(remote); },
            });
    }

    // Reloads the local list alone (superseding a load under way) and hands it to `then`.
    void loadDataFromLocal(std::function<void(const List &)> then = {})
    {
        if (!isStarted() || !loader())
            return;
        loadList<List, List>(*loader(),
            {
                .read = [this] { return loadFromDB(); },
                .show =
                    [this, &then](List local) {
                        onGetData(local);
                        if (then)
                            then(local);
                    },
            });
    }

    // Loads a list that the server owns and the database keeps through `refreshStoredList` on
    // the sheet's loader, superseding a load under way: the first call shows what is stored and
    // asks the server only when nothing is stored or the list's stamp is due, every later one
    // asks the server (a background refresh either way). What it shows goes through `onGetData`.
    void refreshStored(StoredListSteps<T> steps)
    {
        if (!isStarted() || !loader())
            return;
        if (!storedBound_) {
            storedBound_ = true;
            connect(&stored_, &StateHolderBase::changed, this,
                [this] { onGetData(List(stored_.get())); });
        }
        steps.remote = [remote = std::move(steps.remote)] {
            return asBackgroundRefresh([&remote] { return remote(); });
        };
        refreshStoredList<T>(*loader(), storedLocalLoaded_, stored_, steps);
    }

protected:
    // The stored list (none: nothing to show yet). Runs at once; may throw. By default none.
    virtual List loadFromDB() { return std::nullopt; }
    // Whether the server is asked, given what `loadFromDB` gave. By default never.
    virtual bool needRefresh(const List &local)
    {
        Q_UNUSED(local);
        return false;
    }
    // The server's list (none keeps the shown items): a coroutine that takes what it needs by
    // value and touches the sheet only through a guard after a wait, as the sheet may be closed.
    // Asked only when `needRefresh` says so.
    virtual QCoro::Task<List> loadFromAPI() { return noList(); }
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
    static QCoro::Task<List> noList() { co_return std::nullopt; }

    QList<T> items_;
    // What `refreshStored` shows, and whether it has read the database yet.
    StateHolder<QList<T>> stored_;
    bool storedBound_ = false;
    bool storedLocalLoaded_ = false;
};
