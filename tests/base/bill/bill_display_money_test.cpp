/*
 * Builds bills in memory, passes them to BillDataHelper::getDisplayMoney and compares the texts
 * and the display type it returns. The small helpers each take a bill by value, add one kind of
 * extra data and return it, so they can be nested to combine a fee, refunds, reimbursements and
 * currencies. The result also depends on shared state, namely the money settings, the base
 * currency and the loaded language, so each case sets these up before the call.
 */
#include "base/bill/bill_data_helper.h"
#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"

#include "support/fake_money_settings.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

namespace {

// The display language of one test, then the one loaded before.
class MoneyTextsLanguage
{
public:
    explicit MoneyTextsLanguage(QLocale::Language language) { S::load(QLocale(language)); }
    ~MoneyTextsLanguage() { S::load(saved_); }
    MoneyTextsLanguage(const MoneyTextsLanguage &) = delete;
    MoneyTextsLanguage &operator=(const MoneyTextsLanguage &) = delete;

private:
    // Initialized before the constructor's body runs, so it holds the language from before the
    // load.
    QLocale saved_ = S::locale();
};

// The amount is given without a sign; the expected texts get theirs from the type, "-" for 0 and
// "+" for 1.
Bill moneyBill(int type, double money)
{
    Bill b;
    b.id = 1;
    b.type = type;
    b.money = money;
    return b;
}

// Creates the extra data only when there is none, so nested helpers keep what the inner ones set.
// The reference points into `b` and is valid only as long as that bill.
BillExtra &moneyExtra(Bill &b)
{
    if (!b.extra)
        b.extra = BillExtra();
    return *b.extra;
}

// A positive value is a fee, a negative one a coupon. The bill's money is the net amount: 98 with
// a fee of 2 and 95 with a coupon of 5 both stand for 100.
Bill withFee(Bill b, double fee)
{
    moneyExtra(b).transfee = fee;
    return b;
}

Bill withRefunds(Bill b, const BillAmountList &refunds)
{
    moneyExtra(b).rfds = refunds;
    return b;
}

Bill withRecords(Bill b, const BillAmountList &records)
{
    moneyExtra(b).bxs = records;
    return b;
}

// The form without records: a flag and one amount. With -1 as the amount the bill counts as
// reimbursed in full.
Bill oldReimbursed(Bill b, double value)
{
    moneyExtra(b).baoxiaoed = 1;
    moneyExtra(b).baoxiaov = value;
    return b;
}

// Source, target and base currency, each with its value. The main amount is taken from the source:
// 10 USD with a fee of 1 shows $9.00, whatever the bill's own money of 63 says.
Bill inCurrency(Bill b, const QString &ss, double sv, const QString &ts, double tv,
    const QString &bs, double bv)
{
    CurrencyExtra c;
    c.srcSymbol = ss;
    c.srcValue = sv;
    c.targetSymbol = ts;
    c.targetValue = tv;
    c.baseSymbol = bs;
    c.baseValue = bv;
    moneyExtra(b).curr = c;
    return b;
}

} // namespace

// Every amount text of the row and the detail sheet, over the cases that decide them: the fee
// and coupon (net stored, gross shown on transfers), refunds and reimbursements below, at and
// beyond the amount (the rest turning into the opposite kind), the two forms of
// reimbursement, foreign currencies ("≈" base text winning over "=" target text), the
// languages' spacing and the actual-amount line of the sheet.
TEST(BillDisplayMoney, TextsOfEveryCase)
{
    const struct
    {
        const char *name;
        Bill bill;
        bool withReal;
        bool chinese;
        bool multiCurrency;
        // What is left after refunds and reimbursements. The refunds of 0.1 and 0.2 add up to
        // slightly more than 0.3 as doubles, yet must read as a full refund, "-0.00", and not as
        // an income.
        const char *money;
        // Can differ from the bill's type. A reimbursable 100 with 80 back shows as expense 0,
        // with 120 back as income 1, and with exactly 100 back it stays 5. With a refund of 30 and
        // 50 reimbursed it stays 5 too, and its 20.00 has no sign.
        int displayType;
        // The gross amount before refunds and reimbursements. Its sign follows the bill's own
        // type, so it stays "-100.00" even where a refund of 120 turns the main amount into
        // "+20.00".
        const char *total;
        // A base value of 9 EUR gives the "≈" text. A base value of 0, or a base equal to the
        // source, falls back to the target's 70 CNY with "=", and without a target value there is
        // no text.
        const char *currency; // nullptr: none
        // Compared in order: a refund stands before the fee, and the actual amount comes last.
        // Debt type 9 has no label for that last line, which leaves " 98.00" with its leading
        // space.
        QStringList info;
    } cases[] = {
        { "plain expense", moneyBill(0, 100), true, false, false, "-100.00", 0, "-100.00", nullptr,
            {} },
        { "expense with a fee", withFee(moneyBill(0, 98), 2), true, false, false, "-98.00", 0,
            "-100.00", nullptr, { "Fee 2.00", "Actual Expense 98.00" } },
        { "transfer with a coupon shows the gross amount", withFee(moneyBill(2, 95), -5), true,
            false, false, "100.00", 2, "100.00", nullptr,
            { "Coupon 5.00", "Actual transfer out 95.00" } },
        { "repayment with a fee", withFee(moneyBill(3, 98), 2), true, false, false, "100.00", 3,
            "100.00", nullptr, { "Fee 2.00", "Actual transfer in 98.00" } },
        { "refund below the amount", withRefunds(moneyBill(0, 100), { { 11, 30 } }), true, false,
            false, "-70.00", 0, "-100.00", nullptr, { "Refunded 30.00", "Actual Expense 70.00" } },
        { "refunds adding up to the amount in cents",
            withRefunds(moneyBill(0, 0.3), { { 11, 0.1 }, { 12, 0.2 } }), false, false, false,
            "-0.00", 0, "-0.30", nullptr, { "Fully refunded" } },
        { "refund beyond an expense shows income", withRefunds(moneyBill(0, 100), { { 11, 120 } }),
            true, false, false, "+20.00", 1, "-100.00", nullptr,
            { "Refunded 120.00", "Actual income 20.00" } },
        { "refund beyond an income shows expense", withRefunds(moneyBill(1, 50), { { 11, 80 } }),
            true, false, false, "-30.00", 0, "+50.00", nullptr,
            { "Refunded 80.00", "Actual Expense 30.00" } },
        { "reimbursed in part", withRecords(moneyBill(5, 100), { { 21, 80 } }), false, false, false,
            "-20.00", 0, "100.00", nullptr, { "Reimbursed 80.00" } },
        { "reimbursed in full keeps its type", withRecords(moneyBill(5, 100), { { 21, 100 } }),
            false, false, false, "0.00", 5, "100.00", nullptr, { "Fully Reimbursed" } },
        { "reimbursed beyond the amount", withRecords(moneyBill(5, 100), { { 21, 120 } }), true,
            false, false, "+20.00", 1, "100.00", nullptr,
            { "Reimbursed 120.00", "Actual income 20.00" } },
        { "old form with its amount", oldReimbursed(moneyBill(5, 100), 60), false, false, false,
            "-40.00", 0, "100.00", nullptr, { "Reimbursed 60.00" } },
        { "old form without an amount is reimbursed in full", oldReimbursed(moneyBill(5, 100), -1),
            false, false, false, "0.00", 5, "100.00", nullptr, { "Fully Reimbursed" } },
        { "refunded and reimbursed",
            withRecords(withRefunds(moneyBill(5, 100), { { 11, 30 } }), { { 21, 50 } }), false,
            false, false, "20.00", 5, "100.00", nullptr, { "Refunded 30.00", "Reimbursed 50.00" } },
        { "Chinese texts touch their amounts",
            withRefunds(withFee(moneyBill(0, 98), 2), { { 11, 10 } }), true, true, false, "-88.00",
            0, "-100.00", nullptr, { "已退款10.00", "手续费2.00", "实际支出88.00" } },
        { "base text wins over the target text",
            inCurrency(moneyBill(0, 70), "USD", 10, "CNY", 70, "EUR", 9), false, false, true,
            "-$10.00", 0, "-$10.00", "≈-€9.00", {} },
        { "base equal to the source gives the target text",
            inCurrency(moneyBill(1, 70), "USD", 10, "CNY", 70, "USD", 10), false, false, true,
            "+$10.00", 1, "+$10.00", "=+¥70.00", {} },
        { "no base value gives the target text",
            inCurrency(moneyBill(0, 70), "USD", 10, "CNY", 70, "EUR", 0), false, false, true,
            "-$10.00", 0, "-$10.00", "=-¥70.00", {} },
        { "no converted value", inCurrency(moneyBill(0, 70), "USD", 10, "", 0, "", 0), false, false,
            true, "-$10.00", 0, "-$10.00", nullptr, {} },
        { "foreign currency with a fee takes it from the source value",
            inCurrency(withFee(moneyBill(0, 63), 1), "USD", 10, "CNY", 70, "", 0), true, false,
            true, "-$9.00", 0, "-$10.00", "=-¥70.00", { "Fee $1.00", "Actual Expense $9.00" } },
        { "without withReal no actual line", withFee(moneyBill(0, 98), 2), false, false, false,
            "-98.00", 0, "-100.00", nullptr, { "Fee 2.00" } },
        { "debt bills have an empty label", withFee(moneyBill(9, 98), 2), true, false, false,
            "98.00", 9, "100.00", nullptr, { "Fee 2.00", " 98.00" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMoneySettings money;
        money.multiCurrency = c.multiCurrency;
        // Done once the case's fake settings are in place and before any text is made, so that no
        // base currency from the case before is used.
        CurrencySigns::resetBaseCurrency();
        // Needs a name: an unnamed object would be destroyed at the end of this statement and load
        // the former language again before the call below.
        const MoneyTextsLanguage language(c.chinese ? QLocale::Chinese : QLocale::English);
        const BillMoneyItems items = BillDataHelper::getDisplayMoney(c.bill, c.withReal);
        EXPECT_EQ(items.moneyStr, QString::fromUtf8(c.money));
        EXPECT_EQ(items.displayType, c.displayType);
        EXPECT_EQ(items.totalMoneyStr, QString::fromUtf8(c.total));
        // No currency text means a null string; an empty one that is not null fails the check.
        if (c.currency)
            EXPECT_EQ(items.currencyStr, QString::fromUtf8(c.currency));
        else
            EXPECT_TRUE(items.currencyStr.isNull()) << items.currencyStr.toStdString();
        EXPECT_EQ(items.subItems, c.info);
    }
    // The last case's fake settings are gone by now, so the base currency is reset once more for
    // the tests that run after this one.
    CurrencySigns::resetBaseCurrency();
}
