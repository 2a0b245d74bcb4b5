#include "base/exporting/export_row_stream.h"

#include "base/book/user_session.h"
#include "base/database/bill_list_fixture.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/tag_dao.h"
#include "base/exporting/csv_exporter.h"

#include "support/texts_language_scope.h"

#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <string>
#include <vector>

using namespace billtest;

namespace {

QByteArray streamFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

CsvExportContext streamContext()
{
    TextsLanguageScope english(TextsLanguageScope::english());
    CsvExportContext c = CsvExportContext::current(UserSession::app());
    c.signedInUserId = kUser;
    c.signedInUserName = QStringLiteral("Me");
    c.baseCurrency = QStringLiteral("CNY");
    c.imageHost = QStringLiteral("https://img.example/");
    return c;
}

// The file as the exporter wrote it before rows became bytes formatted in place: the fields
// of each bill as `parseData` gives them, its text columns under `CsvExporter::appendField`
// (ids, times, amounts and the fixed words as they stand), the whole text converted to UTF-8
// at once.
QByteArray textPathFile(const QList<Bill> &bills, const CsvExportContext &context)
{
    const QSet<int> plainColumns { 0, 1, 5, 10, 11, 12, 17 };
    const CsvExporter exporter(QString(), context);
    QString out(QChar(0xFEFF));
    const QStringList titles = CsvExporter::getCsvTitle();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0)
            out += u',';
        CsvExporter::appendField(out, titles[i]);
    }
    for (const Bill &bill : bills) {
        out += QStringLiteral("\r\n");
        const QStringList fields = exporter.parseData(bill);
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += u',';
            if (plainColumns.contains(i))
                out += fields[i];
            else
                CsvExporter::appendField(out, fields[i]);
        }
    }
    return out.toUtf8();
}

BillExtra &extraIn(Bill &b)
{
    if (!b.extra)
        b.extra = BillExtra();
    return *b.extra;
}

} // namespace

// A book of every kind of value a row may hold: the streamed file must be the one the bill
// loader and `CsvExporter::appendBills` write, byte for byte.
class ExportRowStreamTest : public BillListTest
{
protected:
    void SetUp() override
    {
        BillListTest::SetUp();
        // Book 9 is one the user joined; book 12 is another user's, never exported.
        db().execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (9, 'u2', ?), "
                     "(12, 'u2', '')",
            { kUser });
        CategoryDao(dbp()).saveAll(QList<Category> { category(30, "Food", 9),
            category(31, "Lunch", 9, 30), category(32, "=Sum", 9, 99), category(33, "", 9),
            category(34, "早餐, 午餐", -1, 30) });
        TagDao(dbp()).saveAll(QList<Tag> { tag("t1", "a"), tag("t2", "b,c"), tag("t4", "-neg") });
        // The user's accounts name the account columns of his bills (4 is another user's).
        db().exec("INSERT INTO user_asset (id, userid, name, icon, money, type, stype) VALUES"
                  " (3, 'u1', '=Wallet', 'i', 0, 1, 1), (5, 'u1', 'Bank, 5', 'i', 0, 1, 1),"
                  " (4, 'u2', 'Theirs', 'i', 0, 1, 1)");
        const qint64 t = kMarchStart + 3600;
        const char *remarks[] = { "", "plain", "with \"q\", comma", "line\nbreak", "=1+1", "-taxi",
            "@x", "\tx", "\rx", "中文备注", "😀 4 bytes", "a-b" };
        QList<Bill> bills;
        qint64 id = 100;
        for (int i = 0; i < 60; ++i) {
            const qint64 book = i % 3 == 0 ? -1 : 9;
            Bill b = in(bill(++id, t + (i / 4) * 600, i % 7 == 0 ? Bill::kTypeBaoxiao : i % 5),
                book, i % 4 == 3 ? "u2" : "u1");
            b.remark = QString::fromUtf8(remarks[i % std::size(remarks)]);
            b.money = i % 2 ? 12.25 * i : -3.0 * i;
            b.assetid = i % 6;
            b.fromid = i % 5 == 2 ? 7 : -1;
            b.targetid = i % 5 == 2 ? 8 : -1;
            b.packId = i % 9 == 0 ? 3 : -1;
            if (i % 8 != 7)
                b.cateid = 30 + i % 7; // 35 and 36 do not exist
            b.fromact = i % 3 ? QStringLiteral("Cash") : QStringLiteral("+招商银行");
            b.targetact = i % 5 == 2 ? QStringLiteral("Card, 2") : QString();
            if (i % 4 == 1)
                b.userName = QStringLiteral("Ann");
            if (i % 5 == 1)
                b.setTagList({ tag("t1", "a"), tag("t3", "gone"), tag("t2", "b,c") });
            if (i % 11 == 4)
                b.setTagList({ tag("t4", "-neg") });
            if (i % 6 == 2)
                b.images = QStringList { QStringLiteral("k1"), QStringLiteral("big_hg"),
                    QStringLiteral("https://x.example/2.png") };
            if (i % 5 == 3)
                extraIn(b).transfee = i % 2 ? 2 : -3.5;
            if (i % 4 == 2)
                extraIn(b).flag = i % 3 + 1;
            if (i % 10 == 9)
                b = inCurrency(b, "USD", 7.5);
            if (i % 7 == 0 && i % 2)
                extraIn(b).baoxiaoed = 1;
            if (i % 7 == 0 && i % 3 == 0)
                extraIn(b).bxs = BillAmountList { { 900 + i, 5.0 } };
            if (i % 13 == 5)
                extraIn(b).refundsid = 4242;
            if (i % 17 == 6)
                extraIn(b).bxsid = 77;
            bills << b;
        }
        bills << with(in(bill(++id, t), 9), [](Bill &b) { b.status = Bill::kStatusDeleted; });
        bills << in(bill(++id, kMarchEnd + 10), 9); // April
        bills << in(bill(++id, t + 60), 12, "u2"); // in the other user's book
        store(bills);
        // What no Bill holds: an amount stored as an integer, texts with invalid bytes, a
        // noncharacter or a leading byte-order mark, a NULL remark, and a row the bill reader
        // cannot read in place (a text creation time), which it reads from its row as a whole.
        db().exec("UPDATE user_bill SET money=12 WHERE id=101");
        db().exec("UPDATE user_bill SET remark=CAST(X'41C328' AS TEXT) WHERE id=102");
        db().exec("UPDATE user_bill SET fromact=CAST(X'EFBFBE41' AS TEXT) WHERE id=103");
        db().exec("UPDATE user_bill SET remark=CAST(X'C0AF' AS TEXT) WHERE id=111");
        db().exec("UPDATE user_bill SET remark=CAST(X'EFBBBF626F6D' AS TEXT) WHERE id=112");
        db().exec("UPDATE user_bill SET remark=NULL, username=NULL WHERE id=105");
        db().exec("UPDATE user_bill SET createtime='soon', remark='=odd' WHERE id=106");
        db().exec("UPDATE user_bill SET images='[]' WHERE id=107");
        db().exec("UPDATE user_bill SET extra='[]' WHERE id=108");
    }

    // The file of `q` as the bill loader's chunks through `appendBills` write it.
    QByteArray billPathFile(const ExportQuery &q, qint64 *count)
    {
        const QString path = dir_.filePath(QStringLiteral("bills.csv"));
        CsvExporter exporter(path, streamContext());
        EXPECT_TRUE(exporter.open());
        ExportBillReader reader(db(), q, 7);
        *count = 0;
        for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next()) {
            EXPECT_TRUE(exporter.appendBills(chunk));
            *count += chunk.size();
        }
        EXPECT_TRUE(exporter.commit());
        return streamFileBytes(path);
    }

    QByteArray streamedFile(const ExportQuery &q, qint64 *count, QList<qint64> *progress)
    {
        const QString path = dir_.filePath(QStringLiteral("rows.csv"));
        CsvExporter exporter(path, streamContext());
        EXPECT_TRUE(exporter.open());
        *count = ExportRowStream(db(), q).writeTo(
            exporter, [progress](qint64 n) { progress->append(n); });
        EXPECT_TRUE(exporter.commit());
        return streamFileBytes(path);
    }
};

TEST_F(ExportRowStreamTest, StreamedFileEqualsTheBillLoadersFile)
{
    struct Case
    {
        const char *name;
        QList<qint64> books;
        bool desc;
        QList<int> types;
        QSet<qint64> assets;
        bool march;
    } cases[] = {
        { "two books merged, newest first", { -1, 9 }, true, {}, {}, false },
        { "two books merged, oldest first", { 9, -1 }, false, {}, {}, false },
        { "the default book: the user's own", { -1 }, true, {}, {}, true },
        { "a shared book in March", { 9 }, true, {}, {}, true },
        { "types without -1", { -1, 9 }, true, { 1, 5 }, {}, true },
        { "types with -1", { -1, 9 }, false, { -1, 3 }, {}, true },
        { "accounts as assetid, fromid or targetid", { -1, 9 }, true, {}, { 3, 8 }, true },
        { "no books", {}, true, {}, {}, false },
        { "another user's book", { 12, -1 }, true, {}, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExportQuery q { .assetIds = c.assets,
            .bookIds = c.books,
            .date = c.march ? kMarch : DateFilter(),
            .sortDesc = c.desc,
            .types = c.types,
            .userId = kUser };
        qint64 expectedCount = 0;
        const QByteArray expected = billPathFile(q, &expectedCount);
        EXPECT_EQ(expected, textPathFile(ExportBillReader::selectAll(db(), q), streamContext()));
        qint64 count = -1;
        QList<qint64> progress;
        EXPECT_EQ(streamedFile(q, &count, &progress), expected);
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(progress, QList<qint64> { count });
        if (c.books.size() == 2 && !c.march && c.types.isEmpty() && c.assets.isEmpty()) {
            // The kinds of row above are in the file.
            EXPECT_EQ(count, 56);
            for (const char *part :
                { ",'=1+1,", ",\"'\rx\",", ",A\xEF\xBF\xBD(,", ",\xEF\xBF\xBD\xEF\xBF\xBD,",
                    ",\xEF\xBB\xBF"
                    "bom,",
                    ",'=odd,", ",\"a#b,c\",", ",'-neg,", ",'=Sum,", ",\"早餐, 午餐\",",
                    "big_hg!huge,",
                    ",\xEF\xBF\xBE"
                    "A,",
                    ",12.0,", ",是,", ",'=Wallet,", ",\"Bank, 5\"," })
                EXPECT_TRUE(expected.contains(part)) << part;
            EXPECT_FALSE(expected.contains("Theirs")) << "another user's account";
        }
    }
}

// Hundreds of categories, each met first in a row together with its parent: every row names its
// own category and its parent, however the lookups grow meanwhile.
TEST_F(ExportRowStreamTest, ManyCategoriesEachWithItsParent)
{
    QList<Category> categories;
    QList<Bill> bills;
    for (int i = 0; i < 300; ++i) {
        const std::string parent = "Parent " + std::to_string(i);
        const std::string child = "Child " + std::to_string(i);
        categories << category(2000 + i, parent.c_str(), 9)
                   << category(5000 + i, child.c_str(), 9, 2000 + i);
        Bill b = in(bill(10000 + i, kMarchStart + 7200 + i), 9);
        b.cateid = 5000 + i;
        bills << b;
    }
    CategoryDao(dbp()).saveAll(categories);
    store(bills);
    const ExportQuery q { .bookIds = { 9 }, .date = kMarch, .userId = kUser };
    qint64 expectedCount = 0;
    const QByteArray expected = billPathFile(q, &expectedCount);
    qint64 count = -1;
    QList<qint64> progress;
    EXPECT_EQ(streamedFile(q, &count, &progress), expected);
    EXPECT_EQ(count, expectedCount);
    EXPECT_TRUE(expected.contains(",Parent 299,Child 299,"));
}

// The export reads each book with one statement on that book's index in the file's order, so
// nothing is sorted and no table is walked; the books are merged as the rows come.
TEST_F(ExportRowStreamTest, EachBookIsReadInOrderOnItsIndex)
{
    std::vector<std::string> statements;
    sqlite3_trace_v2(
        db().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *log, void *stmt, void *) {
            if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt))) {
                static_cast<std::vector<std::string> *>(log)->emplace_back(sql);
                sqlite3_free(sql);
            }
            return 0;
        },
        &statements);
    qint64 count = 0;
    QList<qint64> progress;
    streamedFile({ .bookIds = { -1, 9 }, .userId = kUser }, &count, &progress);
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
    EXPECT_EQ(count, 56);
    std::vector<std::string> reads;
    for (const std::string &sql : statements) {
        if (sql.rfind("SELECT", 0) == 0 && sql.find("FROM user_bill") != std::string::npos)
            reads.push_back(sql);
    }
    ASSERT_EQ(reads.size(), 2u);
    const char *indexes[]
        = { "USING INDEX idx_user_bill_user_book_time", "USING INDEX idx_user_bill_book_time" };
    for (size_t i = 0; i < reads.size(); ++i) {
        std::string plan;
        for (const Json &row : db().query("EXPLAIN QUERY PLAN " + reads[i]))
            plan += row["detail"].get<std::string>() + "\n";
        SCOPED_TRACE(reads[i] + "\n" + plan);
        EXPECT_NE(plan.find(indexes[i]), std::string::npos);
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
        EXPECT_EQ(plan.find("SCAN user_bill"), std::string::npos);
    }
}

// The statements stop where the database is interrupted (a newer read, a reader going away): the
// error leaves the stream, and the target is never replaced.
TEST_F(ExportRowStreamTest, InterruptedStreamLeavesTheTargetUntouched)
{
    const QString path = dir_.filePath(QStringLiteral("keep.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    int calls = 0;
    sqlite3_progress_handler(
        db().handle(), 50, [](void *count) { return ++*static_cast<int *>(count) > 20 ? 1 : 0; },
        &calls);
    {
        CsvExporter exporter(path, streamContext());
        ASSERT_TRUE(exporter.open());
        const ExportQuery q { .bookIds = { -1, 9 }, .userId = kUser };
        EXPECT_THROW(ExportRowStream(db(), q).writeTo(exporter), DbError);
    }
    sqlite3_progress_handler(db().handle(), 0, nullptr, nullptr);
    EXPECT_GT(calls, 20);
    EXPECT_EQ(streamFileBytes(path), "earlier");
}
