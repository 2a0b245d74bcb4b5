#pragma once

#include <QString>
#include <QtGlobal>

// The bill mark dialog without its view: the two marks of a bill as bits of its flag (1: not
// counted in income and expense totals, 2: not counted in budgets) and the switch of the whole
// feature. The budget mark is offered for every type but income (1), which no budget counts; an
// income's budget bit passes through the dialog unchanged (the entry may still go back to an
// expense) and is dropped when the bill is saved (`appliedBits`).
class BillFlagState
{
public:
    static constexpr qint64 kNotCount = 1;
    static constexpr qint64 kNotBudget = 2;
    // The path of the help page about bill marks on the documentation host.
    static constexpr auto kGuidePath = "/ji-zhang-jie-mian/not_include.html";

    BillFlagState(qint64 bits, int billType);

    qint64 bits() const { return bits_; }
    bool switchOn() const { return switchOn_; }
    bool showsBudgetBox() const { return appliesBudget(billType_); }
    // Whether the budget mark means something for a bill of `billType`: every type but income.
    static bool appliesBudget(int billType) { return billType != 1; }
    // The bits a bill of `billType` is saved with: without the budget bit where it does not
    // apply, so that no income is stored as left out of a budget it was never part of.
    static qint64 appliedBits(qint64 bits, int billType)
    {
        return appliesBudget(billType) ? bits : bits & ~kNotBudget;
    }

    // Flips one bit; nothing while the switch is off.
    void toggleFlag(qint64 bit);
    // The switch's change handler: the switch flips.
    void setSwitch(bool on) { switchOn_ = on; }
    // What the dialog reports when it closes: (feature on, the bits, 0 when off).
    bool resultOn() const { return switchOn_; }
    qint64 resultBits() const { return switchOn_ ? bits_ : 0; }

    // The confirmed switch-off: the user's switch "billflag" is stored as 0 and the server is
    // told {"billflag": false} (not awaited; its answer is not checked). `userId` empty: nobody
    // is signed in, the server is not asked.
    static void updateApiConfig(const QString &userId);
    static QString guideUrl();

private:
    qint64 bits_;
    int billType_;
    bool switchOn_ = true;
};
