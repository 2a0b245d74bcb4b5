#include "base/database/account_runs_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_search_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/labs/un_sync_bill_list_presenter.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/image_filter.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"

#include <sqlite3.h>

#include <functional>

using namespace billtest;

namespace {

// Records the statements that a connection runs, with their bound values written in, for as
// long as it lives.
class StatementLog
{
public:
    explicit StatementLog(Database &db)
        : handle_(db.handle())
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::onStatement, this);
    }
    ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }

    const std::vector<std::string> &statements() const { return statements_; }

private:
    static int onStatement(unsigned, void *self, void *stmt, void *)
    {
        if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt))) {
            static_cast<StatementLog *>(self)->statements_.emplace_back(sql);
            sqlite3_free(sql);
        }
        return 0;
    }

    sqlite3 *handle_;
    std::vector<std::string> statements_;
};

std::string planOf(Database &db, const std::string &sql)
{
    std::string plan;
    for (const Json &row : db.query("EXPLAIN QUERY PLAN " + sql))
        plan += row["detail"].get<std::string>() + "\n";
    return plan;
}

// A plan line that reads the whole bill table or one of its large indexes. Walking a partial
// index of the push queue is fine: it holds only the bills waiting to be pushed.
bool scansBills(const std::string &plan)
{
    size_t start = 0;
    while (start < plan.size()) {
        const size_t end = plan.find('\n', start);
        const std::string line = plan.substr(start, end - start);
        if (line.find("SCAN user_bill") != std::string::npos
            && line.find("idx_user_bill_unsync") == std::string::npos
            && line.find("idx_user_bill_push_order") == std::string::npos)
            return true;
        start = end == std::string::npos ? plan.size() : end + 1;
    }
    return false;
}

bool readsBills(const std::string &sql)
{
    return (sql.rfind("SELECT", 0) == 0 && sql.find("user_bill") != std::string::npos)
        // The bulk deletes, which take the bills' figures for the day sums in their own pass.
        || sql.rfind("DELETE FROM user_bill WHERE", 0) == 0
        // The account day sums of a user built from his bills.
        || (sql.rfind("INSERT", 0) == 0 && sql.find("FROM user_bill AS b") != std::string::npos);
}

bool readsDaySums(const std::string &sql)
{
    return sql.rfind("SELECT", 0) == 0 && sql.find("account_day_sums") != std::string::npos;
}

} // namespace

// The bill operations that run often or over many rows find their rows through an index:
// every query they send to the bill table is checked, as sent, with EXPLAIN QUERY PLAN.
TEST_F(DaoTest, HotBillQueriesUseIndexes)
{
    BillDao dao(dbp());
    BillSyncDao sync(dbp());
    dao.saveAll({ withRefunds(bill(1, 100), { { 2, 1 } }), refundOf(2, 50, 1) });
    const QList<qint64> listed { 1, 2 };
    struct Case
    {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        { "push queue", [&] { sync.listUnSync(QStringLiteral("u1"), 200); } },
        { "push queue count", [&] { sync.getUnSyncCount(QStringLiteral("u1")); } },
        { "sync marks of listed bills", [&] { sync.syncedAmong(listed); } },
        { "unsynchronised bills page",
            [&] { UnSyncBillListPresenter::readUnSync(db(), QStringLiteral("u1")); } },
        { "pulled page",
            [&] {
                sync.savePullResult(
                    QList<Bill> { bill(3, 100) }, QList<qint64> { 4 }, std::nullopt);
            } },
        { "import batch", [&] { dao.listByPackId(QStringLiteral("u1"), 5); } },
        { "sub-bills and lookups", [&] { dao.findById(1, true, true); } },
        { "an account's groups from its day sums",
            [&] {
                Bill first = bill(10, 1700000000);
                first.assetid = 7;
                Bill second = bill(11, 1700003600);
                second.assetid = 7;
                Bill whole = withRefunds(bill(12, 1700007200), { { 2, 1 } }); // read whole
                whole.assetid = 7;
                dao.saveAll({ first, second, whole });
                dao.deleteById(11); // its day's newest: looked up in the bills
                Asset account;
                account.assetId = 7;
                RangeBillListMonth rule(account);
                AccountRunsDao(db()).runs(QStringLiteral("u1"), rule, QStringLiteral("CNY"));
            } },
        // The writes of many bills, which keep the day sums in one pass over the bills that go
        // (the case above left the user some).
        { "a span of a book cleared",
            [&] { dao.clearBook(QStringLiteral("u1"), -1, 1700000000, 1700003600); } },
        { "a book forgotten",
            [&] {
                Bill shared = bill(20, 1700090000);
                shared.bookId = 11;
                shared.assetid = 7;
                dao.saveAll({ shared });
                dao.deleteBookBills(11);
            } },
        { "the synchronisation reset", [&] { sync.deleteSyncedData(QStringLiteral("u1")); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> statements;
        {
            StatementLog log(db());
            c.run();
            statements = log.statements();
        }
        int checked = 0;
        for (const std::string &sql : statements) {
            if (!readsBills(sql) && !readsDaySums(sql))
                continue;
            const std::string plan = planOf(db(), sql);
            SCOPED_TRACE(sql + "\n" + plan);
            // An account's day sums are read in the order of their key: sorting an account's
            // tens of thousands of rows cost more than reading them.
            if (readsDaySums(sql)) {
                EXPECT_EQ(plan.find("SCAN account_day_sums"), std::string::npos);
                EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
            }
            if (!readsBills(sql))
                continue;
            EXPECT_FALSE(scansBills(plan));
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

// The search page's reads over all time with a word the remark index finds: a page and a
// month's figures walk the book's time index (a page in the list's order, without sorting every
// match), while the whole list's figures take the index's rows by id. A month's figures ask the
// index only for a word in few of the month's rows: the index's answer holds the word's matches
// of every book and month, so for a common word testing the month's own rows costs less.
TEST_F(DaoTest, SearchPagesAndSpansWalkTheBooksTimeIndex)
{
    QList<Bill> bills = { withRemark(bill(1, 100), "taxi home"), withRemark(bill(2, 200), "taxi") };
    // A later month of thirty bills, one of them with the rarer word.
    for (qint64 id = 10; id < 40; ++id)
        bills.append(withRemark(bill(id, 5000 + id), id == 20 ? "dentist" : "lunch"));
    BillDao(dbp()).saveAll(bills);
    BillSearchDao search(dbp());
    BookFilter books;
    books.addBook(Book(-1, QStringLiteral("u1")));
    const BillSearch taxi { .keyword = QStringLiteral("taxi"), .tagEnabled = false };
    const BillSearch dentist { .keyword = QStringLiteral("dentist"), .tagEnabled = false };
    struct Case
    {
        const char *name;
        std::function<void()> run;
        bool byTimeIndex;
        bool throughRemarkIndex;
    } cases[] = {
        { "a page", [&] { search.searchPage(QStringLiteral("u1"), books, taxi, std::nullopt, 1); },
            true, true },
        { "the next page",
            [&] {
                search.searchPage(
                    QStringLiteral("u1"), books, taxi, BillOrderKey { 200, -1, 2 }, 1);
            },
            true, true },
        { "a month's figures, the word in every row",
            [&] {
                search.searchFigureRows(
                    QStringLiteral("u1"), books, taxi, std::pair<qint64, qint64>(0, 1000));
            },
            true, false },
        { "a month's figures, the word in one row of thirty",
            [&] {
                search.searchFigureRows(
                    QStringLiteral("u1"), books, dentist, std::pair<qint64, qint64>(5000, 6000));
            },
            true, true },
        { "the whole list's figures",
            [&] { search.searchFigureRows(QStringLiteral("u1"), books, taxi); }, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> statements;
        {
            StatementLog log(db());
            c.run();
            statements = log.statements();
        }
        int checked = 0;
        for (const std::string &sql : statements) {
            if (!readsBills(sql) || sql.find("remark LIKE") == std::string::npos)
                continue;
            const std::string plan = planOf(db(), sql);
            SCOPED_TRACE(sql + "\n" + plan);
            EXPECT_FALSE(scansBills(plan));
            EXPECT_EQ(plan.find("USE TEMP B-TREE"), std::string::npos);
            EXPECT_EQ(
                plan.find("idx_user_bill_user_book_time") != std::string::npos, c.byTimeIndex);
            EXPECT_EQ(sql.find("bill_remark_fts MATCH") != std::string::npos, c.throughRemarkIndex);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

// The image filters only narrow the rows that the search reads: with either of them the search,
// its pages and its figures, with or without a word, take the same plan as without.
TEST_F(DaoTest, ImageFiltersKeepTheSearchsPlan)
{
    BillDao(dbp()).saveAll(
        { withRemark(bill(1, 100), "taxi home"), withRemark(bill(2, 200), "taxi") });
    BillSearchDao search(dbp());
    BookFilter books;
    books.addBook(Book(-1, QStringLiteral("u1")));
    const QString user = QStringLiteral("u1");
    const auto plans = [&](const ImageFilter *image, const QString &word) {
        BillSearch query { .keyword = word, .tagEnabled = false };
        query.image = image;
        std::vector<std::string> statements;
        {
            StatementLog log(db());
            search.search(user, books, query);
            search.searchPage(user, books, query, std::nullopt, 1);
            search.searchFigureRows(user, books, query, std::pair<qint64, qint64>(0, 1000));
            search.searchFigureRows(user, books, query);
            statements = log.statements();
        }
        std::vector<std::string> out;
        for (const std::string &sql : statements) {
            if (readsBills(sql))
                out.push_back(planOf(db(), sql));
        }
        return out;
    };
    const ImageFilter withImages(1), withoutImages(0);
    for (const QString &word : { QString(), QStringLiteral("taxi") }) {
        SCOPED_TRACE(word.toStdString());
        const std::vector<std::string> plain = plans(nullptr, word);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(plans(&withImages, word), plain);
        EXPECT_EQ(plans(&withoutImages, word), plain);
    }
}
