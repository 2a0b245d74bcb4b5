#pragma once

#include <QtGlobal>

#include <array>

// The running sums and counters of one set of bills (a day, a month, a category, a tag, a
// member, a range, a budget): one figure per kind of money movement. Bills never add themselves
// directly; each is first turned into its contribution (`BillStatItem`), whose figures the
// owners of sets add with the operations below.
//
// A plain record of unboxed numbers: it is built for every bill of every list refresh, so the
// add operations are single additions (no rounding); the derived totals round through `Decimal`
// when they are read. The in- and outflow figures ("...In", "...Out", "...Inflow", "...Outflow")
// are those of the account of the list that owns the set and are only filled by range bill
// lists. Conditions "x > 0" and "x >= 0" are false for NaN.
class StatSet
{
public:
    // Money that entered the list's account.
    double incomeIn = 0;
    double baoxiaoIn = 0;
    double refundIn = 0;
    double transferIn = 0; // amount plus coupon
    double creditHuanKuanIn = 0; // amount plus coupon
    double zhaiwuShouKuanIn = 0; // debt collections (type 4)
    double zhaiwuLixiInflow = 0;
    // Income.
    double pureIncome = 0; // income after refunds
    double baoxiaoIncome = 0; // reimbursed beyond the reimbursable amount
    double refundIncome = 0; // refunds beyond the expense they refund
    double refundSpend = 0; // refunds paid back beyond the income they refund
    double zhaiwuDebtIn = 0; // borrowings (type 6)
    double zhaiwuLixiIncome = 0;
    // Money that left the list's account.
    double spendOut = 0;
    double baoxiaoOut = 0;
    double transferOut = 0;
    double transferFeeOut = 0;
    double creditHuanKuanOut = 0;
    double zhaiwuLoanOut = 0; // lendings (type 7)
    double zhaiwuHuanKuanOut = 0; // debt repayments (type 9)
    double zhaiwuLixiOutflow = 0;
    // Spend.
    double pureSpend = 0; // expense after refunds
    double baoxiaoSpend = 0; // part of a reimbursed expense the reimbursement did not cover
    double transferFee = 0; // positive fees
    double zhaiwuLixiSpend = 0;
    // Reimbursable expenses.
    double totalBaoXiao = 0; // after refunds
    double notBaoXiao = 0; // not yet reimbursed, after refunds
    double hasBaoXiao = 0; // already reimbursed
    double baoxiaoWithRefund = 0; // before refunds
    // Movements that are neither income nor spend.
    double transfer = 0;
    qint64 transferCount = 0;
    double creditHuanKuan = 0;
    qint64 creditHuanKuanCount = 0;
    qint64 spendCount = 0;
    qint64 incomeCount = 0;
    qint64 totalBaoXiaoCount = 0;
    qint64 notBaoXiaoCount = 0;
    double coupon = 0; // coupons as positive amounts
    double edBaoxiao = 0; // reimbursement records (type 21)
    double refund = 0; // refund bills (type 20)
    qint64 refundCount = 0;
    // Amounts of flagged bills: both flags, only not-in-budget, only not-counted.
    double totalFlagBoth = 0;
    double totalFlagNotBudget = 0;
    double totalFlagNotCount = 0;
    qint64 imageCount = 0;

    // Derived totals, computed on every call.
    double totalIncome() const;
    double totalSpend() const;
    double jieYu() const; // balance: income less spend
    double totalFlagBudget() const; // |both| + |not in budget|
    double totalFlagCount() const; // |both| + |not counted|

    void addPureSpend(double x)
    {
        pureSpend += x;
        if (x > 0)
            ++spendCount;
    }
    void addSpendOut(double x) { spendOut += x; }
    void addPureIncome(double x)
    {
        if (x > 0) {
            pureIncome += x;
            ++incomeCount;
        }
    }
    void addIncomeIn(double x) { incomeIn += x; }
    void addTotalBaoXiao(double x)
    {
        if (x >= 0) {
            totalBaoXiao += x;
            ++totalBaoXiaoCount;
        }
    }
    void addBaoxiaoSpend(double x)
    {
        if (x > 0) {
            baoxiaoSpend += x;
            ++spendCount;
        }
    }
    void addBaoxiaoIncome(double x)
    {
        if (x > 0) {
            baoxiaoIncome += x;
            ++incomeCount;
        }
    }
    void addBaoxiaoOut(double x) { baoxiaoOut += x; }
    void addBaoxiaoIn(double x) { baoxiaoIn += x; }
    void addBaoxiaoWithRefund(double x) { baoxiaoWithRefund += x; }
    void addEDBaoxiao(double x) { edBaoxiao += x; }
    void addNotBaoXiao(double x)
    {
        if (x >= 0) {
            notBaoXiao += x;
            ++notBaoXiaoCount;
        }
    }
    void addHasBaoXiao(double x) { hasBaoXiao += x; }
    void addTransfer(double x)
    {
        transfer += x;
        if (x > 0)
            ++transferCount;
    }
    void addTransferIn(double x) { transferIn += x; }
    void addTransferOut(double x) { transferOut += x; }
    void addTransferFee(double x)
    {
        transferFee += x;
        if (x > 0)
            ++spendCount;
    }
    void addTransferFeeOut(double x) { transferFeeOut += x; }
    void addCoupon(double x) { coupon += x; }
    void addCreditHuanKuan(double x)
    {
        creditHuanKuan += x;
        if (x > 0)
            ++creditHuanKuanCount;
    }
    void addCreditHuanKuanIn(double x) { creditHuanKuanIn += x; }
    void addCreditHuanKuanOut(double x) { creditHuanKuanOut += x; }
    void addZhaiwuDebtIn(double x) { zhaiwuDebtIn += x; }
    void addZhaiwuHuanKuanOut(double x) { zhaiwuHuanKuanOut += x; }
    void addZhaiwuShouKuanIn(double x) { zhaiwuShouKuanIn += x; }
    void addZhaiwuLoanOut(double x) { zhaiwuLoanOut += x; }
    void addZhaiwuLixiSpend(double x)
    {
        if (x > 0) {
            zhaiwuLixiSpend += x;
            ++spendCount;
        }
    }
    void addZhaiwuLixiIncome(double x)
    {
        if (x > 0) {
            zhaiwuLixiIncome += x;
            ++incomeCount;
        }
    }
    void addZhaiwuLixiInflow(double x) { zhaiwuLixiInflow += x; }
    void addZhaiwuLixiOutflow(double x) { zhaiwuLixiOutflow += x; }
    void addRefund(double x)
    {
        refund += x;
        if (x > 0)
            ++refundCount;
    }
    void addRefundIncome(double x)
    {
        if (x > 0) {
            refundIncome += x;
            ++incomeCount;
        }
    }
    void addRefundSpend(double x)
    {
        if (x > 0) {
            refundSpend += x;
            ++spendCount;
        }
    }
    void addRefundIn(double x) { refundIn += x; }
    void addTotalFlagBoth(double x) { totalFlagBoth += x; }
    void addTotalFlagNotBudget(double x) { totalFlagNotBudget += x; }
    void addTotalFlagNotCount(double x) { totalFlagNotCount += x; }
    void addImageCount(qint64 x) { imageCount += x; }

    // Adds the three flag totals.
    void setFlag(double both, double notBudget, double notCount)
    {
        totalFlagBoth += both;
        totalFlagNotBudget += notBudget;
        totalFlagNotCount += notCount;
    }

    // Adds every figure of `other` through the add operations, so each counter counts one per
    // positive figure merged under its own condition (other's counts are not added).
    void copy(const StatSet &other);
    // Adds what `count` bills of the figures `unit` each, amounts summing to `amount`, add:
    // every amount of `unit` (what a bill of amount 1 adds) times `amount`, every count times
    // `count`.
    void addScaled(const StatSet &unit, double amount, qint64 count)
    {
        for (double StatSet::*field : amountFields()) {
            if (unit.*field != 0)
                this->*field += unit.*field * amount;
        }
        for (qint64 StatSet::*field : countFields())
            this->*field += unit.*field * count;
    }
    // Adds every amount and every count of `other` as they stand (the figures of two sets of
    // bills put together).
    void merge(const StatSet &other)
    {
        for (double StatSet::*field : amountFields())
            this->*field += other.*field;
        for (qint64 StatSet::*field : countFields())
            this->*field += other.*field;
    }

    // Every amount and every count of the set, for code that treats them all alike.
    static constexpr std::array<double StatSet::*, 37> amountFields();
    static constexpr std::array<qint64 StatSet::*, 8> countFields();
};

constexpr std::array<double StatSet::*, 37> StatSet::amountFields()
{
    return { &StatSet::incomeIn, &StatSet::baoxiaoIn, &StatSet::refundIn, &StatSet::transferIn,
        &StatSet::creditHuanKuanIn, &StatSet::zhaiwuShouKuanIn, &StatSet::zhaiwuLixiInflow,
        &StatSet::pureIncome, &StatSet::baoxiaoIncome, &StatSet::refundIncome,
        &StatSet::refundSpend, &StatSet::zhaiwuDebtIn, &StatSet::zhaiwuLixiIncome,
        &StatSet::spendOut, &StatSet::baoxiaoOut, &StatSet::transferOut, &StatSet::transferFeeOut,
        &StatSet::creditHuanKuanOut, &StatSet::zhaiwuLoanOut, &StatSet::zhaiwuHuanKuanOut,
        &StatSet::zhaiwuLixiOutflow, &StatSet::pureSpend, &StatSet::baoxiaoSpend,
        &StatSet::transferFee, &StatSet::zhaiwuLixiSpend, &StatSet::totalBaoXiao,
        &StatSet::notBaoXiao, &StatSet::hasBaoXiao, &StatSet::baoxiaoWithRefund, &StatSet::transfer,
        &StatSet::creditHuanKuan, &StatSet::coupon, &StatSet::edBaoxiao, &StatSet::refund,
        &StatSet::totalFlagBoth, &StatSet::totalFlagNotBudget, &StatSet::totalFlagNotCount };
}

constexpr std::array<qint64 StatSet::*, 8> StatSet::countFields()
{
    return { &StatSet::transferCount, &StatSet::creditHuanKuanCount, &StatSet::spendCount,
        &StatSet::incomeCount, &StatSet::totalBaoXiaoCount, &StatSet::notBaoXiaoCount,
        &StatSet::refundCount, &StatSet::imageCount };
}
