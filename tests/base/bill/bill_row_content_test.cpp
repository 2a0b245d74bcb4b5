/*
 * Checks how a bill turns into the ready-to-show content of a row, in the bill list, in an import
 * preview and in an installment plan. RowBill builds the input through chained setters, signedInAs
 * supplies the user and peak options, and the build functions return plain values that are
 * compared field by field with literal texts. Those texts are English, so a test that compares
 * titles holds a RowTextsEnglish to its end. Language and base currency live outside the single
 * test, which is why they are set before the first row is built.
 */
#include "base/bill/bill_row_content.h"
#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"

#include "support/fake_money_settings.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// English texts for one test, then the language loaded before.
class RowTextsEnglish
{
public:
    // The saved locale is read before this body runs, because member initializers come first;
    // loading English earlier would save English as the language to return to.
    RowTextsEnglish() { S::load(QLocale(QLocale::English)); }
    // Restoring in the destructor also covers a test that leaves early on a fatal assertion.
    ~RowTextsEnglish() { S::load(saved_); }
    // A copy would load the saved language when it dies, while the original is still expected to
    // keep English in force.
    RowTextsEnglish(const RowTextsEnglish &) = delete;
    RowTextsEnglish &operator=(const RowTextsEnglish &) = delete;

private:
    QLocale saved_ = S::locale();
};

// A bill with sensible defaults and setters that return the object itself, so a table entry can be
// written as one chain. The chain may start on a temporary: the table copies the RowBill, or its
// b, before the temporary ends.
struct RowBill
{
    Bill b;
    // By default a synchronized expense of 10 that belongs to "u1", without extra data, tags,
    // remark or images. Together with signedInAs("u1") this is the plain row from which each case
    // departs in one or two points.
    explicit RowBill(int type = Bill::kTypeSpend, double money = 10)
    {
        b.id = 7;
        b.userid = QStringLiteral("u1");
        b.type = type;
        b.money = money;
        b.status = Bill::kStatusSynced;
        // This is midnight UTC, so the date reads May 1 in UTC and in zones east of it, but April
        // 30 in zones to the west.
        b.time = 1714521600; // 2024-05-01 08:00 in Shanghai
    }
    // Creates the extra data on first use and returns the same object afterwards, so fee and flag
    // can be chained without erasing each other, and a bill that needs no extra data keeps none.
    BillExtra &extra()
    {
        if (!b.extra)
            b.extra = BillExtra();
        return *b.extra;
    }
    RowBill &remark(const char *text)
    {
        b.remark = QString::fromUtf8(text);
        return *this;
    }
    RowBill &desc(const char *text)
    {
        b.descinfo = QString::fromUtf8(text);
        return *this;
    }
    RowBill &fee(double value)
    {
        extra().transfee = value;
        return *this;
    }
    // The value is a set of bits: 1 and 2 each have their own short label, and 3, both together,
    // has the label "Exclude".
    RowBill &flag(qint64 bits)
    {
        extra().flag = bits;
        return *this;
    }
    RowBill &tags()
    {
        Tag t;
        t.id = QStringLiteral("t1");
        t.name = QStringLiteral("trip");
        b.tagList = QList<Tag> { t };
        return *this;
    }
    RowBill &status(int value)
    {
        b.status = value;
        return *this;
    }
    RowBill &user(const char *id)
    {
        b.userid = QString::fromUtf8(id);
        return *this;
    }
    RowBill &image()
    {
        b.images = QStringList { QStringLiteral("a.jpg") };
        return *this;
    }
    // Replaces the whole bill, so whatever was set earlier in the chain is lost; call it first.
    // The pack is made from a sample record and then filled by addPackBill. With 3 the added ids
    // are 100, 101 and 102, and the title counts 3, so the sample itself is not counted.
    RowBill &pack(int records)
    {
        RowBill record(Bill::kTypeBaoxiaoRecord, 5);
        // The sample serves here only to make the pack; its id is still the default 7, and the
        // loop gives it a new one before each adding.
        b = Bill::newPackBill(record.b);
        for (int i = 0; i < records; ++i) {
            record.b.id = 100 + i;
            b.addPackBill(record.b);
        }
        return *this;
    }
};

// An empty user stands for being signed out. The peak flag matters to the push mark alone in these
// tests: it hides "not synchronized" on a bill that would otherwise show it.
BillRowOptions signedInAs(const char *user, bool peak = false)
{
    BillRowOptions options;
    options.signedInUserId = QString::fromUtf8(user);
    options.peakPeriod = peak;
    return options;
}

} // namespace

// Which arrangement a row takes and where its parts go: the four arrangements, an information
// text of 10 and 11 units beside a remark, the flag label with and without tags, packs of one
// and three, "[Not Synchronized]" in and outside a peak period, and the members icon for
// another member's bill signed in and signed out.
TEST(BillRowContentTest, ArrangementAndParts)
{
    FakeMoneySettings money;
    // The base currency is static state that an earlier test may have changed; the expected fee
    // "2.00" has no currency sign.
    CurrencySigns::resetBaseCurrency();
    const RowTextsEnglish english;
    using A = BillRowArrangement;
    // Each case gives the bill, the options and then the expected values in the order of the
    // fields. The information takes the rest of the line when there is no remark, whatever its
    // length, or when it is longer than 10 units: "1234567890" beside a remark does not,
    // "12345678901" does.
    const struct
    {
        const char *name;
        RowBill bill;
        BillRowOptions options;
        A arrangement;
        const char *title;
        const char *info;
        bool iconsLine;
        bool infoTakesRest;
        bool flagOnTagLine;
        bool notSynced;
        bool otherMember;
    } cases[] = {
        { "plain", RowBill(), signedInAs("u1"), A::Plain, "Expense", "", false, true, false, false,
            false },
        { "information only", RowBill().desc("Cash").fee(2), signedInAs("u1"), A::InfoOnly,
            "Expense", "Cash (Fee 2.00)", false, true, false, false, false },
        { "a transfer's two accounts", RowBill().desc("Bank card->Cash"), signedInAs("u1"),
            A::InfoOnly, "Expense", "Bank card \u2192 Cash", false, true, false, false, false },
        { "icons only", RowBill().remark("lunch"), signedInAs("u1"), A::IconsOnly, "Expense", "",
            true, false, false, false, false },
        { "icons and information", RowBill().remark("lunch").desc("Cash"), signedInAs("u1"),
            A::IconsAndInfo, "Expense", "Cash", true, false, false, false, false },
        { "10 units follow the remark", RowBill().remark("x").desc("1234567890"), signedInAs("u1"),
            A::IconsAndInfo, "Expense", "1234567890", true, false, false, false, false },
        { "11 units take the rest", RowBill().remark("x").desc("12345678901"), signedInAs("u1"),
            A::IconsAndInfo, "Expense", "12345678901", true, true, false, false, false },
        { "flags without tags on the icons line", RowBill().flag(1), signedInAs("u1"), A::IconsOnly,
            "Expense", "", true, true, false, false, false },
        { "flags with tags on the tag line", RowBill().flag(3).tags(), signedInAs("u1"), A::Plain,
            "Expense", "", false, true, true, false, false },
        { "image alone makes an icons line", RowBill().image(), signedInAs("u1"), A::IconsOnly,
            "Expense", "", true, true, false, false, false },
        { "pack of one is its record", RowBill().pack(1), signedInAs("u1"), A::Plain,
            "Reimb. record", "", false, true, false, false, false },
        { "pack of three", RowBill().pack(3), signedInAs("u1"), A::Plain, "Reimb. record (3)", "",
            false, true, false, false, false },
        { "not pushed outside a peak period", RowBill().status(2), signedInAs("u1"), A::Plain,
            "Expense", "", false, true, false, true, false },
        { "not pushed in a peak period", RowBill().status(2), signedInAs("u1", true), A::Plain,
            "Expense", "", false, true, false, false, false },
        { "not pushed signed out", RowBill().status(2).user(""), signedInAs(""), A::Plain,
            "Expense", "", false, true, false, false, false },
        { "another member's bill signed in", RowBill().user("u2"), signedInAs("u1"), A::IconsOnly,
            "Expense", "", true, true, false, false, true },
        { "a member's bill signed out", RowBill().user("u2"), signedInAs(""), A::IconsOnly,
            "Expense", "", true, true, false, false, true },
        { "a bill without user signed out", RowBill().user(""), signedInAs(""), A::Plain, "Expense",
            "", false, true, false, false, false },
    };
    for (const auto &c : cases) {
        // Adds the name of the case to a failure message; all cases share the same expectation
        // lines, so the line number alone would not tell them apart.
        SCOPED_TRACE(c.name);
        const BillRowContent row = buildBillRowContent(c.bill.b, c.options);
        EXPECT_EQ(row.arrangement(), c.arrangement);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.infoText, QString::fromUtf8(c.info));
        EXPECT_EQ(row.hasIconsLine(), c.iconsLine);
        EXPECT_EQ(row.infoTakesRest(), c.infoTakesRest);
        // The flag label moves to the tag line only if the bill has both flags and tags. With
        // flags alone it stays on the icons line and is enough to create that line.
        EXPECT_EQ(row.flagOnTagLine, c.flagOnTagLine);
        EXPECT_EQ(row.notSynced, c.notSynced);
        // Compares the bill's user with the signed-in one, even when that is empty: "u2" against
        // "" is another member, "" against "" is not.
        EXPECT_EQ(row.otherMember, c.otherMember);
    }
}

// Beside the members icon stands the name of the member who recorded the bill, when the bill
// carries it (a lone icon said nothing of who); the user's own bills show neither.
TEST(BillRowContentTest, AnotherMembersBillNamesTheMember)
{
    FakeMoneySettings money;
    // The name " Alex " has spaces around it to show that the row trims it. An own bill gives an
    // empty name even though the bill carries "Lin".
    const struct
    {
        const char *name;
        const char *userId;
        const char *userName;
        bool otherMember;
        const char *memberName;
    } cases[] = {
        { "another member with a name", "u2", " Alex ", true, "Alex" },
        { "another member without one", "u2", "", true, "" },
        { "the user's own bill", "u1", "Lin", false, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The bill is copied out of the temporary builder, so it stays valid and can still get its
        // userName, for which RowBill has no setter.
        Bill bill = RowBill().user(c.userId).b;
        bill.userName = QString::fromUtf8(c.userName);
        const BillRowContent row = buildBillRowContent(bill, signedInAs("u1"));
        EXPECT_EQ(row.otherMember, c.otherMember);
        EXPECT_EQ(row.memberName, QString::fromUtf8(c.memberName));
    }
}

// The row stands for its bill: a pack of one opens its record; a reimbursed title is struck
// through; the dot keeps the bill's own type while the amount takes the display type; the date
// in its two forms; the flag label's three texts.
TEST(BillRowContentTest, ShownBillDateAndLabels)
{
    FakeMoneySettings money;
    CurrencySigns::resetBaseCurrency();
    const RowTextsEnglish english;

    const BillRowContent one = buildBillRowContent(RowBill().pack(1).b);
    EXPECT_EQ(one.bill.type, Bill::kTypeBaoxiaoRecord);
    EXPECT_EQ(buildBillRowContent(RowBill().pack(3).b).bill.type, Bill::kTypeBaoxiaoPack);

    // A refund larger than the expense turns the amount around: 100 spent less 120 refunded leaves
    // -20, shown as an income of "+20.00". Only the display type changes; the dot still says
    // expense, and the title is not struck through.
    RowBill refunded(Bill::kTypeSpend, 100);
    refunded.extra().rfds = BillAmountList { { 11, 120 } };
    refunded.extra().bxs = BillAmountList {};
    const BillRowContent beyond = buildBillRowContent(refunded.b);
    EXPECT_EQ(beyond.dotType, Bill::kTypeSpend);
    EXPECT_EQ(beyond.displayType, Bill::kTypeIncome);
    EXPECT_EQ(beyond.moneyText, QStringLiteral("+20.00"));
    EXPECT_FALSE(beyond.struckThrough);

    // Here the record of 100 covers the full 100 of a reimbursable expense, which strikes the
    // title through.
    RowBill reimbursed(Bill::kTypeBaoxiao, 100);
    reimbursed.extra().bxs = BillAmountList { { 21, 100 } };
    EXPECT_TRUE(buildBillRowContent(reimbursed.b).struckThrough);

    // The date text ends with a space in both forms, and fullDate only adds the year. It is tried
    // here together with showDate, not on its own.
    BillRowOptions dated;
    dated.showDate = true;
    EXPECT_EQ(buildBillRowContent(RowBill().b, dated).dateText, QStringLiteral("05-01 "));
    dated.fullDate = true;
    EXPECT_EQ(buildBillRowContent(RowBill().b, dated).dateText, QStringLiteral("2024-05-01 "));

    EXPECT_EQ(buildBillRowContent(RowBill().flag(3).b).flagLabel, QStringLiteral("Exclude"));
    EXPECT_EQ(buildBillRowContent(RowBill().flag(1).b).flagLabel,
        S::current().bill_flag_not_count_short());
    EXPECT_EQ(buildBillRowContent(RowBill().flag(2).b).flagLabel,
        S::current().bill_flag_not_budget_short());

    // The book name reaches the row only on request: the same bill built with default options
    // leaves it empty.
    BillRowOptions account;
    account.showBookName = true;
    RowBill inBook;
    inBook.b.bookName = QStringLiteral("Travel");
    EXPECT_EQ(buildBillRowContent(inBook.b, account).bookName, QStringLiteral("Travel"));
    EXPECT_TRUE(buildBillRowContent(inBook.b).bookName.isEmpty());
}

// The rows of an import preview and of an installment plan: title with the category name,
// amount without type sign in the preview but with it in the plan, the struck-through title of
// a reimbursed bill, the flag label, date followed by the remark, the spacing that depends on
// account text, remark and push state, and the plan's numbering from 1.
TEST(BillRowContentTest, ImportPreviewAndInstallmentRows)
{
    FakeMoneySettings money;
    CurrencySigns::resetBaseCurrency();
    const RowTextsEnglish english;

    // Assigns only the Bill part of an ImportBill, leaving its own fields at their defaults, and
    // then sets the category name. The row comes by value, so later changes to the caller's
    // RowBill do not reach the result.
    const auto imported = [](RowBill row, const char *catename) {
        ImportBill b;
        static_cast<Bill &>(b) = row.b;
        b.catename = QString::fromUtf8(catename);
        return b;
    };
    RowBill reimbursed(Bill::kTypeBaoxiao, 60);
    reimbursed.extra().bxs = BillAmountList { { 21, 60 } };
    // Must come before the table below, which copies this bill when it is initialized.
    reimbursed.desc("Card").flag(3);

    // The padding is 12 only for the row with no account text, no remark and nothing left to push;
    // any one of these brings it down to 8. The category name joins the title with a hyphen, as in
    // "Expense-Food", and an empty one leaves the title alone.
    const struct
    {
        const char *name;
        ImportBill bill;
        QString title;
        QString money;
        bool struck;
        QString flag;
        QString date;
        int paddingV;
    } imports[] = {
        { "expense with category", imported(RowBill(Bill::kTypeSpend, 12.5), "Food"),
            QStringLiteral("Expense-Food"), QStringLiteral("12.50"), false, QString(),
            QStringLiteral("2024-05-01"), 12 },
        { "income with remark", imported(RowBill(Bill::kTypeIncome, 300).remark("May pay"), ""),
            QStringLiteral("Income"), QStringLiteral("300.00"), false, QString(),
            QStringLiteral("2024-05-01 May pay"), 8 },
        { "reimbursed with account and flags", imported(reimbursed, ""), QStringLiteral("Reimb."),
            QStringLiteral("60.00"), true, QStringLiteral("Exclude"), QStringLiteral("2024-05-01"),
            8 },
        { "waiting to be pushed",
            imported(RowBill(Bill::kTypeSpend, 1).status(Bill::kStatusChanged), ""),
            QStringLiteral("Expense"), QStringLiteral("1.00"), false, QString(),
            QStringLiteral("2024-05-01"), 8 },
    };
    for (const auto &c : imports) {
        SCOPED_TRACE(c.name);
        const BillSideRowContent row = buildImportBillRowContent(c.bill);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.moneyText, c.money);
        EXPECT_EQ(row.struckThrough, c.struck);
        EXPECT_EQ(row.flagLabel, c.flag);
        EXPECT_EQ(row.dateText, c.date);
        EXPECT_EQ(row.paddingV, c.paddingV);
        // The color follows the bill's own type, and the account text is passed on unchanged.
        EXPECT_EQ(row.colorType, c.bill.type);
        EXPECT_EQ(row.descinfo, c.bill.descinfo);
        // Numbering belongs to the installment plan; a preview row leaves it empty.
        EXPECT_TRUE(row.number.isEmpty());
    }
    // The image key is the bill's single image, and the thumbnail is larger here, 22 against 12 in
    // the plan.
    const BillSideRowContent pictured
        = buildImportBillRowContent(imported(RowBill().image().tags(), ""));
    EXPECT_EQ(pictured.imageKey, QStringLiteral("a.jpg"));
    EXPECT_EQ(pictured.thumbnailSize, 22);
    EXPECT_EQ(pictured.tags.size(), 1);

    // Positions count from 0 while the shown number counts from 1: position 0 reads "1" and
    // position 11 reads "12". Whether a row is still to come is told by the caller, not worked out
    // from the bill's date.
    const struct
    {
        const char *name;
        Bill bill;
        int position;
        bool future;
        QString number;
        QString money;
        QString date;
    } plan[] = {
        { "first, to come", RowBill(Bill::kTypeSpend, 100).image().b, 0, true, QStringLiteral("1"),
            QStringLiteral("-100.00"), QStringLiteral("2024-05-01") },
        { "twelfth, past, with remark", RowBill(Bill::kTypeIncome, 8).remark("fee back").b, 11,
            false, QStringLiteral("12"), QStringLiteral("+8.00"),
            QStringLiteral("2024-05-01 fee back") },
    };
    for (const auto &c : plan) {
        SCOPED_TRACE(c.name);
        const BillSideRowContent row = buildInstallmentPlanRowContent(c.bill, c.position, c.future);
        EXPECT_EQ(row.number, c.number);
        EXPECT_EQ(row.future, c.future);
        EXPECT_EQ(row.moneyText, c.money);
        EXPECT_EQ(row.dateText, c.date);
        EXPECT_TRUE(row.flagLabel.isEmpty());
        EXPECT_EQ(row.thumbnailSize, 12);
        // Holds in both directions: a bill with images must give a key, and one without must give
        // none.
        EXPECT_EQ(row.imageKey.isEmpty(), !c.bill.hasImages());
    }
}
