/*
 * Checks the CSV export from both ends: whole files written by startExport are compared as bytes,
 * and single cells are taken from parseData without any file. The helpers supply a plain expense
 * and a context with fixed user, currency and image host, and a case then changes just the fields
 * it is about. Expected cells are counted in the column order of the header constant, eighteen to
 * a row. Further tests cover the open, append, cancel and commit sequence, and local times around
 * clock changes.
 */
#include "base/book/user_session.h"
#include "base/exporting/csv_exporter.h"
#include "base/records/bill.h"

#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral("https://img.example/");

// Starts from the session's context and then overwrites the values the expected cells depend on,
// so "Me", "CNY" and the image host come out the same whoever the session holds. The language
// scope covers the call to current() and ends on return, before an exporter uses the context.
CsvExportContext context(bool chineseMain = false)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    CsvExportContext c = CsvExportContext::current(UserSession::app());
    c.signedInUserId = QStringLiteral("me");
    c.signedInUserName = QStringLiteral("Me");
    c.baseCurrency = QStringLiteral("CNY");
    c.chineseMain = chineseMain;
    c.imageHost = kHost;
    return c;
}

// An expense of the signed-in user at 2024-03-05 09:07:02 in Shanghai.
Bill expense(qint64 id = 7)
{
    Bill b;
    b.id = id;
    // Equals signedInUserId in the context, which is why the recorder cell reads "Me" although no
    // userName is set.
    b.userid = QStringLiteral("me");
    b.type = Bill::kTypeSpend;
    b.money = 12;
    // 01:07:02 UTC, so the expected 09:07:02 needs a local zone eight hours ahead.
    b.time = 1709600822;
    b.status = Bill::kStatusSynced;
    return b;
}

Category named(const char *name)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = 1;
    return c;
}

// Creates the extra record on first use and returns a reference into the bill. Later calls keep
// what earlier ones set, so a case can fill two fields one after the other, as the one with bxsid
// and refundsid does.
BillExtra &extraOf(Bill &b)
{
    if (!b.extra)
        b.extra = BillExtra();
    return *b.extra;
}

// A file that cannot be opened gives a marker text instead of empty bytes, so the comparison that
// follows fails with a visible reason.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// The names stay Chinese even where the row texts are English. The constant holds neither the byte
// order mark nor a line end; the tests add those where they expect them.
const QByteArray kHeader
    = "ID,时间,分类,二级分类,类型,金额,币种,账户1,账户2,备注,已报销,手续费,优惠券,"
      "记账者,账单标记,标签,账单图片,关联账单";

} // namespace

TEST(CsvExporter, WritesTheFileByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    Bill food = expense(7);
    food.category = named("Lunch");
    food.parentCategory = named("Food");
    food.remark = QStringLiteral("with \"Bob\", 2");
    food.fromact = QStringLiteral("Cash");
    // Both bits set give "nc&nb" in the flag cell.
    extraOf(food).flag = BillExtra::kFlagNotCount | BillExtra::kFlagNotBudget;
    // The list is optional and has to exist before the loop appends through it.
    food.tagList = QList<Tag> {};
    for (const char *name : { "a", "b" }) {
        Tag t;
        t.name = QString::fromUtf8(name);
        food.tagList->append(t);
    }
    // A bare key gets the host in front and a suffix behind, while a full address is kept as it
    // is. The comma joining the two forces quotes around the cell.
    food.images = QStringList { QStringLiteral("k1"), QStringLiteral("https://x.example/2.png") };
    Bill transfer = expense(8);
    transfer.type = Bill::kTypeTransfer;
    transfer.money = 0.1;
    // Not the signed-in user, and no userName is set, so the recorder cell of the second row stays
    // empty.
    transfer.userid = QStringLiteral("other");
    transfer.fromact = QStringLiteral("Bank");
    transfer.targetact = QStringLiteral("Card");
    extraOf(transfer).transfee = 2;

    CsvExporter exporter(path, context());
    ASSERT_TRUE(exporter.startExport({ food, transfer }));
    // The line break stands before each row, not after it, so the file ends right behind the last
    // cell. The transfer has no category and shows "Other" in column 3.
    const QByteArray expected = "\xEF\xBB\xBF" + kHeader
        + "\r\nnx7,2024-03-05 09:07:02,Food,Lunch,Expense,12.0,CNY,Cash,,\"with \"\"Bob\"\", "
          "2\",,,,Me,nc&nb,a#b,\"https://img.example/k1!webporigin,https://x.example/2.png\","
          "\r\nnx8,2024-03-05 09:07:02,Other,,Transfer,0.1,CNY,Bank,Card,,,2.0,,,,,,";
    EXPECT_EQ(readAll(path), expected);
}

// Text cells from other members and imported files that a spreadsheet would run as formulas
// keep a leading apostrophe; amounts (which may begin with "-") stay numbers.
TEST(CsvExporter, TextCellsThatOpenAsFormulasAreNeutralised)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formulas.csv"));
    QList<Bill> bills;
    // The last remark is the counterexample: its minus is not the first character, so it must come
    // out unchanged.
    const char *remarks[] = { "=1+1", "-taxi", "@x", "+86 100", "\tx", "\rx", "a-b" };
    for (const char *remark : remarks) {
        Bill b = expense(qint64(bills.size()) + 1);
        b.remark = QString::fromLatin1(remark);
        // Begins with a minus like "-taxi" does, but must be written without an apostrophe.
        b.money = -12.5;
        bills << b;
    }
    // Needs both treatments: the apostrophe goes in front of the text, and the quotes it contains
    // are doubled inside an outer pair.
    bills[0].fromact = QStringLiteral("=HYPERLINK(\"https://x.example\")");
    bills[0].category = named("@cat");
    extraOf(bills[1]).transfee = -3;
    CsvExporter exporter(path, context());
    ASSERT_TRUE(exporter.startExport(bills));
    // Splitting at LF leaves the CR at the end of every row but the last. The remark with a bare
    // CR is not torn apart, so the header and seven bills give eight pieces.
    const QList<QByteArray> rows = readAll(path).split('\n');
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1],
        "nx1,2024-03-05 09:07:02,'@cat,,Expense,-12.5,CNY,"
        "\"'=HYPERLINK(\"\"https://x.example\"\")\",,'=1+1,,,,Me,,,,\r");
    // Starts at the second remark, since the first bill was compared whole above. Entry i
    // therefore belongs to remarks[i + 1] and, with the header as row 0, to rows[i + 2].
    const char *written[] = { "'-taxi", "'@x", "'+86 100", "'\tx", "\"'\rx\"", "a-b" };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(remarks[i + 1]);
        EXPECT_TRUE(rows[i + 2].contains(",Expense,-12.5,CNY,,," + QByteArray(written[i]) + ","));
    }
    // The fee of -3 lands in the coupon column without its sign.
    EXPECT_TRUE(rows[2].contains(",,3.0,")) << "a coupon stays a number";
}

// As a line break comes only with a following row, an export without bills ends directly after the
// last column name.
TEST(CsvExporter, HeaderOnlyFileHasNoLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(CsvExporter(path, context()).startExport({}));
    EXPECT_EQ(readAll(path), "\xEF\xBB\xBF" + kHeader);
}

TEST(CsvExporter, ColumnRules)
{
    struct Case
    {
        const char *name;
        std::function<void(Bill &)> change;
        // Column 12 is the fee and is read from index 11 of the parsed fields.
        int column; // 1-based
        QString expected;
        // Defaulted so that only the cases about Chinese flag texts need to name it.
        bool chineseMain = false;
    } cases[] = {
        { "comma quoted", [](Bill &b) { b.remark = QStringLiteral("a,b"); }, 10,
            QStringLiteral("\"a,b\"") },
        { "quote doubled", [](Bill &b) { b.remark = QStringLiteral("say \"hi\""); }, 10,
            QStringLiteral("\"say \"\"hi\"\"\"") },
        { "CR quoted", [](Bill &b) { b.remark = QStringLiteral("a\rb"); }, 10,
            QStringLiteral("\"a\rb\"") },
        { "LF quoted", [](Bill &b) { b.remark = QStringLiteral("a\nb"); }, 10,
            QStringLiteral("\"a\nb\"") },
        { "spaces bare", [](Bill &b) { b.remark = QStringLiteral("  "); }, 10,
            QStringLiteral("  ") },
        { "formula neutralised", [](Bill &b) { b.remark = QStringLiteral("=1+1"); }, 10,
            QStringLiteral("'=1+1") },
        { "formula inside stays", [](Bill &b) { b.remark = QStringLiteral("a=1+1"); }, 10,
            QStringLiteral("a=1+1") },
        { "formula quoted", [](Bill &b) { b.remark = QStringLiteral("=\"a\""); }, 10,
            QStringLiteral("\"'=\"\"a\"\"\"") },
        { "fee", [](Bill &b) { extraOf(b).transfee = 2; }, 12, QStringLiteral("2.0") },
        { "fee leaves coupon empty", [](Bill &b) { extraOf(b).transfee = 2; }, 13, QString() },
        { "coupon", [](Bill &b) { extraOf(b).transfee = -3.5; }, 13, QStringLiteral("3.5") },
        { "coupon leaves fee empty", [](Bill &b) { extraOf(b).transfee = -3.5; }, 12, QString() },
        { "reimbursed type 5",
            [](Bill &b) {
                // The type and the flag are both needed for this cell; the next case sets the flag
                // alone and expects it empty.
                b.type = Bill::kTypeBaoxiao;
                extraOf(b).baoxiaoed = 1;
            },
            11, QStringLiteral("是") },
        { "reimbursed flag on another type", [](Bill &b) { extraOf(b).baoxiaoed = 1; }, 11,
            QString() },
        { "flags CN", [](Bill &b) { extraOf(b).flag = 3; }, 15, QStringLiteral("不计收支&预算"),
            true },
        { "flag 1 CN", [](Bill &b) { extraOf(b).flag = 1; }, 15, QStringLiteral("不计收支"), true },
        { "flag 2 CN", [](Bill &b) { extraOf(b).flag = 2; }, 15, QStringLiteral("不计预算"), true },
        { "flags elsewhere", [](Bill &b) { extraOf(b).flag = 3; }, 15, QStringLiteral("nc&nb") },
        { "flag 1 elsewhere", [](Bill &b) { extraOf(b).flag = 1; }, 15, QStringLiteral("nc") },
        { "flag 2 elsewhere", [](Bill &b) { extraOf(b).flag = 2; }, 15, QStringLiteral("nb") },
        { "no flags", [](Bill &) {}, 15, QString() },
        { "recorder from userName", [](Bill &b) { b.userName = QStringLiteral("Ann"); }, 14,
            QStringLiteral("Ann") },
        { "recorder: the signed-in user", [](Bill &) {}, 14, QStringLiteral("Me") },
        { "recorder: another user", [](Bill &b) { b.userid = QStringLiteral("u9"); }, 14,
            QString() },
        { "reimbursement source before refund source",
            [](Bill &b) {
                // Both links are set, and only bxsid may appear, as "nx11".
                extraOf(b).bxsid = 11;
                extraOf(b).refundsid = 12345;
            },
            18, QStringLiteral("nx11") },
        { "refund source", [](Bill &b) { extraOf(b).refundsid = 12345; }, 18,
            QStringLiteral("nx12345") },
        { "two images quoted",
            [](Bill &b) {
                // The suffix depends on the key: one ending in "_hg" gets "!huge", the other
                // "!webporigin".
                b.images = QStringList { QStringLiteral("a"), QStringLiteral("b_hg") };
            },
            17,
            QStringLiteral("\"https://img.example/a!webporigin,https://img.example/b_hg!huge\"") },
        { "category with parent: parent",
            [](Bill &b) {
                b.category = named("Lunch");
                b.parentCategory = named("Food");
            },
            3, QStringLiteral("Food") },
        { "category with parent: child",
            [](Bill &b) {
                b.category = named("Lunch");
                b.parentCategory = named("Food");
            },
            4, QStringLiteral("Lunch") },
        { "parent without child name", [](Bill &b) { b.parentCategory = named("Food"); }, 4,
            QStringLiteral("Other") },
        { "category without parent", [](Bill &b) { b.category = named("Taxi"); }, 3,
            QStringLiteral("Taxi") },
        { "category without parent leaves column 4 empty",
            [](Bill &b) { b.category = named("Taxi"); }, 4, QString() },
        { "transfer without category", [](Bill &b) { b.type = Bill::kTypeTransfer; }, 3,
            QStringLiteral("Other") },
        { "unknown type title", [](Bill &b) { b.type = 99; }, 5, QStringLiteral("Other") },
        { "reimbursable type title", [](Bill &b) { b.type = 5; }, 5, QStringLiteral("Reimb.") },
        { "currency record",
            [](Bill &b) {
                // The record's symbol replaces the base currency CNY; the case after this one
                // shows that a record without a symbol falls back to it.
                CurrencyExtra record;
                record.srcSymbol = QStringLiteral("USD");
                b.setCurrencyExtra(record);
            },
            7, QStringLiteral("USD") },
        { "currency record without code", [](Bill &b) { b.setCurrencyExtra(CurrencyExtra()); }, 7,
            QStringLiteral("CNY") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bill b = expense();
        c.change(b);
        // The path can be empty because parseData is called without opening the exporter.
        const CsvExporter exporter(QString(), context(c.chineseMain));
        const QStringList fields = exporter.parseData(b);
        // Guards the index below, which would run past the end of a shorter row.
        ASSERT_EQ(fields.size(), 18);
        // The field as the file holds it.
        QString written;
        // Appending to an empty text yields the cell alone, without a separator, so a remark of
        // a,b is expected as "a,b" in quotes.
        CsvExporter::appendField(written, fields[c.column - 1]);
        EXPECT_EQ(written, c.expected);
    }
}

// Whole numbers keep one decimal, as 12 becomes "12.0", and large amounts keep their digits
// without an exponent, as in "100000000.01".
TEST(CsvExporter, AmountsAreShortestRoundTripTexts)
{
    const struct
    {
        double money;
        const char *text;
    } cases[] = { { 12, "12.0" }, { 12.5, "12.5" }, { 0.1, "0.1" }, { 1234567.5, "1234567.5" },
        { 100000000.01, "100000000.01" }, { -3.25, "-3.25" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Bill b = expense();
        b.money = c.money;
        extraOf(b).transfee = c.money;
        const QStringList fields = CsvExporter(QString(), context()).parseData(b);
        EXPECT_EQ(fields[5], QString::fromLatin1(c.text));
        // A negative transfee is a coupon and leaves the fee column empty, so -3.25 is checked in
        // the amount column only.
        if (c.money > 0) {
            EXPECT_EQ(fields[11], QString::fromLatin1(c.text));
        }
    }
}

TEST(CsvExporter, FailedWriteLeavesTheEarlierFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.csv"));
    {
        // The inner block closes the file, so its content is on disk before the exporter opens the
        // same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    CsvExporter exporter(path, context());
    ASSERT_TRUE(exporter.open());
    ASSERT_TRUE(exporter.appendBills({ expense() }));
    // Cancelling after a bill was appended must leave the old content in place, and the commit
    // below must then report failure.
    exporter.cancel(); // a failure half way
    EXPECT_EQ(readAll(path), "earlier");
    EXPECT_FALSE(exporter.commit());

    // A folder that does not exist: nothing is made.
    const QString missing = dir.filePath(QStringLiteral("no/such/dir/x.csv"));
    CsvExporter nowhere(missing, context());
    EXPECT_FALSE(nowhere.startExport({ expense() }));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

TEST(CsvExporter, LocalTimesAcrossDaylightSavingChanges)
{
    // Has to live to the end of the test, as time2DateTime takes no zone and follows the local
    // one.
    ScopedTimeZone zone("Europe/Berlin");
    // 2024-03-31 01:59:59 CET, then 03:00:00 CEST one second later.
    EXPECT_EQ(CsvExporter::time2DateTime(1711846799), QStringLiteral("2024-03-31 01:59:59"));
    EXPECT_EQ(CsvExporter::time2DateTime(1711846800), QStringLiteral("2024-03-31 03:00:00"));
    // 2024-10-27: 02:30 comes twice.
    EXPECT_EQ(CsvExporter::time2DateTime(1729989000), QStringLiteral("2024-10-27 02:30:00"));
    // One hour after the instant above, yet the same text: the exported time does not tell the two
    // apart.
    EXPECT_EQ(CsvExporter::time2DateTime(1729992600), QStringLiteral("2024-10-27 02:30:00"));
}
