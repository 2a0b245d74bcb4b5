#pragma once

#include "base/search/bill_page_reader.h"
#include "base/utils/next_turn.h"
#include "gui/navigation/base_page.h"

#include <optional>

class BillListStatSummaryWidget;
class BillListView;
class Database;
class ImportPackBillsPresenter;
class NXAppBar;
class UserSession;

// The bills of one import pack: the summary card of their totals (with the count and the
// time-order button, which flips the order) over the bills grouped by day, the year in the day
// titles, on the shared bill rows. Titled "Import Bill List", with "(n)" after it for more than
// 5 bills. Reloads once per burst of bill edits or deletions.
//
// The list is read page by page as its rows scroll into view, on a reader thread with its own
// read-only connection (`BillPageReader`); the card and the title come from the figures of the
// whole pack, read there too. The first page shows together with the figures; a newer load
// (a bill event, the order button) drops an older one, whose rows stay until the new first page
// replaces them.
class BillListByImportPack : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database. `session`: the signed-in user the rows follow.
    BillListByImportPack(
        qint64 packId, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~BillListByImportPack() override;

    ImportPackBillsPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    BillListStatSummaryWidget *summary() const { return summary_; }
    BillListView *listView() const { return list_; }

    // The bills of one page (before the first load; 0: the reader's default).
    void setPageSize(int size) { pageSize_ = size; }
    // Whether the newest load's first page and figures are shown.
    bool newestShown() const { return firstShown_; }
    // Reads the pack anew (the shown rows stay until the new first page is in).
    void reload();
    // Reloads on the next turn of the event loop; more calls before it give that one reload.
    void scheduleReload();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    BillPageReader &reader();
    void onPage(BillPage page);
    // Shows the first page once it and the figures are in.
    void showFirstPage();
    void appendPage(const BillPage &page);
    void showFigures();

    ImportPackBillsPresenter *presenter_;
    NXAppBar *bar_;
    BillListStatSummaryWidget *summary_;
    BillListView *list_;

    BillPageReader *reader_ = nullptr;
    int pageSize_ = 0;
    bool newestFirst_ = true; // the order of the newest load
    bool firstShown_ = false;
    NextTurn reloadLater_ { this, [this] { reload(); } };
    std::optional<BillPage> firstPage_;
    std::optional<BillPageFigures> pendingFigures_;
    // The figures shown (kept until the next query's are in); none before the first.
    std::optional<BillPageFigures> figures_;
};
