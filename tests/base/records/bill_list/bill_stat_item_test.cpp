/*
 * Checks how a bill becomes the figures of a StatSet, and how those figures are added, merged and
 * totalled. Small helpers build a Bill and layer refunds, flags, fees or reimbursements on it;
 * check() runs BillStatItem::fromBill2 and compares the result with an Expect. Later tests cover
 * currency conversion, where one currency record gives both the amount and the rate for the fee,
 * and the base currency taken from the settings. The last two work on StatSet and BaseStat
 * directly, without a bill.
 */
#include "base/records/bill.h"
#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/stat/base_stat.h"

#include "support/fake_money_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString kCny = QStringLiteral("CNY");
const QString kUsd = QStringLiteral("USD");

Bill makeBill(int type, double money)
{
    Bill b;
    b.id = 1;
    b.type = type;
    b.money = money;
    b.status = Bill::kStatusSynced;
    return b;
}

Bill refundOf(double money, qint64 id)
{
    Bill r = makeBill(Bill::kTypeRefund, money);
    r.id = id;
    return r;
}

// Gives `b` refunds of the given amounts (entries in "rfds" and the loaded refund bills).
Bill withRefunds(Bill b, std::initializer_list<double> amounts)
{
    // An existing extra is reused because the helpers are nested: a fresh one would wipe what an
    // inner call stored there, such as the refunds under reimbursedNew(). The bill's money stays
    // gross, since the subtraction of refunds is what fromBill2 is tested for.
    BillExtra &e = b.extra ? *b.extra : b.extra.emplace();
    e.rfds.emplace();
    b.refundBills.emplace();
    // Entry and refund bill share an id, counted up from 100, so the two lists describe the same
    // refunds.
    qint64 id = 100;
    for (const double amount : amounts) {
        e.rfds->append({ id, amount });
        b.refundBills->append(refundOf(amount, id));
        ++id;
    }
    return b;
}

Bill withFlag(Bill b, qint64 flag)
{
    b.setFlag(flag);
    return b;
}

Bill withFee(Bill b, double fee)
{
    // The sign picks the figure: 2 ends up as transferFee 2, -3 as coupon 3.
    b.setFeeOrCoupon(fee);
    return b;
}

// A reimbursable expense reimbursed in the new style by records of the given amounts.
Bill reimbursedNew(Bill b, std::initializer_list<double> amounts)
{
    BillExtra &e = b.extra ? *b.extra : b.extra.emplace();
    e.bxs.emplace();
    b.baoxiaoBills.emplace();
    // Starting at 200 keeps these ids apart from the refund ids, which start at 100, when one bill
    // carries both.
    qint64 id = 200;
    for (const double amount : amounts) {
        e.bxs->append({ id, amount });
        Bill record = makeBill(Bill::kTypeBaoxiaoRecord, amount);
        // The increment comes after the entry was appended, so the entry and its record get the
        // same id.
        record.id = id++;
        b.baoxiaoBills->append(record);
    }
    return b;
}

Bill reimbursedOld(Bill b, double amount)
{
    BillExtra &e = b.extra ? *b.extra : b.extra.emplace();
    // Only the mark and one amount are set and no records are added, which is why the table
    // expects hasBaoXiao 0 and baoxiaoSpend 200 here, not 150 and 50.
    e.baoxiaoed = 1;
    e.baoxiaov = amount;
    return b;
}

// The figures a case checks; everything not named must stay 0.
struct Expect
{
    // Designated initialisers must follow declaration order, so moving a field here can stop the
    // case table from compiling: .flagNotCount, for one, has to stand before .incomeCount.
    double pureSpend = 0, pureIncome = 0, refundIncome = 0, refundSpend = 0;
    double totalBaoXiao = 0, baoxiaoWithRefund = 0, notBaoXiao = 0, hasBaoXiao = 0;
    double baoxiaoSpend = 0, baoxiaoIncome = 0;
    double transfer = 0, creditHuanKuan = 0, refund = 0, edBaoxiao = 0;
    double transferFee = 0, coupon = 0;
    double flagBoth = 0, flagNotBudget = 0, flagNotCount = 0;
    qint64 spendCount = 0, incomeCount = 0, notBaoXiaoCount = 0, totalBaoXiaoCount = 0;
    double totalSpend = 0, totalIncome = 0;
};

struct Case
{
    const char *name;
    Bill bill;
    // False asks for the figures of the lists, true for those of a budget; it decides which of the
    // two flags removes the amount.
    bool budgetMode;
    Expect expect;
};

void check(const Case &c)
{
    SCOPED_TRACE(c.name);
    // No wanted currency is passed and the bills in the table have no currency record, so their
    // amounts are taken as they stand.
    const BillStatItem item = BillStatItem::fromBill2(c.bill, c.budgetMode, QString(), kCny);
    const StatSet &s = item.statSet;
    const Expect &e = c.expect;
    EXPECT_EQ(item.type, c.bill.type);
    EXPECT_DOUBLE_EQ(s.pureSpend, e.pureSpend);
    EXPECT_DOUBLE_EQ(s.pureIncome, e.pureIncome);
    EXPECT_DOUBLE_EQ(s.refundIncome, e.refundIncome);
    EXPECT_DOUBLE_EQ(s.refundSpend, e.refundSpend);
    EXPECT_DOUBLE_EQ(s.totalBaoXiao, e.totalBaoXiao);
    EXPECT_DOUBLE_EQ(s.baoxiaoWithRefund, e.baoxiaoWithRefund);
    EXPECT_DOUBLE_EQ(s.notBaoXiao, e.notBaoXiao);
    EXPECT_DOUBLE_EQ(s.hasBaoXiao, e.hasBaoXiao);
    EXPECT_DOUBLE_EQ(s.baoxiaoSpend, e.baoxiaoSpend);
    EXPECT_DOUBLE_EQ(s.baoxiaoIncome, e.baoxiaoIncome);
    EXPECT_DOUBLE_EQ(s.transfer, e.transfer);
    EXPECT_DOUBLE_EQ(s.creditHuanKuan, e.creditHuanKuan);
    EXPECT_DOUBLE_EQ(s.refund, e.refund);
    EXPECT_DOUBLE_EQ(s.edBaoxiao, e.edBaoxiao);
    EXPECT_DOUBLE_EQ(s.transferFee, e.transferFee);
    EXPECT_DOUBLE_EQ(s.coupon, e.coupon);
    EXPECT_DOUBLE_EQ(s.totalFlagBoth, e.flagBoth);
    EXPECT_DOUBLE_EQ(s.totalFlagNotBudget, e.flagNotBudget);
    EXPECT_DOUBLE_EQ(s.totalFlagNotCount, e.flagNotCount);
    EXPECT_EQ(s.spendCount, e.spendCount);
    EXPECT_EQ(s.incomeCount, e.incomeCount);
    EXPECT_EQ(s.notBaoXiaoCount, e.notBaoXiaoCount);
    EXPECT_EQ(s.totalBaoXiaoCount, e.totalBaoXiaoCount);
    // The totals are derived, and the rows show from what: pureSpend, refundSpend, baoxiaoSpend
    // and transferFee make up spend; pureIncome, refundIncome and baoxiaoIncome make up income.
    // Transfers, coupons and amounts still waiting for reimbursement stay out of both.
    EXPECT_DOUBLE_EQ(s.totalSpend(), e.totalSpend);
    EXPECT_DOUBLE_EQ(s.totalIncome(), e.totalIncome);
    // Account flows are only ever filled by the range lists.
    EXPECT_EQ(s.spendOut, 0);
    EXPECT_EQ(s.incomeIn, 0);
    EXPECT_EQ(s.transferIn, 0);
}

} // namespace

// Refunds are subtracted before anything is recorded: 100 less 10 and 20 leaves pureSpend 70. An
// excess changes sides, so 100 refunded with 130 gives refundIncome 30 and one income, and no
// spend. Income mirrors this: 50 refunded with 80 gives refundSpend 30. A bill refunded to exactly
// 0 adds nothing, not even to a flag total.
TEST(BillStatItem, ContributionByTypeRefundsReimbursementFlagsAndFee)
{
    constexpr int kSpend = Bill::kTypeSpend;
    constexpr int kIncome = Bill::kTypeIncome;
    // Until it is reimbursed, such a bill is kept out of spend and shown as notBaoXiao. It is
    // counted even when refunds use it up: 80 refunded with 100 leaves both amounts at 0 with both
    // counts at 1, and the excess 20 becomes refundIncome.
    constexpr int kBx = Bill::kTypeBaoxiao;
    // A flag removes the amount from one mode only: an income of 50 under kFlagNotCount is absent
    // from pureIncome in a list but present in a budget, with flagNotCount 50 either way. With
    // both flags the amount goes to flagBoth alone and the two single totals stay 0. What is
    // recorded is the net amount, 100 - 30 = 70.
    constexpr qint64 kNotCount = BillExtra::kFlagNotCount;
    constexpr qint64 kNotBudget = BillExtra::kFlagNotBudget;

    // In the reimbursable rows totalBaoXiao is net of refunds while baoxiaoWithRefund stays gross:
    // 80 with 30 refunded gives 50 and 80. Once reimbursed, the net amount is set against the
    // records: 200 - 150 leaves baoxiaoSpend 50, 200 - 260 gives baoxiaoIncome 60, and 200 - 50
    // refunded - 100 reimbursed leaves 50 again. kFlagNotCount moves only that remainder, 50, to
    // flagNotCount; totalBaoXiao and hasBaoXiao keep their values.
    const Case cases[] = {
        { "expense", makeBill(kSpend, 100), false,
            { .pureSpend = 100, .spendCount = 1, .totalSpend = 100 } },
        { "expense less refunds", withRefunds(makeBill(kSpend, 100), { 10, 20 }), false,
            { .pureSpend = 70, .spendCount = 1, .totalSpend = 70 } },
        { "refunds beyond the expense", withRefunds(makeBill(kSpend, 100), { 130 }), false,
            { .refundIncome = 30, .incomeCount = 1, .totalIncome = 30 } },
        { "refunded exactly", withRefunds(makeBill(kSpend, 100), { 100 }), false, {} },
        { "refunded exactly, flagged: no flag total",
            withFlag(withRefunds(makeBill(kSpend, 100), { 100 }), kNotCount), false, {} },
        { "interest expense nets refunds too",
            withRefunds(makeBill(Bill::kTypeInterestSpend, 50), { 20 }), false,
            { .pureSpend = 30, .spendCount = 1, .totalSpend = 30 } },
        { "income less refunds", withRefunds(makeBill(kIncome, 50), { 20 }), false,
            { .pureIncome = 30, .incomeCount = 1, .totalIncome = 30 } },
        { "refunds beyond the income", withRefunds(makeBill(kIncome, 50), { 80 }), false,
            { .refundSpend = 30, .spendCount = 1, .totalSpend = 30 } },
        { "interest income", makeBill(Bill::kTypeInterestIncome, 12.5), false,
            { .pureIncome = 12.5, .incomeCount = 1, .totalIncome = 12.5 } },

        // Flags: not counted leaves lists, not in budget leaves budgets; both always recorded.
        { "income not counted", withFlag(makeBill(kIncome, 50), kNotCount), false,
            { .flagNotCount = 50 } },
        { "income not counted, budget mode", withFlag(makeBill(kIncome, 50), kNotCount), true,
            { .pureIncome = 50, .flagNotCount = 50, .incomeCount = 1, .totalIncome = 50 } },
        { "expense not in budget", withFlag(makeBill(kSpend, 40), kNotBudget), false,
            { .pureSpend = 40, .flagNotBudget = 40, .spendCount = 1, .totalSpend = 40 } },
        { "expense not in budget, budget mode", withFlag(makeBill(kSpend, 40), kNotBudget), true,
            { .flagNotBudget = 40 } },
        { "both flags", withFlag(makeBill(kSpend, 40), kNotCount | kNotBudget), false,
            { .flagBoth = 40 } },
        { "both flags, budget mode", withFlag(makeBill(kSpend, 40), kNotCount | kNotBudget), true,
            { .flagBoth = 40 } },
        { "flagged expense records the net amount",
            withFlag(withRefunds(makeBill(kSpend, 100), { 30 }), kNotCount), false,
            { .flagNotCount = 70 } },
        { "uncounted refund excess is not income",
            withFlag(withRefunds(makeBill(kSpend, 100), { 130 }), kNotCount), false, {} },

        // Reimbursable expenses.
        { "not reimbursed", makeBill(kBx, 80), false,
            { .totalBaoXiao = 80,
                .baoxiaoWithRefund = 80,
                .notBaoXiao = 80,
                .notBaoXiaoCount = 1,
                .totalBaoXiaoCount = 1 } },
        { "not reimbursed after refunds", withRefunds(makeBill(kBx, 80), { 30 }), false,
            { .totalBaoXiao = 50,
                .baoxiaoWithRefund = 80,
                .notBaoXiao = 50,
                .notBaoXiaoCount = 1,
                .totalBaoXiaoCount = 1 } },
        { "refunded beyond the reimbursable amount", withRefunds(makeBill(kBx, 80), { 100 }), false,
            { .refundIncome = 20,
                .totalBaoXiao = 0,
                .baoxiaoWithRefund = 80,
                .notBaoXiao = 0,
                .incomeCount = 1,
                .notBaoXiaoCount = 1,
                .totalBaoXiaoCount = 1,
                .totalIncome = 20 } },
        { "reimbursed in part (new style)", reimbursedNew(makeBill(kBx, 200), { 100, 50 }), false,
            { .totalBaoXiao = 200,
                .baoxiaoWithRefund = 200,
                .hasBaoXiao = 150,
                .baoxiaoSpend = 50,
                .spendCount = 1,
                .totalBaoXiaoCount = 1,
                .totalSpend = 50 } },
        { "reimbursed beyond the amount (new style)", reimbursedNew(makeBill(kBx, 200), { 260 }),
            false,
            { .totalBaoXiao = 200,
                .baoxiaoWithRefund = 200,
                .hasBaoXiao = 260,
                .baoxiaoIncome = 60,
                .incomeCount = 1,
                .totalBaoXiaoCount = 1,
                .totalIncome = 60 } },
        { "reimbursed after a refund (new style)",
            reimbursedNew(withRefunds(makeBill(kBx, 200), { 50 }), { 100 }), false,
            { .totalBaoXiao = 150,
                .baoxiaoWithRefund = 200,
                .hasBaoXiao = 100,
                .baoxiaoSpend = 50,
                .spendCount = 1,
                .totalBaoXiaoCount = 1,
                .totalSpend = 50 } },
        { "reimbursed, not counted (new style)",
            withFlag(reimbursedNew(makeBill(kBx, 200), { 150 }), kNotCount), false,
            { .totalBaoXiao = 200,
                .baoxiaoWithRefund = 200,
                .hasBaoXiao = 150,
                .flagNotCount = 50,
                .totalBaoXiaoCount = 1 } },
        // The old style carries no reimbursement records to take in the list's currency: the
        // whole net amount stays the unreimbursed part.
        { "reimbursed (old style)", reimbursedOld(makeBill(kBx, 200), 150), false,
            { .totalBaoXiao = 200,
                .baoxiaoWithRefund = 200,
                .baoxiaoSpend = 200,
                .spendCount = 1,
                .totalBaoXiaoCount = 1,
                .totalSpend = 200 } },

        // Movements outside income and spend: counted whatever the flags; the fee is spend.
        { "transfer with fee", withFee(makeBill(Bill::kTypeTransfer, 500), 2), false,
            { .transfer = 500, .transferFee = 2, .spendCount = 1, .totalSpend = 2 } },
        { "transfer with coupon", withFee(makeBill(Bill::kTypeTransfer, 500), -3), false,
            { .transfer = 500, .coupon = 3 } },
        { "transfer not counted: amount kept, fee dropped",
            withFlag(withFee(makeBill(Bill::kTypeTransfer, 500), 2), kNotCount), false,
            { .transfer = 500 } },
        { "repayment with fee", withFee(makeBill(Bill::kTypeCreditRepay, 300), 1.5), false,
            { .creditHuanKuan = 300, .transferFee = 1.5, .spendCount = 1, .totalSpend = 1.5 } },
        { "expense with coupon", withFee(makeBill(kSpend, 90), -10), false,
            { .pureSpend = 90, .coupon = 10, .spendCount = 1, .totalSpend = 90 } },
        { "refund bill", makeBill(Bill::kTypeRefund, 30), false, { .refund = 30 } },
        { "reimbursement record", makeBill(Bill::kTypeBaoxiaoRecord, 30), false,
            { .edBaoxiao = 30 } },
        { "debt bills add nothing here", withFlag(makeBill(Bill::kTypeDebtBorrow, 30), kNotCount),
            false, {} },
        { "unknown type adds only its fee", withFee(makeBill(42, 30), 4), false,
            { .transferFee = 4, .spendCount = 1, .totalSpend = 4 } },
    };
    // In the fee rows a fee counts as a spend of its own: a transfer of 500 with fee 2 has
    // totalSpend 2 and spendCount 1. A coupon does not lower spend, so 90 with a coupon of 10
    // stays 90. EXPECT failures do not stop the loop, so one run reports each failing row by its
    // name.
    for (const Case &c : cases)
        check(c);
}

TEST(BillStatItem, CountsAndRefundNetting)
{
    const BillStatItem withExcess = BillStatItem::fromBill2(
        withRefunds(makeBill(Bill::kTypeSpend, 100), { 130 }), false, QString(), kCny);
    // The bill is an expense, but only its excess of 30 is left, so it counts as one income and no
    // spend.
    EXPECT_EQ(withExcess.statSet.spendCount, 0);
    EXPECT_EQ(withExcess.statSet.incomeCount, 1);

    // A NaN difference counts as "not above 0": no refund income, no spend.
    Bill nan
        = withRefunds(makeBill(Bill::kTypeSpend, std::numeric_limits<double>::quiet_NaN()), { 10 });
    // Every ordering comparison with NaN is false, so the result depends on how the check is
    // phrased: "above 0" keeps this bill out, while "not at or below 0" would let it in.
    const StatSet s = BillStatItem::fromBill2(nan, false, QString(), kCny).statSet;
    EXPECT_EQ(s.refundIncome, 0);
    EXPECT_EQ(s.spendCount, 0);
    EXPECT_EQ(s.incomeCount, 0);
}

TEST(BillStatItem, AmountsInTheWantedCurrencyWithTheFeeConvertedAlike)
{
    // 100 USD paid from a CNY account (720 CNY); base currency CNY; no base value entered, as
    // the editor stores it when the account is in the base currency.
    Bill spend = withFee(makeBill(Bill::kTypeTransfer, 720), 5);
    // The record holds one payment in two currencies, which also fixes the rate: 720 / 100 = 7.2
    // CNY for 1 USD. The fee has no record of its own and is converted at this rate.
    CurrencyExtra record;
    record.srcSymbol = kUsd;
    record.srcValue = 100;
    record.targetSymbol = kCny;
    record.targetValue = 720;
    spend.setCurrencyExtra(record);

    // In the base currency: amount 720 and the 5 USD fee as 36 CNY, never lost.
    const StatSet base = BillStatItem::fromBill2(spend, false, QString(), kCny).statSet;
    EXPECT_DOUBLE_EQ(base.transfer, 720);
    // The stored fee is in the source currency: 5 * 720 / 100 = 36.
    EXPECT_DOUBLE_EQ(base.transferFee, 36);
    EXPECT_DOUBLE_EQ(base.totalSpend(), 36);

    // In the source currency the fee is taken as stored.
    const StatSet usd = BillStatItem::fromBill2(spend, false, kUsd, kCny).statSet;
    EXPECT_DOUBLE_EQ(usd.transfer, 100);
    EXPECT_DOUBLE_EQ(usd.transferFee, 5);

    // A base value, when entered, is the amount in the base currency (here base is EUR).
    record.baseSymbol = QStringLiteral("EUR");
    record.baseValue = 90;
    spend.setCurrencyExtra(record);
    const StatSet eur
        = BillStatItem::fromBill2(spend, false, QString(), QStringLiteral("EUR")).statSet;
    EXPECT_DOUBLE_EQ(eur.transfer, 90);
    // The rate now comes from the base value: 90 / 100 = 0.9, and 5 * 0.9 = 4.5.
    EXPECT_DOUBLE_EQ(eur.transferFee, 4.5);

    // A coupon converts the same way; refunds are taken in the wanted currency.
    Bill coupon = withFee(makeBill(Bill::kTypeSpend, 720), -1);
    // With the EUR figures removed, the CNY amount comes from the target side again, as in the
    // first part of this test.
    record.baseSymbol.clear();
    record.baseValue = 0;
    coupon.setCurrencyExtra(record);
    // The refund's money, 35, differs from the 36 in its currency record below, so the expected
    // result shows which of the two is used.
    Bill refund = refundOf(35, 300);
    CurrencyExtra refundRecord = record;
    refundRecord.srcValue = 5;
    refundRecord.targetValue = 36;
    refund.setCurrencyExtra(refundRecord);
    // extra is dereferenced without a check, so this relies on the setter calls above having
    // created it.
    coupon.extra->rfds = BillAmountList { { 300, 5 } };
    coupon.refundBills = QList<Bill> { refund };
    const StatSet c = BillStatItem::fromBill2(coupon, false, QString(), kCny).statSet;
    // The coupon of 1 USD at 7.2 is shown as a positive figure.
    EXPECT_DOUBLE_EQ(c.coupon, 7.2);
    // 720 - 36 = 684. Taking the refund's money would give 685, and taking the entry in rfds,
    // which is 5 in the source currency, would give 715.
    EXPECT_DOUBLE_EQ(c.pureSpend, 684);

    // A bill without a currency record takes its money, whatever currency is asked.
    const StatSet plain
        = BillStatItem::fromBill2(withFee(makeBill(Bill::kTypeSpend, 10), 1), false, kUsd, kCny)
              .statSet;
    // Without a record there is no rate, so 10 and the fee of 1 pass through unchanged although
    // USD is asked for and the base is CNY.
    EXPECT_DOUBLE_EQ(plain.pureSpend, 10);
    EXPECT_DOUBLE_EQ(plain.transferFee, 1);
}

TEST(BillStatItem, ImagesAndBaseCurrencyFromSettings)
{
    // fromBill() is given no currency, so the fake settings have to exist and hold the base
    // currency before it is called.
    FakeMoneySettings settings;
    settings.baseCurrency = kUsd;
    Bill b = makeBill(Bill::kTypeSpend, 720);
    b.images = QStringList { "a", "b" };
    CurrencyExtra record;
    record.srcSymbol = kUsd;
    record.srcValue = 100;
    record.targetSymbol = kCny;
    record.targetValue = 720;
    b.setCurrencyExtra(record);
    const BillStatItem item = BillStatItem::fromBill(b);
    // The base is USD, which is the source side of the record, so the figure is 100 although the
    // bill's money is 720.
    EXPECT_DOUBLE_EQ(item.statSet.pureSpend, 100);
    EXPECT_EQ(item.statSet.imageCount, 2);
}

TEST(StatSet, AddOperationsConditionsCopyAndDerivedTotals)
{
    StatSet s;
    s.addPureIncome(-5); // only positive income is added
    s.addPureSpend(-5); // always added, counted only when positive
    s.addTotalBaoXiao(0); // zero counts
    s.addNotBaoXiao(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.pureIncome, 0);
    EXPECT_EQ(s.incomeCount, 0);
    EXPECT_EQ(s.pureSpend, -5);
    EXPECT_EQ(s.spendCount, 0);
    EXPECT_EQ(s.totalBaoXiaoCount, 1);
    // Zero passes the check for counting, as the line for totalBaoXiaoCount shows, but NaN passes
    // no such comparison.
    EXPECT_EQ(s.notBaoXiaoCount, 0);

    StatSet other;
    for (int i = 0; i < 5; ++i)
        other.addPureSpend(20);
    other.addTransfer(7);
    // The arguments are the total for both flags, then not in budget, then not counted. The first
    // belongs to both sums checked below, and its sign is dropped: 3 + 2 = 5 for the budget and 3
    // + 1 = 4 for the count.
    other.setFlag(-3, 2, 1);
    other.addImageCount(4);
    StatSet merged;
    merged.copy(other);
    EXPECT_DOUBLE_EQ(merged.pureSpend, 100);
    // copy() takes the other set's amount in as one addition: five spends of 20 arrive as 100 with
    // a count of 1. Merged counts therefore tell how many sets had spend, not how many bills. The
    // image count is carried over in full.
    EXPECT_EQ(merged.spendCount, 1);
    EXPECT_EQ(merged.transferCount, 1);
    EXPECT_EQ(merged.imageCount, 4);
    EXPECT_DOUBLE_EQ(merged.totalFlagBudget(), 5);
    EXPECT_DOUBLE_EQ(merged.totalFlagCount(), 4);

    StatSet totals;
    totals.addPureIncome(0.1);
    totals.addRefundIncome(0.2);
    totals.addPureSpend(0.1);
    totals.addTransferFee(0.015); // 0.1 + 0.015 rounds to 0.12 at the end, not per figure
    EXPECT_DOUBLE_EQ(totals.totalIncome(), 0.3);
    EXPECT_DOUBLE_EQ(totals.totalSpend(), 0.12);
    // The difference is taken between the rounded totals, 0.3 - 0.12 = 0.18; the unrounded figures
    // would give 0.185.
    EXPECT_DOUBLE_EQ(totals.jieYu(), 0.18);
}

// Without an argument getValue() answers with spend and falls back to income when there is no
// spend: 40 at first, then 10 once a spend of 10 is added. Type 0 asks for spend and type 1 for
// income, without a fallback, so type 0 gives 0 while only income is present.
TEST(BaseStat, GetValueByBillType)
{
    BaseStat stat;
    stat.statSet.addPureIncome(40);
    EXPECT_DOUBLE_EQ(stat.getValue(), 40);
    EXPECT_DOUBLE_EQ(stat.getValue(0), 0);
    stat.statSet.addPureSpend(10);
    EXPECT_DOUBLE_EQ(stat.getValue(), 10);
    EXPECT_DOUBLE_EQ(stat.getValue(1), 40);
}
