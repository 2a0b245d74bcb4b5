#pragma once

#include "base/book/user_session.h"
#include "base/records/bill.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/utils/next_turn.h"
#include "gui/kit/abs_list_sheet.h"

#include <memory>

class BillListView;
class Database;
class QVBoxLayout;

// The base of the bill sheets that list the bills behind one figure: the bills of one period
// (and books, members, currency) that meet one more condition. It loads once after the first
// frame, keeps the bills of the chosen members, shows them as bill rows (full dates when the
// period crosses a year) in one painted list, reloads once per burst of changes of the stored
// bills (`BillEvents::onStoredBillsChanged`; a deleted bill's row goes at once), and shows "No
// data found" when there is nothing. A newer load always wins over an older one that answers later.
//
// A sheet that gives `listParts` reads its list page by page as the rows scroll into view, off the
// window's thread (`bill_sheets::SheetPageReader`): the first page is a reload of the sheet's
// loader, which a newer one supersedes, and the pages after it reloads of a loader of their own,
// dropped by every new first page. `items()` holds the pages read so far, `billCount()` the
// number of the whole list, counted with the first page (the first rows and the title show
// together). The sort action then reads the pages anew in the other order, unless every page is
// in already. Other sheets read the whole list through `loadBills`.
//
// The title row is rebuilt from `makeTitle` whenever the shown bills change (counts, sort
// action), the sort order changes or the language changes. Subclasses that offer the sort
// action call `sortAction()` in their actions.
class AbsBillListByFilterSheet : public AbsListSheet<Bill>
{
public:
    // `session`: the signed-in user whose bills are loaded and shown.
    AbsBillListByFilterSheet(QString title, bill_sheets::SheetFilters filters, Database *db,
        UserSession &session, QWidget *parent = nullptr);

    const bill_sheets::SheetFilters &filters() const { return filters_; }
    bool fullDate() const { return fullDate_; }
    bool sortedByMoney() const { return byMoney_; }
    // The shown bills' list view.
    BillListView *billList() const { return list_; }
    // The title text the title row shows now (counted where the sheet counts).
    virtual QString titleText() const { return options().title; }
    // Whether the sort action is offered (sorting sheets with more than 4 bills).
    bool offersSort() const;
    // Switches between time and amount order: sorts the shown bills in place when the whole list
    // is in, else reads the pages anew in the new order.
    void toggleSort();
    // Reloads the bills from the database (the shown rows stay until the new ones are in).
    void reload();
    // The number of the sheet's bills: of the whole list when read page by page (as counted
    // with its first page), else of the bills shown.
    qsizetype billCount() const;
    // Whether the sheet reads its list page by page, and whether every page of it is in.
    bool isPaged() const { return paged_; }
    bool allPagesIn() const { return paged_ && shownOnce_ && !morePages_; }
    // Whether the newest load's first page is shown (a load still under way: not yet).
    bool newestPageShown() const { return paged_ && firstShown_; }
    // The bills of one page (before the first load; 0: the reader's default).
    void setPageSize(int size) { pageSize_ = size; }
    // Reloads on the next turn of the event loop; more calls before it give that one reload.
    void scheduleReload();

protected:
    // The sheet's bills, newest first (the whole read, for sheets without `listParts`).
    virtual QList<Bill> loadBills() = 0;
    // The sheet's list in parts, read page by page; none: the whole list through `loadBills`.
    // The chosen members' narrowing is added here.
    virtual std::optional<BillListParts> listParts() { return std::nullopt; }
    // Loads again with the loading indicator (a switch of kind or mode).
    void restartLoad();
    // The shown bills were replaced or one was removed (before the title row is rebuilt).
    virtual void itemsUpdated() { }
    // Whether this sheet sorts (day, category and member sheets do).
    virtual bool canSort() const { return false; }
    // The title row; by default the sheet title row with `titleText` and `buildActions`.
    virtual QWidget *makeTitle();
    // The sort action: its label names the current order; with `semantics` it carries the
    // matching accessibility label.
    ActionItem sortAction(bool semantics = false);
    // Builds the title row again.
    void rebuildTitle();
    // The signed-in user's id, "" while nobody is signed in.
    QString userId() const { return session_.userId(); }
    Database *db() const { return db_; }

    void startLoad() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Bill &item, int index) const override;
    void onGetData(const List &list) override;
    QWidget *buildTitle(const QString &title, const QString &subTitle) override;
    QWidget *buildListWidget() override;
    QWidget *buildEmptyPlaceHolder() override;
    EventMap initEventBus() override;
    void retranslate() override;

private:
    void showBills();
    void onDelete(const Bill &bill);
    // How the shown list is read page by page.
    struct PagedList
    {
        BillListParts parts;
        BillListOrder order = BillListOrder::Time;
        int size = 0;
    };

    // Starts reading the pages of `parts` in the current order.
    void startPages(BillListParts parts, bool showLoading);
    void showFirstPage(bill_sheets::SheetFirstPage first);
    // Reads the page after the last one shown.
    void fetchNextPage();
    void appendPage(const BillListPage &page);
    bill_sheets::SheetPageReader &reader();

    bill_sheets::SheetFilters filters_;
    Database *db_;
    UserSession &session_;
    bool fullDate_;
    bool byMoney_ = false;
    BillListView *list_ = nullptr;
    QWidget *titleBox_ = nullptr;
    QVBoxLayout *titleLayout_ = nullptr;
    NextTurn reloadLater_ { this, [this] { reload(); } };

    // Paged reads. The reader's object is a child of the sheet: it ends after the loaders, so
    // a read it drops as it ends finds them gone.
    std::unique_ptr<bill_sheets::SheetPageReader> reader_;
    int pageSize_ = 0;
    bool paged_ = false;
    std::optional<PagedList> pagedList_; // the list whose pages are read
    bool firstShown_ = false; // the first page of the newest read is shown
    bool shownOnce_ = false; // a first page has been shown
    bool morePages_ = false; // the shown list has pages still to read
    // The count of the shown list (kept until the next first page is in).
    std::optional<qint64> count_;
    // The reads of the pages after the first.
    PageLoader nextPages_ { QStringLiteral("AbsBillListByFilterSheet next page") };
};
