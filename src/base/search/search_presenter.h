#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/search/bill_page_reader.h"
#include "base/search/search_filters.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;

// The search whose rows the page shows: its keyword, order and figures.
struct SearchResults
{
    quint64 query = 0; // the reader's query (0: no search taken yet)
    QString keyword;
    bool newestFirst = true;
    // Whether the search matched any bill (its first page held one).
    bool hasBills = false;
    // The figures over every match (the summary card); none until they are read.
    std::optional<BillPageFigures> figures;
};

// The local bill search (`SearchPresenterImpl` with the view side of the search page's state):
// the page's filters, the matches grouped by month read page by page, the figures of all the
// matches, and the busy mark.
//
// A search is a reload of its `PageLoader`: on the next turn of the event loop it starts a query
// of its `BillPageReader` (the keyword, the filters, the books, the order, the tag switch and the
// base currency of that moment), which reads the first page and then the figures on a thread of
// its own; a burst of searches starts one query. A search for text the box no longer holds
// starts nothing: the busy mark stays for the search of the newer text. The first page of a
// search is taken only while that search is the latest one started and its keyword equals the
// search box's trimmed text; a first page that ends the list waits for the figures, so a short
// list and its summary come together. A newer search drops the older one: none of its late
// pages or figures is handed on. A search that fails (its first page, a later page or its
// figures) shows an error toast, clears the busy mark and keeps the rows shown. Nothing answers
// once the presenter is gone.
class SearchPresenter : public QObject
{
    // First: `loadState` is its state.
    PageLoader loader_ { QStringLiteral("SearchPresenter") };

public:
    // `keywordText`: the search box's text now; `currentBook`: the book searched first;
    // `userId`: the signed-in user at each search (empty when signed out); `db` null: the
    // application's database.
    SearchPresenter(Database *db, std::function<QString()> keywordText, const Book &currentBook,
        QObject *parent, std::function<QString()> userId);
    ~SearchPresenter() override;

    SearchFilters filters;
    // The search whose rows are shown; never null (query 0 before the first one is taken). Set
    // when a search's first page is taken and again when its figures come.
    StateHolder<std::shared_ptr<const SearchResults>> results;
    StateHolder<bool> loading { false };
    // The latest search: busy until its first page is taken, then loaded, or failed ("Load
    // Error!") when it failed. Idle before the first search.
    StateHolder<LoadState> &loadState = loader_.state;

    // The rows' side: each page taken, in the list's order; `first`: the first page of a newer
    // search (the rows start anew). `results` already holds that search when it is called.
    std::function<void(const BillPage &page, bool first)> onPage;
    // The pages of the shown search taken so far (to build its rows again).
    const QList<BillPage> &pages() const { return pages_; }
    // Whether the shown search has more matches than its pages taken and none is on its way.
    bool canFetchMore() const;
    // Asks for the page after the last one taken (nothing unless `canFetchMore`).
    void fetchMore();

    // Why the page lists no bill: none while it lists some or a search runs; the search failed
    // (the results are empty); nothing matches the keyword or the filters; or, with neither,
    // the books have no bill yet.
    EmptyReason emptyReason() const;

    // Starts a search with the box's trimmed text and the current filters (`_loadFromLocal`).
    void load();
    // Flips the time order and searches again.
    void toggleOrder();

    // The matches read per page from the next search on (tests use small pages).
    void setPageSize(int size);

    // Searches started, first pages taken and pages taken in all (tests).
    int searches() const { return searches_; }
    int answersTaken() const { return answersTaken_; }
    int pagesTaken() const { return pagesTaken_; }
    // The keyword of the last taken answer.
    const QString &shownKeyword() const { return results.get()->keyword; }

    // The view side: takes a page or the figures the reader hands on under the rules above. An
    // answer read for a user who is no longer the signed-in one is never taken: the search runs
    // again for the user signed in now (its rows replace the other user's).
    void onPageRead(BillPage page);
    void onFiguresRead(quint64 query, const BillPageFigures &figures);

private:
    // The search started last and not yet taken.
    struct Pending
    {
        quint64 query = 0;
        quint64 request = 0; // the loader's reload request that started it
        QString userId; // the user searched for
        QString keyword;
        bool newestFirst = true;
        std::optional<BillPage> firstPage; // in, waiting for the figures
        std::optional<BillPageFigures> figures;
    };

    void startSearch(const QString &keyword);
    void takeFirstPage();
    void onReadFailed(quint64 query, const QString &error);
    void failed();
    // Whether the signed-in user is no longer the one a search was for.
    bool userChanged(const QString &searchedFor) const;
    BillPageReader &reader();

    Database *db_;
    std::function<QString()> keywordText_;
    std::function<QString()> userId_;
    int pageSize_ = BillPageReader::kPageSize;
    std::optional<Pending> pending_;
    quint64 shownRequest_ = 0; // the reload request of the shown search
    QString shownUser_; // the user the shown search was for
    QList<BillPage> pages_;
    QSet<int> knownMonths_;
    bool more_ = false; // the shown search has matches after its last page
    bool fetching_ = false; // a page of the shown search was asked for and has not come
    int searches_ = 0;
    int answersTaken_ = 0;
    int pagesTaken_ = 0;
    // Last: it ends first, so nothing it reads answers into a presenter being torn down.
    std::unique_ptr<BillPageReader> reader_;
};
