#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/search/search_filters.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BookFilter;
class Database;

// The local bill search (`SearchPresenterImpl` with the view side of the search page's state):
// the page's filters, the matches grouped by month with their totals, and the busy mark.
//
// A search is a reload of its `PageLoader`: it reads the database on the next turn of the event
// loop, and a burst of searches reads once. An answer is taken only when it belongs to the latest
// search started and its keyword equals the search box's trimmed text at that moment (a search
// for older text reads nothing: the busy mark stays for the search of the newer text), so
// neither a late answer for older text nor one for older filters replaces newer results. A search
// that fails shows an error toast, clears the busy mark and keeps the previous results. Nothing
// answers once the presenter is gone.
class SearchPresenter : public QObject
{
    // First: `loadState` is its state.
    PageLoader loader_ { QStringLiteral("SearchPresenter") };

public:
    // The data-access search (BillSearchDao::search); tests replace it.
    using Runner = std::function<QList<Bill>(
        const QString &userId, const BookFilter &books, const BillSearch &query)>;

    // `keywordText`: the search box's text now; `currentBook`: the book searched first;
    // `userId`: the signed-in user at each search (null: AccountManager's, empty when signed
    // out); `runner` null: BillSearchDao over `db` (null: the application's database).
    SearchPresenter(Database *db, std::function<QString()> keywordText, const Book &currentBook,
        QObject *parent = nullptr, std::function<QString()> userId = nullptr,
        Runner runner = nullptr);

    SearchFilters filters;
    // The matches of the last taken answer; never null.
    StateHolder<std::shared_ptr<const RangeBillListMonth>> results;
    StateHolder<bool> loading { false };
    // The latest search: busy until its answer is taken, then loaded, or failed ("Load
    // Error!") when it failed. Idle before the first search.
    StateHolder<LoadState> &loadState = loader_.state;

    // Why the page lists no bill: none while it lists some or a search runs; the search failed
    // (the results are empty); nothing matches the keyword or the filters; or, with neither,
    // the books have no bill yet.
    EmptyReason emptyReason() const;

    // Starts a search with the box's trimmed text and the current filters (`_loadFromLocal`).
    void load();
    // Flips the time order and searches again.
    void toggleOrder();

    // Searches made and answers taken (tests).
    int searches() const { return searches_; }
    int answersTaken() const { return answersTaken_; }
    // The keyword of the last taken answer.
    const QString &shownKeyword() const { return shownKeyword_; }

    // The view side: takes the answer of search `search` (the loader's reload request) for
    // `keyword` under the rules above; `elapsedMs` is not shown.
    void onGetListFromLocal(
        const QString &keyword, quint64 search, QList<Bill> bills, qint64 elapsedMs);

private:
    // One search's matches and how long it took.
    struct Answer
    {
        QList<Bill> bills;
        qint64 elapsedMs = 0;
    };

    Answer searchFromLocal(const QString &keyword);

    std::function<QString()> keywordText_;
    std::function<QString()> userId_;
    Runner runner_;
    int searches_ = 0;
    int answersTaken_ = 0;
    QString shownKeyword_;
};
