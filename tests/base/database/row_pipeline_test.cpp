// Long reads step their statement on one thread while the rows, copied out, are turned into
// objects on another: the copies must read as the statement's own row does, every row must
// arrive once and in order, and an error on either side must end the read without a hang.

#include "base/database/bill_dao.h"
#include "base/database/copied_rows.h"
#include "base/database/db_error.h"
#include "base/database/row_pipeline.h"
#include "base/database/transaction.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {

// A statement over rows 1..n: the number and a text made from it.
std::string numbers(qint64 n, const std::string &value = "x")
{
    return "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
        + std::to_string(n) + ") SELECT " + value + ", 'row ' || x FROM n";
}

} // namespace

TEST_F(DaoTest, CopiedRowReadsAsTheStatementsOwnRow)
{
    // Every kind of value, and texts read as numbers (a text id read as a number, say).
    const char *const sql = "SELECT 42, -7.5, 'text', '', NULL, x'00ff41', '  17abc', 3.9e30, "
                            "'-99999999999999999999', ' +2.5e1', 'é', -0.0, 'abc'";
    Statement st = db().prepare(sql);
    ASSERT_TRUE(st.step());
    CopiedRows rows(st.columnCount());
    rows.append(st);
    rows.append(st); // a second copy of the row, after the first
    ASSERT_EQ(rows.size(), 2);
    for (int c = 0; c < st.columnCount(); ++c) {
        SCOPED_TRACE(c);
        const CopiedRows::Row copy = rows.row(1);
        // Each kind read from a fresh step: SQLite may keep a converted value in the row.
        const auto fresh = [&] {
            Statement again = db().prepare(sql);
            again.step();
            return again;
        };
        Statement a = fresh();
        EXPECT_EQ(copy.columnType(c), a.columnType(c));
        if (a.columnType(c) == SQLITE_TEXT || a.columnType(c) == SQLITE_BLOB) {
            const std::string_view view = a.columnView(c);
            EXPECT_EQ(copy.columnView(c), view);
            // An empty text is a text (an empty QString), not NULL (a null one).
            EXPECT_EQ(copy.columnView(c).data() == nullptr, view.data() == nullptr);
        } else
            EXPECT_TRUE(copy.columnView(c).empty());
        Statement b = fresh();
        EXPECT_EQ(copy.columnInt64(c), b.columnInt64(c));
        Statement d = fresh();
        EXPECT_DOUBLE_EQ(copy.columnDouble(c), d.columnDouble(c));
    }
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

TEST_F(DaoTest, PipelineHandsEveryRowInOrderOnAnotherThread)
{
    // Batches full and one part full; a single row.
    for (const qint64 n : { 3 * row_pipeline::kBatchRows + 5, qint64(1) }) {
        SCOPED_TRACE(n);
        Statement st = db().prepare(numbers(n));
        ASSERT_TRUE(st.step());
        std::vector<std::pair<qint64, std::string>> seen;
        std::thread::id readerThread;
        row_pipeline::run(st, [&](const CopiedRows &rows) {
            readerThread = std::this_thread::get_id();
            for (qsizetype i = 0; i < rows.size(); ++i)
                seen.emplace_back(rows.row(i).columnInt64(0), rows.row(i).columnView(1));
        });
        ASSERT_EQ(qint64(seen.size()), n);
        for (qint64 i = 0; i < n; ++i) {
            ASSERT_EQ(seen[i].first, i + 1);
            ASSERT_EQ(seen[i].second, "row " + std::to_string(i + 1));
        }
        EXPECT_NE(readerThread, std::this_thread::get_id());
    }
}

TEST_F(DaoTest, PipelineEndsOnAnErrorOfEitherSide)
{
    const qint64 n = 10 * row_pipeline::kBatchRows;
    // The reader fails at row 300: its error comes out, and the rows after it are not read.
    {
        Statement st = db().prepare(numbers(n));
        ASSERT_TRUE(st.step());
        qint64 last = 0;
        EXPECT_THROW(row_pipeline::run(st,
                         [&](const CopiedRows &rows) {
                             for (qsizetype i = 0; i < rows.size(); ++i) {
                                 last = rows.row(i).columnInt64(0);
                                 if (last == 300)
                                     throw std::runtime_error("bad row");
                             }
                         }),
            std::runtime_error);
        EXPECT_EQ(last, 300);
    }
    // The statement fails at row 600 (an integer overflow): the database's error comes out once
    // the reader stopped, and no row from 600 on was read.
    {
        Statement st = db().prepare(
            numbers(n, "CASE WHEN x = 600 THEN abs(-9223372036854775807 - 1) ELSE x END"));
        ASSERT_TRUE(st.step());
        qint64 last = 0;
        EXPECT_THROW(row_pipeline::run(st,
                         [&](const CopiedRows &rows) {
                             for (qsizetype i = 0; i < rows.size(); ++i)
                                 last = rows.row(i).columnInt64(0);
                         }),
            DbError);
        EXPECT_LT(last, 600);
    }
}

// The list of a page that shows some columns of many bills, read in two threads, is the list
// read whole on one: the same bills in the same order, rows of unexpected kinds read whole
// wherever they stand.
TEST_F(DaoTest, ShownColumnsReadInTwoThreadsMatchTheReadOnOne)
{
    const qint64 many = 8 * row_pipeline::kBatchRows + 100;
    if (!row_pipeline::pays(many))
        GTEST_SKIP() << "one core: the read is not split";
    BillDao dao(dbp());
    {
        Transaction tx(db());
        for (qint64 id = 1; id <= many; ++id) {
            Bill b = billtest::bill(id, 1000000 + id);
            // Remarks: most a text, some empty, some none.
            b.remark = id % 5 == 0 ? QString()
                : id % 5 == 1      ? QStringLiteral("")
                                   : QStringLiteral("bill %1").arg(id);
            b.cateid = id % 3;
            if (id % 7 == 0)
                b = billtest::withTags(b, { QStringLiteral("t%1").arg(id % 4) });
            dao.insertOrReplace(b);
        }
        tx.commit();
    }
    // Rows the reader leaves to their whole row (images it does not read), near the newest, in
    // the middle and among the oldest.
    db().execute("UPDATE user_bill SET images='[1]' WHERE id=?", { many - 1 });
    db().execute("UPDATE user_bill SET images='{}' WHERE id=?", { many / 2 });
    db().execute("UPDATE user_bill SET images='\"a.jpg\"' WHERE id=3");
    const Where all = Where::sql({ "userid=?" }, { QStringLiteral("u1") });
    const std::vector<OrderByCol> order = BillDao::billOrderCols();
    const std::vector<std::string> columns = { "id", "userid", "type", "remark", "money", "status",
        "cateid", "time", "extra", "images" };
    const auto shown = [](const QList<Bill> &bills) {
        std::vector<std::string> out;
        for (const Bill &b : bills)
            out.push_back(std::to_string(b.id) + " " + std::to_string(b.type) + " "
                + std::to_string(b.money) + " "
                + (b.remark.isNull() ? std::string("<none>") : b.remark.toStdString()) + " "
                + std::to_string(b.time) + " " + std::to_string(b.cateid.value_or(-9)) + " "
                + std::to_string(b.tagList ? b.tagList->size() : -1) + " "
                + (b.images ? b.images->join(u',').toStdString() : std::string("none")));
        return out;
    };
    const QList<Bill> split = dao.loadShownColumns({}, all, all, order, many + 10, columns, true);
    // Every column of every bill, read on this thread alone.
    const QList<Bill> whole = dao.loadList(all, order, std::nullopt, true);
    EXPECT_EQ(shown(split), shown(whole));
    EXPECT_EQ(split.size(), many);
    const auto odd
        = std::find_if(split.begin(), split.end(), [&](const Bill &b) { return b.id == many / 2; });
    ASSERT_NE(odd, split.end());
    EXPECT_EQ(odd->images, QStringList());
}
