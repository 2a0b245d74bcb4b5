/*
 * Checks which bills an ExportQuery picks and in what order, against a small set of rows that
 * SetUp stores in two books of the user's and one of somebody else's. The main test runs each
 * query three ways, through selectAll, a chunked ExportBillReader and anyBill, and holds them all
 * to the same expected ids. The others count the SQL statements behind anyBill, look at the
 * categories and tags loaded with a bill, and ask SQLite how it would run the paging queries.
 */
#include "base/exporting/export_bill_reader.h"

#include "base/database/bill_list_fixture.h"
#include "base/database/category_dao.h"
#include "base/database/statement.h"
#include "base/database/tag_dao.h"

#include <QFile>

#include <sqlite3.h>

using namespace billtest;

namespace {

// With from and target left at -1 the account sits in one field alone. Bill 1 carries account 5 as
// assetid, bill 10 as fromid and bill 11 as targetid, so a filter on 5 that skipped one of the
// fields would lose exactly one bill.
Bill withAccounts(Bill b, qint64 asset, qint64 from = -1, qint64 target = -1)
{
    b.assetid = asset;
    b.fromid = from;
    b.targetid = target;
    return b;
}

} // namespace

class ExportSelectionTest : public BillListTest
{
protected:
    void SetUp() override
    {
        BillListTest::SetUp();
        // Book 9 is one the user joined; book 12 is another user's.
        db().execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (9, 'u2', ?), "
                     "(12, 'u2', '')",
            { kUser });
        // A day into March, so t to t + 40 lies inside the period, while bill 20, one second past
        // kMarchEnd, lies just outside it.
        const qint64 t = kMarchStart + 86400;
        // Bills 2, 12, 13 and 14 share the time t + 10, so their order rests on packId and then
        // id. Newest first that gives 14 (pack 7), 13 and 12 (pack 3, higher id first), then 2.
        store({
            withAccounts(in(bill(1, t), -1), 5), in(bill(2, t + 10, Bill::kTypeIncome), -1),
            in(bill(3, t + 20), -1, "u2"), // another user's bill in his own default book
            with(in(bill(4, t + 30), -1), [](Bill &b) { b.status = Bill::kStatusDeleted; }),
            withAccounts(in(bill(10, t + 5, Bill::kTypeTransfer), 9, "u2"), -1, 5, 6),
            withAccounts(in(bill(11, t + 15, Bill::kTypeTransfer), 9), -1, 7, 5),
            with(in(bill(12, t + 10), 9), [](Bill &b) { b.packId = 3; }),
            with(in(bill(13, t + 10), 9), [](Bill &b) { b.packId = 3; }),
            with(in(bill(14, t + 10), 9), [](Bill &b) { b.packId = 7; }),
            in(bill(20, kMarchEnd + 1), 9), // April
            in(bill(30, t + 40), 12, "u2"), // in the other user's book
        });
    }
};

TEST_F(ExportSelectionTest, SelectsByBooksPeriodTypesAndAccounts)
{
    struct Case
    {
        const char *name;
        QList<qint64> books;
        bool desc;
        QList<int> types;
        QSet<qint64> assets;
        // False leaves the date filter empty, which lets the April bill 20 through.
        bool march;
        QList<qint64> expected;
    } cases[] = {
        { "default book: the user's own, status 0 left out", { -1 }, true, {}, {}, false,
            { 2, 1 } },
        { "two books merged by time, pack id, id, newest first", { -1, 9 }, true, {}, {}, false,
            { 20, 11, 14, 13, 12, 2, 10, 1 } },
        { "the same oldest first", { 9, -1 }, false, {}, {}, false,
            { 1, 10, 2, 12, 13, 14, 11, 20 } },
        { "the period", { 9 }, true, {}, {}, true, { 11, 14, 13, 12, 10 } },
        { "types with -1: every type", { -1, 9 }, true, { -1, 0 }, {}, true,
            { 11, 14, 13, 12, 2, 10, 1 } },
        { "types without -1", { -1, 9 }, true, { 1, 2 }, {}, true, { 11, 2, 10 } },
        { "account as assetid, fromid or targetid", { -1, 9 }, true, {}, { 5 }, true,
            { 11, 10, 1 } },
        { "no books", {}, true, {}, {}, false, {} },
        { "a book the user does not belong to: nothing of it", { 12, -1 }, true, {}, {}, true,
            { 2, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportQuery q { .assetIds = c.assets,
            .bookIds = c.books,
            .date = c.march ? kMarch : DateFilter(),
            .sortDesc = c.desc,
            .types = c.types,
            .userId = kUser };
        EXPECT_EQ(ids(ExportBillReader::selectAll(db(), q)), c.expected);
        // Read in chunks of two, the books merged across chunk ends.
        ExportBillReader reader(db(), q, 2);
        QList<qint64> chunked;
        // An empty chunk is the end mark, so the reader must not return one while a book still has
        // matching rows: the loop would stop early and chunked come out short.
        for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next()) {
            EXPECT_LE(chunk.size(), 2);
            chunked += ids(chunk);
        }
        EXPECT_EQ(chunked, c.expected);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(ExportBillReader::anyBill(db(), q), !c.expected.isEmpty());
    }
}

// Whether there is anything to export is one statement, the type and account tests in its SQL,
// however many bills fail them (the page asks before its save dialog).
TEST_F(ExportSelectionTest, NoDataIsOneStatementWithTheTestsInSql)
{
    QList<Bill> incomes;
    for (qint64 id = 1000; id < 1300; ++id)
        incomes.append(in(bill(id, kMarchStart + 2 * 86400 + id, Bill::kTypeIncome), 9));
    store(incomes);
    // None of the bills in these books has type 3, so the answer is no only once both books are
    // ruled out. Type 2 then finds the transfers 10 and 11.
    ExportQuery q { .bookIds = { 9, -1 }, .date = kMarch, .types = { 3 }, .userId = kUser };
    int statements = 0;
    // SQLite calls back as a statement starts to run. It keeps the bare pointer to the counter, so
    // the hook has to come off before statements goes out of scope.
    sqlite3_trace_v2(
        db().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *, void *) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &statements);
    EXPECT_FALSE(ExportBillReader::anyBill(db(), q));
    q.types = { 2 };
    EXPECT_TRUE(ExportBillReader::anyBill(db(), q)) << "the transfers of book 9";
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
    EXPECT_EQ(statements, 2);
}

TEST_F(ExportSelectionTest, LoadsParentCategoriesAndTags)
{
    CategoryDao(dbp()).saveAll(
        QList<Category> { category(30, "Food", 9), category(31, "Lunch", 9, 30) });
    TagDao(dbp()).saveAll(QList<Tag> { tag("t1", "a"), tag("t2", "b") });
    store({ withTags(withCategory(in(bill(40, kMarchStart + 5), 9), 31),
        { QStringLiteral("t1"), QStringLiteral("t2") }) });
    ExportQuery q { .bookIds = { 9 }, .date = kMarch, .userId = kUser };
    q.types = { 0 };
    const QList<Bill> bills = ExportBillReader::selectAll(db(), q);
    ASSERT_FALSE(bills.isEmpty());
    // Bill 40, five seconds into March, is the oldest match. It comes last because the query
    // leaves sortDesc at its default, newest first.
    const Bill &b = bills.last();
    ASSERT_EQ(b.id, 40);
    ASSERT_TRUE(b.category && b.parentCategory && b.tagList);
    EXPECT_EQ(b.category->name, QStringLiteral("Lunch"));
    EXPECT_EQ(b.parentCategory->name, QStringLiteral("Food"));
    EXPECT_EQ(b.tagList->size(), 2);
}

TEST_F(ExportSelectionTest, ReadsOnTheBookTimeIndex)
{
    // The row comparison resumes after the last row read: newest first, the next row needs a
    // smaller (time, packid, id). A TEMP B-TREE in the plan would mean that SQLite sorts the rows
    // itself and must read the whole remaining range before LIMIT can cut it.
    for (const char *sql : {
             "EXPLAIN QUERY PLAN SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? "
             "AND status!=? AND time<=? AND (time, packid, id) < (?, ?, ?) "
             "ORDER BY time DESC, packid DESC, id DESC LIMIT ?",
             "EXPLAIN QUERY PLAN SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? "
             "AND status!=? AND time>=? AND (time, packid, id) > (?, ?, ?) "
             "ORDER BY time ASC, packid ASC, id ASC LIMIT ?",
         }) {
        SCOPED_TRACE(sql);
        // EXPLAIN QUERY PLAN describes the query without running it, so the parameters can stay
        // unbound.
        Statement st = db().prepare(sql);
        QString plan;
        while (st.step())
            plan += QString::fromStdString(st.columnText(3)) + u';';
        EXPECT_TRUE(plan.contains(QStringLiteral("idx_user_bill_book_time"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}
