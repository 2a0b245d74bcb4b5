/*
 * Checks which rows the bill money input has for each bill type, how a stored total and signed fee
 * fill them, and how typed texts turn back into an amount and a signed fee. One number carries
 * both extras: positive is a fee, negative a coupon, so a type 2 bill of 250 with -3 fills the
 * coupon row with 3, and confirming a coupon of 10 gives -10. The states are built from the bill
 * type alone and take the texts as arguments, so no dialog is needed. The last test covers the
 * label of the bill flag row and how it takes an answer.
 */
#include "base/cycle/bill_flag_setting_state.h"
#include "base/cycle/bill_money_input_state.h"

#include "support/temp_settings.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

using Texts = BillMoneyInputState::Texts;
using Focus = BillMoneyInputState::Focus;

class BillMoneyInputStateTest : public ::testing::Test
{
protected:
    TempSettings settings;
    // Declared after the settings, so it is set up later and undone first; the expected errors and
    // labels are the English texts.
    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(BillMoneyInputStateTest, RowsAndFillingFollowTheBillType)
{
    struct Case
    {
        int type;
        bool coupon;
        bool fee;
        double total;
        double signedFee;
        Texts texts;
    };
    // Zero gives an empty text, a whole amount no decimals and a fractional one two: 100.5 fills
    // in as 100.50. A signed fee whose row the type lacks is dropped, like the -3 of type 1.
    const std::vector<Case> cases {
        { 1, false, false, 50, -3, { "50", "", "" } },
        { 0, true, false, 100, 2, { "100", "", "" } }, // a fee has no row in an expense
        { 5, true, false, 100.5, -3, { "100.50", "", "3" } },
        { 2, true, true, 250, -3, { "250", "", "3" } },
        { 3, true, true, 0, 1.25, { "", "1.25", "" } },
        { 9, true, false, 0, 0, { "", "", "" } }, // any other type behaves as an expense
    };
    for (const Case &c : cases) {
        const BillMoneyInputState state(c.type);
        EXPECT_EQ(state.showsCoupon(), c.coupon) << c.type;
        EXPECT_EQ(state.showsFee(), c.fee) << c.type;
        EXPECT_EQ(state.showsSubtitle(), c.coupon && c.fee) << c.type;
        EXPECT_EQ(state.initialTexts(c.total, c.signedFee), c.texts) << c.type;
    }
    EXPECT_EQ(BillMoneyInputState::hint(), "0.00");
    // No thousands separator is filled in, though confirm accepts one when typed.
    EXPECT_EQ(BillMoneyInputState::fieldText(12345), "12345");
}

TEST_F(BillMoneyInputStateTest, FeeAndCouponExcludeEachOther)
{
    const BillMoneyInputState transfer(2);
    EXPECT_TRUE(transfer.couponClearsFee("2"));
    EXPECT_TRUE(transfer.feeClearsCoupon(" 0.5 "));
    EXPECT_FALSE(transfer.couponClearsFee("0"));
    EXPECT_FALSE(transfer.couponClearsFee("abc"));
    EXPECT_FALSE(BillMoneyInputState(0).couponClearsFee("2"));

    // Should both hold a value, the coupon wins.
    const auto outcome = transfer.confirm("100", "1", "2");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(outcome.value, (QPair<double, double>(100, -2)));
}

TEST_F(BillMoneyInputStateTest, ConfirmChecksAmountFeeAndCoupon)
{
    struct Case
    {
        int type;
        QString amount, fee, coupon;
        std::optional<QPair<double, double>> value;
        QString error;
        Focus focus;
    };
    using P = QPair<double, double>;
    // A refused row has no value but an error and the field to focus; an accepted one has a value,
    // no error and no focus. The limit is inclusive: a fee or coupon of 10 on an amount of 10
    // passes, 10.01 does not.
    const std::vector<Case> cases {
        { 2, "", "", "", std::nullopt, "Please enter an amount", Focus::Amount },
        { 2, "0", "", "", std::nullopt, "Please enter an amount", Focus::Amount },
        { 2, "10", "10", "", P(10, 10), "", Focus::None },
        { 2, "10", "10.01", "", std::nullopt,
            "Handling fee cannot exceed the total transfer-out amount", Focus::Fee },
        { 0, "10", "", "10", P(10, -10), "", Focus::None },
        { 0, "10", "", "10.01", std::nullopt, "Coupon amount cannot be greater than total amount",
            Focus::Coupon },
        { 0, "10", "5", "", P(10, 0), "", Focus::None }, // no fee row: ignored
        { 1, "50", "5", "5", P(50, 0), "", Focus::None }, // income: the amount alone
        { 3, "1,001.5", "", "", P(1001.5, 0), "", Focus::None },
        // Text that is no amount in these separators is refused, never taken as 0.
        { 0, "1,234.50", "", "2,5", std::nullopt, "Please enter a valid amount", Focus::Coupon },
        { 2, "100", "1,5", "", std::nullopt, "Please enter a valid amount", Focus::Fee },
        { 0, "12,5", "", "", std::nullopt, "Please enter a valid amount", Focus::Amount },
        { 1, "50", "", "x", P(50, 0), "", Focus::None }, // income has no coupon row
    };
    for (const Case &c : cases) {
        const auto outcome = BillMoneyInputState(c.type).confirm(c.amount, c.fee, c.coupon);
        EXPECT_EQ(outcome.value, c.value) << c.type << " " << c.amount.toStdString();
        EXPECT_EQ(outcome.error, c.error) << c.type << " " << c.amount.toStdString();
        EXPECT_EQ(outcome.focus, c.focus) << c.type << " " << c.amount.toStdString();
    }
}

TEST_F(BillMoneyInputStateTest, BillFlagRowLabelsAndAnswers)
{
    EXPECT_EQ(BillFlagSettingState(std::nullopt).label(), "");
    EXPECT_EQ(BillFlagSettingState(0).label(), "");
    EXPECT_EQ(BillFlagSettingState(1).label(), "Exclude from Income & Expense");
    EXPECT_EQ(BillFlagSettingState(2).label(), "Exclude from Budget");
    EXPECT_EQ(BillFlagSettingState(3).label(), "Exclude from I&E & Budget");

    // Starts on 1, so the 3 shown below can only come from the answer.
    BillFlagSettingState row(1);
    row.answer(true, 3);
    EXPECT_EQ(row.shown(), 3);
    row.answer(false, 0); // the feature switched off: the host decides
    EXPECT_EQ(row.shown(), 3);
}
