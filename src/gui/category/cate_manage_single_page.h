#pragma once

#include "base/category/cate_manage_single_presenter.h"
#include "gui/navigation/base_page.h"

#include <QList>
#include <QPointer>
#include <optional>

class CategoryManageRow;
class EmptyListHintWidget;
class NXRefreshIndicator;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// One tab of the category management page: the first-level categories of one book and bill type
// as expandable rows (CategoryManageRow) in a list that refreshes when pulled down, and the
// options of a category (a dialog of choices) with everything they lead to: the editor, the sort
// page, the parent picker of a move or level change, the delete with its check, the statistics.
// What is allowed and what is sent is CateManageSinglePresenter's; this page shows and asks.
//
// Started by its holder (the management page) when it comes into view: its list is read 250 ms
// later and refreshed by the rule. It reloads from the table when it hears "category.update" or
// "category.reorder" of its type and "category.delete" of any. An empty tab says why: nothing
// yet, signed out (with "Log In"), or the load failed (with its message and "Retry").
class CateManageSinglePage : public BasePage
{
    Q_OBJECT
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in (by default the
    // session's). `db` null: the application's database.
    CateManageSinglePage(const Book &book, int type, UserSession &session, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, QWidget *parent = nullptr);

    CateManageSinglePresenter *presenter() const { return presenter_; }
    // The refresh of the app bar's button: always asks the server.
    void forceRefresh();

    const QList<CategoryManageRow *> &rows() const { return rows_; }
    CategoryManageRow *rowOf(qint64 id) const;
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }
    QScrollArea *scrollArea() const { return scroll_; }

    // The options of a category, and what each leads to (public for the tests that drive them).
    void openOptions(const Category &category);
    void runOption(const Category &category, CateManageSinglePresenter::Option option);
    void startDelete(const Category &category);
    void startLevelChange(const Category &category);
    void startMove(const Category &sub);
    void openEditor(const Category &category);
    void openAddSub(const Category &parent);
    void openSort(const Category &category);
    void openStatistics(const Category &category);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    void showList(const std::optional<QList<Category>> &list);
    // The empty view: why the tab has no category (hidden while it has some or still loads).
    void showEmpty();
    void showExpanded(const QSet<qint64> &expanded);
    // Opens the parent picker; `carryOut` gets the chosen first-level category's id.
    void pickParent(const Category &category, bool move, std::function<void(qint64)> carryOut);
    void changeLevel(const Category &category, qint64 newParentId);
    void deleteCheck(const Category &category);
    void deleteNow(const Category &category);
    // Runs `task` behind the busy dialog (a tap outside dismisses it).
    void runBusy(QCoro::Task<bool> task);

    UserSession &session_;
    Database *db_;
    QString userId_;
    CateManageSinglePresenter *presenter_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *column_;
    EmptyListHintWidget *empty_;
    NXRefreshIndicator *indicator_;
    QList<CategoryManageRow *> rows_;
};
