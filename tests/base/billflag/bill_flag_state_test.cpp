// The bill mark dialog's rules without its view: the two marks as bits, the budget mark not
// offered for an income (whose budget bit passes through), and the switch of the whole feature.
#include "base/billflag/bill_flag_state.h"
#include "base/records/bill.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct FlagCase
{
    const char *what;
    qint64 bits;
    int type;
    std::initializer_list<qint64> toggles;
    bool switchOn;
    qint64 resultBits;
    bool budgetBox;
};

TEST(BillFlagState, MarksAsBitsByTypeAndSwitch)
{
    const FlagCase cases[] = {
        { "untouched", 3, Bill::kTypeSpend, {}, true, 3, true },
        { "not counted set", 0, Bill::kTypeSpend, { BillFlagState::kNotCount }, true, 1, true },
        { "both flipped twice", 3, Bill::kTypeTransfer,
            { BillFlagState::kNotCount, BillFlagState::kNotBudget, BillFlagState::kNotCount }, true,
            1, true },
        { "income keeps its budget bit", 2, Bill::kTypeIncome, { BillFlagState::kNotCount }, true,
            3, false },
        { "switched off reports no marks", 3, Bill::kTypeSpend, {}, false, 0, true },
    };
    for (const FlagCase &c : cases) {
        BillFlagState state(c.bits, c.type);
        for (const qint64 bit : c.toggles)
            state.toggleFlag(bit);
        state.setSwitch(c.switchOn);
        EXPECT_EQ(state.resultOn(), c.switchOn) << c.what;
        EXPECT_EQ(state.resultBits(), c.resultBits) << c.what;
        EXPECT_EQ(state.showsBudgetBox(), c.budgetBox) << c.what;
    }
}

TEST(BillFlagState, TogglesNothingWhileSwitchedOff)
{
    BillFlagState state(1, Bill::kTypeSpend);
    state.setSwitch(false);
    state.toggleFlag(BillFlagState::kNotBudget);
    state.setSwitch(true);
    EXPECT_EQ(state.bits(), 1);
    EXPECT_EQ(state.resultBits(), 1);
}

} // namespace
