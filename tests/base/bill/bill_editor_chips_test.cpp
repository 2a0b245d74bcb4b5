#include "base/intl/s.h"

#include "editor_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace balance;

namespace {

// English texts for one test, then the language loaded before.
class ChipsEnglishTexts
{
public:
    ChipsEnglishTexts() { S::load(QLocale(QLocale::English)); }
    ~ChipsEnglishTexts() { S::load(saved_); }
    ChipsEnglishTexts(const ChipsEnglishTexts &) = delete;
    ChipsEnglishTexts &operator=(const ChipsEnglishTexts &) = delete;

private:
    QLocale saved_ = S::locale();
};

} // namespace

// The editor with English texts.
class EditorChipsTest : public EditorTest
{
protected:
    ChipsEnglishTexts english;
};

// The hint line under the fee or coupon input, for each kind of entry: the formula while a
// value is missing, the amounts each side moves for transfers and repayments, and for other
// types the actual expense or the refusal of a coupon above the amount.
TEST(BillEditorHint, FeeOrCouponHintTexts)
{
    const ChipsEnglishTexts english;
    const struct
    {
        const char *name;
        bool isFee;
        const char *input;
        int type;
        const char *money;
        const char *hint;
    } cases[] = {
        { "transfer fee", true, "1", 2, "100", "Actual transfer out100.00, Transfer in99.00" },
        { "repayment coupon", false, "4", 3, "1000",
            "Actual transfer out996.00, Transfer in1000.00" },
        { "transfer coupon typed as a sum", false, "2+3", 2, "100",
            "Actual transfer out95.00, Transfer in100.00" },
        { "transfer without a fee", true, "0", 2, "100",
            "Incoming amount = outgoing amount - fee" },
        { "repayment without an amount", true, "5", 3, "0",
            "Incoming amount = outgoing amount - fee" },
        { "transfer coupon without an amount", false, "5", 2, "0",
            "Incoming amount = outgoing amount + coupon amount" },
        { "expense coupon", false, "1", 0, "100", "Actual Expense99.00" },
        { "reimbursable expense coupon of the whole amount", false, "100", 5, "100",
            "Actual Expense0.00" },
        { "expense coupon above the amount", false, "120", 0, "100",
            "Coupon amount cannot be greater than total amount" },
        { "expense without an amount", false, "1", 0, "0",
            "Actual expense = total amount - coupon amount" },
        { "expense without a coupon", false, "0", 0, "100",
            "Actual expense = total amount - coupon amount" },
        { "a fee input on an expense", true, "1", 0, "100",
            "Actual expense = total amount - coupon amount" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BillEditorModel::getFeeOrCouponHint(
                      c.isFee, QString::fromUtf8(c.input), c.type, QString::fromUtf8(c.money)),
            QString::fromUtf8(c.hint));
    }
}

// Which chips each type shows, and the fee chip's label.
TEST_F(EditorChipsTest, ChipsByTypeAndTheFeeLabel)
{
    const struct
    {
        int type;
        bool couponOn;
        bool fee;
        bool coupon;
    } cases[] = {
        { 0, true, false, true },
        { 1, true, false, false },
        { 2, true, true, true },
        { 3, true, true, true },
        { 5, true, false, true },
        { 0, false, false, false },
        { 2, false, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " coupon switch " << c.couponOn);
        BillEditorEnv e = env();
        e.couponOn = c.couponOn;
        BillEditorModel &m = open({}, e);
        m.onBillTypeChanged(c.type);
        EXPECT_EQ(m.feeChipVisible(), c.fee);
        EXPECT_EQ(m.couponChipVisible(), c.coupon);
    }

    BillEditorModel &m = open({ .initType = 2 });
    EXPECT_EQ(m.feeChipLabel(), "Fee");
    m.onFeeChipClick();
    type("5");
    EXPECT_EQ(m.feeChipLabel(), "Fee"); // while the fee is typed
    m.onFeeChipClick();
    EXPECT_EQ(m.feeChipLabel(), "Fee (5.00)");

    // The coupon chip writes its amount as the fee chip does.
    BillEditorEnv withCoupon = env();
    withCoupon.couponOn = true;
    BillEditorModel &spend = open({ .initType = 0 }, withCoupon);
    EXPECT_EQ(spend.couponChipLabel(), "Coupon");
    spend.onCouponChipClick();
    type("1234.5");
    EXPECT_EQ(spend.couponChipLabel(), "Coupon"); // while the coupon is typed
    spend.onCouponChipClick();
    EXPECT_EQ(spend.couponChipLabel(), "Coupon (1234.50)");
}

// The currency chip of a transfer or repayment refuses, opening nothing, without either
// account and between two accounts in the base currency; with an account in another currency
// it opens the conversion dialog directly. Other types pick a currency first.
TEST_F(EditorChipsTest, CurrencyChipRefusals)
{
    const Asset cash = ledgerAccount(1, 100);
    const Asset cny = ledgerAccount(2, 100, QStringLiteral("CNY"));
    const Asset usd = ledgerAccount(3, 100, QStringLiteral("USD"));
    store({ cash, cny, usd });
    const struct
    {
        const char *name;
        int type;
        std::optional<Asset> out;
        std::optional<Asset> in;
        const char *toast; // empty: the dialog opens
    } cases[] = {
        { "no accounts", 2, std::nullopt, std::nullopt, "Please select the transfer-out account." },
        { "no transfer-in account", 2, cash, std::nullopt,
            "Please select the transfer-in account." },
        { "repayment without its transfer-out account", 3, std::nullopt, cny,
            "Please select the transfer-out account." },
        { "both in the base currency", 2, cash, cny, "No need for currency conversion rate." },
        { "repayment in the base currency", 3, cny, cash, "No need for currency conversion rate." },
        { "into a foreign account", 2, cash, usd, "" },
        { "from a foreign account", 3, usd, cash, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorModel &m = open({ .initType = c.type });
        m.onBillTypeChanged(c.type);
        m.onSetAsset(c.type, c.out);
        m.inAsset.set(c.in);
        type("50");
        toasts.clear();
        dialogs = {};
        m.onCurrencyChipTap();
        const QString expected = QString::fromUtf8(c.toast);
        EXPECT_EQ(
            toasts.messages(), expected.isEmpty() ? QStringList {} : QStringList { expected });
        EXPECT_EQ(dialogs.currencyDialogs, expected.isEmpty() ? 1 : 0);
        EXPECT_EQ(dialogs.currencySheets, 0);
        // Cancelled or refused: the entry is as it was.
        EXPECT_FALSE(m.currencyValue.get());
        EXPECT_EQ(m.money.get(), "50");
        if (expected.isEmpty()) {
            EXPECT_EQ(
                dialogs.lastValues->srcSymbol, c.out->currency.isEmpty() ? "CNY" : c.out->currency);
            EXPECT_EQ(dialogs.lastValues->srcValue, 50);
        }
    }

    // An expense asks for the currency first; closing the list opens nothing.
    BillEditorModel &m = open();
    dialogs = {};
    m.onCurrencyChipTap();
    EXPECT_EQ(dialogs.currencySheets, 1);
    EXPECT_EQ(dialogs.currencyDialogs, 0);
}

// Confirmed conversion values set the amount, and the fee or the coupon by the sign of their
// fee-or-coupon value; a value of 0 leaves both texts as they were.
TEST_F(EditorChipsTest, ConfirmedValuesSetAmountFeeOrCoupon)
{
    const struct
    {
        const char *name;
        double srcValue;
        double feeOrCoupon;
        const char *money;
        const char *fee;
        const char *coupon;
    } cases[] = {
        { "a coupon of 2", 30, -2, "30", "1", "2" },
        { "a fee of 1.5", 30.5, 1.5, "30.50", "1.50", "7" },
        { "neither", 12, 0, "12", "1", "7" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorModel &m = open({ .initType = 2 });
        m.feeValue.set(QStringLiteral("1"));
        m.couponValue.set(QStringLiteral("7"));
        CurrencyValues values;
        values.srcSymbol = QStringLiteral("USD");
        values.srcValue = c.srcValue;
        values.srcFeeOrCoupon = c.feeOrCoupon;
        m.onSetCurrency(values);
        EXPECT_EQ(m.money.get(), c.money);
        EXPECT_EQ(m.feeValue.get(), c.fee);
        EXPECT_EQ(m.couponValue.get(), c.coupon);
        EXPECT_EQ(m.keypad().inputText(), c.money);
    }
}
