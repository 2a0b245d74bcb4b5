#include "base/search/bill_page_reader.h"

#include "base/database/bill_search_dao.h"
#include "base/database/database.h"
#include "base/database/plain_figures.h"
#include "base/database/statement.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/filter/book_filter.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_day_cache.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

BillSearch searchOf(const BillPageQuery &query)
{
    BillSearch search = query.filters.query(query.keyword);
    search.tagEnabled = query.tagEnabled;
    return search;
}

// Whether `next` joins the pack row that `record` (the last record of a page) is part of: the
// list gathers consecutive reimbursement records of one pack and account into one row.
bool samePack(const Bill &record, const Bill &next)
{
    return record.type == Bill::kTypeBaoxiaoRecord && next.type == Bill::kTypeBaoxiaoRecord
        && record.packId == next.packId && record.assetid == next.assetid;
}

// The first and last second of local month `key` (year * 100 + month).
std::pair<qint64, qint64> monthSpan(int key)
{
    const QDate first(key / 100, key % 100, 1);
    const qint64 start = first.startOfDay().toSecsSinceEpoch();
    const qint64 end = first.addMonths(1).startOfDay().toSecsSinceEpoch() - 1;
    return { start, end };
}

} // namespace

struct BillPageReader::FigurePass
{
    std::shared_ptr<const BillPageQuery> query;
    quint64 id = 0;
};

BillPageReader::BillPageReader(Database &db, QObject *parent, int pageSize)
    : QObject(parent)
    , owner_(db)
    , path_(db.path())
    , threaded_(!db.path().isEmpty() && db.path() != QStringLiteral(":memory:")
          && QFileInfo::exists(db.path()))
    , pageSize_(pageSize > 0 ? pageSize : kPageSize)
    , partConnections_(kFigureParts - 1)
{
    if (threaded_) {
        thread_ = std::thread([this] { loop(pages_, connection_); });
        figuresThread_ = std::thread([this] { loop(figures_, figuresConnection_); });
    }
}

BillPageReader::~BillPageReader()
{
    latest_.store(latest_.load() + 1); // whatever runs now stops at its next step
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            pages_.clear();
            figures_.clear();
        }
        wake_.notify_all();
        thread_.join();
        figuresThread_.join();
    }
    // The threads' connections are closed here, on the owner's thread, with the objects that
    // live there (a database's closing also ends its index upkeep, kept by these threads).
    connection_.reset();
    figuresConnection_.reset();
    partConnections_.clear();
}

int BillPageReader::monthKey(qint64 time)
{
    const QDate date = localDateTime(time).date();
    return date.year() * 100 + date.month();
}

quint64 BillPageReader::start(BillPageQuery query)
{
    const quint64 id = latest_.load() + 1;
    latest_.store(id);
    query_ = std::make_shared<const BillPageQuery>(std::move(query));
    source_.reset();
    {
        std::lock_guard lock(mutex_);
        pages_.clear();
        figures_.clear();
    }
    const auto q = query_;
    post(true, id, [this, q, id](Database &db) { readPage(db, q, id, std::nullopt, {}); });
    auto pass = std::make_shared<FigurePass>();
    pass->query = q;
    pass->id = id;
    post(false, id, [this, pass](Database &db) { readFigures(db, pass); });
    return id;
}

quint64 BillPageReader::start(BillPageSource source)
{
    const quint64 id = latest_.load() + 1;
    latest_.store(id);
    query_.reset();
    source_ = std::make_shared<const BillPageSource>(std::move(source));
    {
        std::lock_guard lock(mutex_);
        pages_.clear();
        figures_.clear();
    }
    const auto from = source_;
    post(true, id, [this, from, id](Database &db) { readSourcePage(db, from, id, std::nullopt); });
    if (from->figures) {
        post(false, id, [this, from, id](Database &db) {
            BillPageFigures figures = from->figures(db);
            handBack(id, [this, id, figures = std::move(figures)] {
                if (onFigures)
                    onFigures(id, figures);
            });
        });
    }
    return id;
}

void BillPageReader::fetch(const Bill &last, QSet<int> knownMonths)
{
    const quint64 id = latest_.load();
    if (source_) {
        const auto from = source_;
        post(
            true, id, [this, from, id, last](Database &db) { readSourcePage(db, from, id, last); });
        return;
    }
    if (!query_)
        return;
    const auto q = query_;
    post(true, id, [this, q, id, last, known = std::move(knownMonths)](Database &db) {
        readPage(db, q, id, last, known);
    });
}

void BillPageReader::stop()
{
    latest_.store(latest_.load() + 1);
    query_.reset();
    source_.reset();
    std::lock_guard lock(mutex_);
    pages_.clear();
    figures_.clear();
}

void BillPageReader::post(bool page, quint64 query, std::function<void(Database &)> run)
{
    if (!threaded_) {
        QMetaObject::invokeMethod(
            this,
            [this, query, run = std::move(run)] {
                if (stale(query))
                    return;
                try {
                    run(owner_);
                } catch (const std::exception &e) {
                    handBack(query, [this, query, what = QString::fromUtf8(e.what())] {
                        if (onError)
                            onError(query, what);
                    });
                }
            },
            Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        (page ? pages_ : figures_).push_back({ query, std::move(run) });
    }
    // Each of the two threads waits for its own queue.
    wake_.notify_all();
}

void BillPageReader::loop(std::deque<Job> &from, std::unique_ptr<Database> &db)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this, &from] { return quit_ || !from.empty(); });
            if (quit_)
                return;
            job = std::move(from.front());
            from.pop_front();
        }
        if (stale(job.query))
            continue;
        try {
            if (!db) {
                db = std::make_unique<Database>(path_, Database::OpenMode::ReadOnly);
                db->exec("PRAGMA query_only=ON");
            }
            // A read of a query that a newer one replaced stops at once (a common word's
            // figures of a large book take a while): its error is never handed on.
            db->setCancelCheck([this, query = job.query] { return stale(query); });
            job.run(*db);
            db->setCancelCheck({});
        } catch (const std::exception &e) {
            // A database error or a stored row that cannot be read (JsonTypeError): the page
            // shows the failure. An exception that left the thread would end the program.
            if (db)
                db->setCancelCheck({});
            handBack(job.query, [this, query = job.query, what = QString::fromUtf8(e.what())] {
                if (onError)
                    onError(query, what);
            });
        }
    }
}

void BillPageReader::readPage(Database &db, const std::shared_ptr<const BillPageQuery> &query,
    quint64 id, std::optional<Bill> last, QSet<int> knownMonths)
{
    BookFilter books;
    books.addAll(query->books);
    const BillSearch search = searchOf(*query);
    BillSearchDao dao(&db);
    const bool writes = !threaded_;
    const std::optional<BillOrderKey> after
        = last ? std::optional(BillOrderKey::of(*last)) : std::nullopt;
    BillSearchPage page
        = dao.searchPage(query->userId, books, search, after, pageSize_, std::nullopt, writes);
    // A pack row stays whole: the page goes on while the next match joins its last pack.
    while (page.next && !page.bills.isEmpty() && samePack(page.bills.last(), *page.next)) {
        if (stale(id))
            return;
        BillSearchPage more = dao.searchPage(query->userId, books, search,
            BillOrderKey::of(page.bills.last()), pageSize_, std::nullopt, writes);
        page.bills.append(std::move(more.bills));
        page.next = std::move(more.next);
    }

    BillPage out;
    out.query = id;
    // Each month the page opens or goes on with gets the figures of all its matches.
    LocalDayCache days;
    for (const Bill &bill : std::as_const(page.bills)) {
        const int key = days.of(bill.time).monthKey();
        if (knownMonths.contains(key) || out.monthFigures.contains(key))
            continue;
        if (stale(id))
            return;
        out.monthFigures[key] = figuresOf(db, *query, monthSpan(key), writes).total;
    }
    out.bills = std::move(page.bills);
    out.next = std::move(page.next);
    handBack(id, [this, out = std::move(out)]() mutable {
        if (onPage)
            onPage(std::move(out));
    });
}

void BillPageReader::readFigures(Database &db, const std::shared_ptr<FigurePass> &pass)
{
    BillPageFigures figures = threaded_ ? figuresInParts(db, *pass->query, pass->id)
                                        : figuresOf(db, *pass->query, std::nullopt, !threaded_);
    handBack(pass->id, [this, id = pass->id, figures = std::move(figures)] {
        if (onFigures)
            onFigures(id, figures);
    });
}

BillPageFigures BillPageReader::figuresInParts(Database &db, const BillPageQuery &query, quint64 id)
{
    BookFilter books;
    books.addAll(query.books);
    // Without a keyword the book's rows are split by time (on its time index); a keyword's
    // matches, found through the remark index by id, by id.
    BillSearchDao dao(&db);
    const QList<BillTimePart> parts = query.keyword.trimmed().isEmpty()
        ? dao.timeParts(query.userId, books, figureParts())
        : dao.idParts(figureParts());
    if (parts.size() <= 1)
        return figuresOf(db, query, std::nullopt, false);
    // The parts are read on connections of their own, each in a state of the file of its own:
    // a write committed between two parts' reads (a sync, an edit that moves a bill in time)
    // would mix two states. Each connection notes SQLite's data version before its part and
    // again once every part is done; the spans all hold the moment the last part ended, so when
    // no connection saw a commit in its span every part read the same state. Otherwise the
    // parts are read again; after a few tries the whole is read in one pass.
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::vector<BillPageFigures> sums(size_t(parts.size()));
        std::vector<std::exception_ptr> errors(size_t(parts.size()));
        std::vector<qint64> before(size_t(parts.size()), 0);
        std::vector<std::thread> helpers;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            helpers.emplace_back([this, &query, &parts, &sums, &errors, &before, i, id] {
                std::unique_ptr<Database> &connection = partConnections_[size_t(i - 1)];
                try {
                    if (!connection) {
                        connection
                            = std::make_unique<Database>(path_, Database::OpenMode::ReadOnly);
                        connection->exec("PRAGMA query_only=ON");
                    }
                    before[size_t(i)] = dataVersion(*connection);
                    // A newer query stops the helper as it stops the figures' own read.
                    connection->setCancelCheck([this, id] { return stale(id); });
                    sums[size_t(i)] = figuresOf(*connection, query, std::nullopt, false, parts[i]);
                    connection->setCancelCheck({});
                } catch (...) {
                    if (connection)
                        connection->setCancelCheck({});
                    errors[size_t(i)] = std::current_exception();
                }
            });
        }
        try {
            before[0] = dataVersion(db);
            sums[0] = figuresOf(db, query, std::nullopt, false, parts[0]);
        } catch (...) {
            errors[0] = std::current_exception();
        }
        for (std::thread &helper : helpers)
            helper.join();
        for (const std::exception_ptr &error : errors) {
            if (error)
                std::rethrow_exception(error);
        }
        bool oneState = dataVersion(db) == before[0];
        for (qsizetype i = 1; oneState && i < parts.size(); ++i)
            oneState = dataVersion(*partConnections_[size_t(i - 1)]) == before[size_t(i)];
        if (!oneState)
            continue;
        BillPageFigures figures;
        for (const BillPageFigures &part : sums) {
            figures.total.merge(part.total);
            for (auto it = part.typeCounts.cbegin(); it != part.typeCounts.cend(); ++it)
                figures.typeCounts[it.key()] += it.value();
            figures.count += part.count;
        }
        return figures;
    }
    return figuresOf(db, query, std::nullopt, false);
}

int BillPageReader::figureParts()
{
    const int threads = int(std::thread::hardware_concurrency());
    return threads <= 0 ? 2 : std::clamp(threads - 1, 1, kFigureParts);
}

qint64 BillPageReader::dataVersion(Database &db)
{
    Statement st = db.prepare("PRAGMA data_version");
    return st.step() ? st.columnInt64(0) : 0;
}

BillPageFigures BillPageReader::figuresOf(Database &db, const BillPageQuery &query,
    std::optional<std::pair<qint64, qint64>> span, bool remarkIndexWrites,
    const std::optional<BillTimePart> &part)
{
    BookFilter books;
    books.addAll(query.books);
    const BillSearchFigureRows rows = BillSearchDao(&db).searchFigureRows(
        query.userId, books, searchOf(query), span, remarkIndexWrites, part);
    const QString &currency = query.baseCurrency;
    BillPageFigures figures;
    for (const BillSearchSums &sums : rows.sums) {
        // What one such bill of amount 1 adds, by the list's own rules, scaled to the group.
        const StatSet one = plain_figures::unit(
            sums.type, sums.flag, sums.noAsset, sums.noFrom, sums.noTarget, -1, currency, currency);
        figures.total.addScaled(one, double(sums.cents) / 100.0, sums.count);
        figures.total.addImageCount(sums.images);
        figures.typeCounts[sums.type] += sums.count;
        figures.count += sums.count;
    }
    for (const Bill &bill : rows.rest) {
        AbsRangeBillList::addBillFigures(figures.total, bill, -1, currency, currency);
        ++figures.typeCounts[bill.type];
        ++figures.count;
    }
    return figures;
}

void BillPageReader::readSourcePage(Database &db,
    const std::shared_ptr<const BillPageSource> &source, quint64 id,
    const std::optional<Bill> &last)
{
    BillListPage page = source->page(db, last, pageSize_);
    BillPage out;
    out.query = id;
    out.bills = std::move(page.bills);
    out.next = std::move(page.next);
    handBack(id, [this, out = std::move(out)]() mutable {
        if (onPage)
            onPage(std::move(out));
    });
}

void BillPageReader::handBack(quint64 id, std::function<void()> deliver)
{
    if (stale(id))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, id, deliver = std::move(deliver)] {
            if (!stale(id))
                deliver();
        },
        Qt::QueuedConnection);
}
