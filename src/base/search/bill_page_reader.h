#pragma once

#include "base/database/bill_dao.h"
#include "base/database/bill_search_dao.h"
#include "base/records/bill.h"
#include "base/records/bill_list/stat_set.h"
#include "base/search/search_filters.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Database;

// What a list read page by page shows: the search's matches of a keyword and filters in books,
// for a user. Every value is a copy, so the query can be read on another thread.
struct BillPageQuery
{
    QString userId;
    QList<Book> books; // searched together, merged in the list's order
    SearchFilters filters;
    QString keyword; // trimmed
    bool tagEnabled = false; // whether tag names are searched (the user's switch)
    QString baseCurrency; // the figures' currency
};

// The figures of a whole list: its totals, its bills by type and their number, worked out over
// every match of the query (never over the rows loaded).
struct BillPageFigures
{
    StatSet total;
    QHash<int, qint64> typeCounts;
    qint64 count = 0;
};

// One page of a list: its bills in the list's order, the match after them, and the figures of
// each local month the page's bills fall in (the month header's figures, over every match of
// that month). A page never ends inside a pack of reimbursement records shown as one row.
struct BillPage
{
    quint64 query = 0;
    QList<Bill> bills;
    std::optional<Bill> next;
    QHash<int, StatSet> monthFigures; // by year * 100 + month
};

// A list read by rules of its own (the bills behind a figure): `page` reads the `size` bills
// that follow `last` (none: from the start) and the one after them; `figures`, when given, works
// out the figures of the whole list. Both run on the reader's thread with its connection, so
// they must hold copies only.
struct BillPageSource
{
    std::function<BillListPage(Database &db, const std::optional<Bill> &last, int size)> page;
    std::function<BillPageFigures(Database &db)> figures;
};

// Reads the pages and figures of one list at a time on two threads of its own, each with a
// read-only connection to the database file (one for the pages, one for the figures, so the
// figures of a query are read beside its first page), so no read freezes the window, and hands
// each answer back on the thread that made the reader. Starting a query drops the older one:
// its pending reads are skipped and the late answers of a read under way are never handed on.
// The figures are sums over the query (see `figuresOf`), not a walk of its bills.
//
// A database without a file (":memory:") has no second connection: the reads then run on the
// owner's connection on the owner's thread, still one per turn of the event loop.
class BillPageReader : public QObject
{
public:
    static constexpr int kPageSize = 200;

    // `db`: the owner's connection (its file is opened again, read-only, by the reader thread).
    explicit BillPageReader(Database &db, QObject *parent = nullptr, int pageSize = kPageSize);
    ~BillPageReader() override;

    // The local month key (year * 100 + month) of an epoch-seconds time.
    static int monthKey(qint64 time);

    // The figures of the query's matches (within `span`, inclusive seconds, when given): the
    // matches whose figures follow from type, amount, flags and account links are summed by
    // group from one read of a few columns, the others read as bills and added one by one.
    // `part`: only the matches of that part of the time (BillTimePart).
    static BillPageFigures figuresOf(Database &db, const BillPageQuery &query,
        std::optional<std::pair<qint64, qint64>> span = std::nullopt, bool remarkIndexWrites = true,
        const std::optional<BillTimePart> &part = std::nullopt);
    // The figures of a query are summed in up to this many parts side by side, each on a
    // connection of its own (the figures' connection and helpers), and put together: without a
    // keyword parts of time (a whole book's rows are read in a fraction of the time one walk
    // takes), with one parts of the ids (the remark index names the matches of every book by
    // id, and each part looks up only its own share of them).
    static constexpr int kFigureParts = 6;
    // The parts used: kFigureParts, or fewer where the machine runs fewer threads at once (one
    // core is left to the window and the pages).
    static int figureParts();

    // Starts a query: its first page and then its figures are read. Gives its number.
    quint64 start(BillPageQuery query);
    // Starts a list of `source` in place of a search: its first page and then its figures
    // (when it has them) are read, and `fetch` reads its next pages (without month figures).
    // Gives its number.
    quint64 start(BillPageSource source);
    // Asks for the page of the current query that follows `last` (the last bill of the pages
    // so far); `knownMonths`: months whose figures the earlier pages brought.
    void fetch(const Bill &last, QSet<int> knownMonths);
    // Drops the current query (nothing more is handed on).
    void stop();

    quint64 currentQuery() const { return latest_.load(); }
    int pageSize() const { return pageSize_; }

    std::function<void(BillPage)> onPage;
    std::function<void(quint64 query, BillPageFigures)> onFigures;
    // A read that failed: a database error, or a stored row that cannot be read. Every
    // std::exception of a read ends up here, never past the reader.
    std::function<void(quint64 query, QString error)> onError;

private:
    struct Job
    {
        quint64 query = 0;
        std::function<void(Database &)> run;
    };
    struct FigurePass;

    void post(bool page, quint64 query, std::function<void(Database &)> run);
    // A thread's turn: runs the jobs of `from` on its own connection `db` (opened on first use).
    void loop(std::deque<Job> &from, std::unique_ptr<Database> &db);
    void readPage(Database &db, const std::shared_ptr<const BillPageQuery> &query, quint64 id,
        std::optional<Bill> last, QSet<int> knownMonths);
    void readFigures(Database &db, const std::shared_ptr<FigurePass> &pass);
    // The figures of `query` summed in parts side by side (see kFigureParts); `db` sums the
    // first part, helper threads the others on their own connections.
    // The parts are taken together only when they read one state of the file (see
    // dataVersion), else read again.
    BillPageFigures figuresInParts(Database &db, const BillPageQuery &query, quint64 id);
    // SQLite's data version of `db` (PRAGMA data_version): it changes when another connection
    // commits a write.
    static qint64 dataVersion(Database &db);
    void readSourcePage(Database &db, const std::shared_ptr<const BillPageSource> &source,
        quint64 id, const std::optional<Bill> &last);
    // Hands `deliver` to the owner's thread unless query `id` is no longer the latest.
    void handBack(quint64 id, std::function<void()> deliver);
    bool stale(quint64 id) const { return id != latest_.load(); }

    Database &owner_;
    QString path_;
    bool threaded_;
    int pageSize_;
    std::atomic<quint64> latest_ { 0 };
    std::shared_ptr<const BillPageQuery> query_;
    std::shared_ptr<const BillPageSource> source_; // set instead of `query_`

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> pages_;
    std::deque<Job> figures_;
    bool quit_ = false;
    // The threads' connections: each opened and used by its thread, closed by the destructor.
    // Pages are read on one, figures on the other, so a list's figures are read beside its
    // first page rather than after it.
    std::unique_ptr<Database> connection_;
    std::unique_ptr<Database> figuresConnection_;
    // The helpers' connections of figuresInParts, one per part after the first: each opened by
    // the first helper thread that sums that part and used by one thread at a time.
    std::vector<std::unique_ptr<Database>> partConnections_;
    std::thread thread_;
    std::thread figuresThread_;
};
