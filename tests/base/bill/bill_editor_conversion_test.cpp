// The editor's inputs that change the amount after a currency conversion was confirmed: the
// stored money, the currency record and the balances follow what was typed last, at the rate
// that was confirmed.

#include "base/intl/s.h"
#include "base/utils/decimal.h"

#include "editor_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace balance;

namespace {

// Accounts: 1 in the base currency (CNY), 2 in USD, 3 in CNY.
constexpr qint64 kCnyId = 1;
constexpr qint64 kUsdId = 2;
constexpr qint64 kCnyIn = 3;

// A stored expense of 100 USD paid as 710 CNY from account 1, or a transfer of 100 USD from
// account 2 that brought 710 CNY into account 3; the balances then.
Bill convertedExpense()
{
    Bill b = withCurr(onAccount(10, Bill::kTypeSpend, 710, kCnyId),
        curr(QStringLiteral("USD"), 100, QStringLiteral("CNY"), 710));
    b.cateid = 7;
    b.bookId = -1;
    b.extra->curr->baseSymbol = QStringLiteral("CNY");
    b.extra->curr->baseValue = 710;
    return b;
}

Bill convertedTransfer()
{
    Bill b = withCurr(transfer(10, 100, kUsdId, kCnyIn),
        curr(QStringLiteral("USD"), 100, QStringLiteral("CNY"), 710));
    b.bookId = -1;
    b.extra->curr->baseSymbol = QStringLiteral("CNY");
    b.extra->curr->baseValue = 710;
    return b;
}

} // namespace

class EditorConversionTest : public EditorTest
{
protected:
    // Taps the currency chip and confirms the dialog (USD for an expense; a transfer's accounts
    // give their own): the target, CNY like the base, at `rate` for the amount less the fee or
    // coupon, as the dialog converts it.
    void confirmAt(double rate)
    {
        dialogs.pickedCurrency = QStringLiteral("USD");
        dialogs.answerCurrency = [rate](CurrencyValues &v) {
            v.targetValue
                = Decimal::multiple(Decimal::sub(v.srcValue, std::abs(v.srcFeeOrCoupon)), rate);
            v.baseValue = v.targetValue;
        };
        const int before = dialogs.currencyDialogs;
        model->onCurrencyChipTap();
        ASSERT_EQ(dialogs.currencyDialogs, before + 1);
    }
    void backspace(int times)
    {
        for (int i = 0; i < times; ++i)
            model->keypad().onCellCallback(CalculatePanelState::kIndexBackspace);
    }
    // The fee or coupon input on, `text` typed, the input off again.
    void fee(const char *text)
    {
        model->onFeeChipClick();
        type(text);
        model->onFeeChipClick();
    }
    void coupon(const char *text)
    {
        model->onCouponChipClick();
        type(text);
        model->onCouponChipClick();
    }
};

// Each input that changes the amount after the conversion, in new, edited and copied expenses and
// transfers: the bill stores the amount typed last as the record's source value, the converted
// value at the confirmed rate as the record's target and base values (and, for an expense, as its
// money), and the accounts move by exactly that.
TEST_F(EditorConversionTest, ChangesAfterTheConversionKeepItsRate)
{
    enum Mode { New, Edit, Copy };
    const struct
    {
        const char *name;
        int type;
        Mode mode;
        std::function<void()> steps;
        double money;
        double transfee;
        double sv;
        double tv; // also the base value (CNY)
        std::map<qint64, double> balances; // from 10000 in each account
    } cases[] = {
        { "expense: 100 USD converted, then 1000 typed", Bill::kTypeSpend, New,
            [&] {
                type("100");
                confirmAt(7.1);
                type("0");
            },
            7100, 0, 1000, 7100, { { kCnyId, 2900 } } },
        { "expense: the amount cleared to 0, then typed again", Bill::kTypeSpend, New,
            [&] {
                type("100");
                confirmAt(7.1234);
                backspace(3);
                EXPECT_FALSE(type("s"));
                EXPECT_EQ(toasts.messages().last(), S::current().alert_no_money());
                type("100");
            },
            712.34, 0, 100, 712.34, { { kCnyId, 9287.66 } } },
        { "expense: a coupon typed after the conversion", Bill::kTypeSpend, New,
            [&] {
                type("100");
                confirmAt(7.1);
                coupon("10");
            },
            639, -10, 100, 639, { { kCnyId, 9361 } } },
        { "expense: converted with a coupon, then 1000 typed", Bill::kTypeSpend, New,
            [&] {
                type("100");
                coupon("10");
                confirmAt(7.1);
                type("0");
            },
            7029, -10, 1000, 7029, { { kCnyId, 2971 } } },
        { "transfer: 100 USD converted, then 1000 typed", Bill::kTypeTransfer, New,
            [&] {
                type("100");
                confirmAt(7.1);
                type("0");
            },
            1000, 0, 1000, 7100, { { kUsdId, 9000 }, { kCnyIn, 17100 } } },
        { "transfer: a fee typed after the conversion", Bill::kTypeTransfer, New,
            [&] {
                type("100");
                confirmAt(7.1);
                fee("5");
            },
            95, 5, 100, 674.5, { { kUsdId, 9900 }, { kCnyIn, 10674.5 } } },
        { "transfer: converted with a fee, then 200 typed", Bill::kTypeTransfer, New,
            [&] {
                type("100");
                fee("5");
                confirmAt(7.1);
                backspace(3);
                type("200");
            },
            195, 5, 200, 1384.5, { { kUsdId, 9800 }, { kCnyIn, 11384.5 } } },
        { "edited expense: 100 more typed", Bill::kTypeSpend, Edit, [&] { type("+100"); }, 1420, 0,
            200, 1420, { { kCnyId, 8580 } } },
        { "copied expense: 100 more typed", Bill::kTypeSpend, Copy, [&] { type("+100"); }, 1420, 0,
            200, 1420, { { kCnyId, 7870 } } },
        { "edited transfer: a fee typed", Bill::kTypeTransfer, Edit, [&] { fee("5"); }, 95, 5, 100,
            674.5, { { kUsdId, 9900 }, { kCnyIn, 10674.5 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool isTransfer = c.type == Bill::kTypeTransfer;
        db().exec("DELETE FROM user_bill");
        toasts.clear();
        store({ ledgerAccount(kCnyId, 10000), ledgerAccount(kUsdId, 10000, QStringLiteral("USD")),
            ledgerAccount(kCnyIn, 10000) });
        openLedger();
        BillEditorArgs args { .initType = c.type };
        if (c.mode != New) {
            const Bill stored = isTransfer ? convertedTransfer() : convertedExpense();
            store({ stored });
            if (isTransfer)
                store({ ledgerAccount(kUsdId, 9900, QStringLiteral("USD")),
                    ledgerAccount(kCnyIn, 10710) });
            else
                store({ ledgerAccount(kCnyId, 9290) });
            args.editBill = stored;
            args.isCopy = c.mode == Copy;
        } else if (!isTransfer) {
            args.initAssetId = kCnyId;
        }
        BillEditorModel &m = open(args);
        if (isTransfer) {
            m.onSetAsset(c.type, storedAccount(kUsdId));
            m.inAsset.set(storedAccount(kCnyIn));
        } else {
            m.chooseCategory(0).select(category(7));
        }
        c.steps();
        ASSERT_TRUE(type("s")) << toasts.messages().join(' ').toStdString();

        const QList<Bill> bills = storedBills();
        ASSERT_EQ(bills.size(), c.mode == Copy ? 2 : 1);
        const Bill &b = c.mode == Copy ? (bills[0].id == 10 ? bills[1] : bills[0]) : bills[0];
        EXPECT_DOUBLE_EQ(b.money, c.money);
        ASSERT_TRUE(b.extra && b.extra->curr);
        EXPECT_DOUBLE_EQ(b.extra->transfee, c.transfee);
        const CurrencyExtra &record = *b.extra->curr;
        EXPECT_EQ(record.srcSymbol, "USD");
        EXPECT_DOUBLE_EQ(record.srcValue, c.sv);
        EXPECT_EQ(record.targetSymbol, "CNY");
        EXPECT_DOUBLE_EQ(record.targetValue, c.tv);
        EXPECT_DOUBLE_EQ(record.baseValue, c.tv);
        for (const auto &[id, balance] : c.balances)
            EXPECT_DOUBLE_EQ(balanceOf(id), balance) << "account " << id;
        expectLedgerHolds();
    }
}
