/*
 * Turns the totals of a bill list into title and value pairs for its summary card. The overload
 * taking a list counts its bills by type and passes the result to the overload taking totals, so
 * both build their figures in one place. Amounts come from the totals alone; the counts go into
 * titles, and the overall count decides whether there are figures at all.
 */
#include "base/bill/bill_list_summary.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/money/money_text.h"

#include <QHash>

QList<BillSummaryFigure> billListSummaryFigures(
    const AbsRangeBillList *list, bool showCounts, const QString &currencySign)
{
    if (!list || list->bills().isEmpty())
        return {};
    QHash<int, qint64> counts;
    // A type met for the first time starts at 0 in the hash, so types without bills have no entry
    // and later read as 0.
    for (const Bill &bill : list->bills())
        ++counts[bill.type];
    return billListSummaryFigures(
        list->totalStat(), counts, list->bills().size(), showCounts, currencySign);
}

QList<BillSummaryFigure> billListSummaryFigures(const StatSet &t, const QHash<int, qint64> &counts,
    qint64 count, bool showCounts, const QString &currencySign)
{
    if (count <= 0)
        return {};
    // A count of 0 leaves the title bare, so "(0)" does not appear even with `showCounts`.
    const auto title = [&](const QString &text, qint64 n) {
        return showCounts && n >= 1 ? withParentheses(text, QString::number(n)) : text;
    };
    const auto money
        = [&currencySign](double value) { return formatMoney(value, -1, currencySign); };
    const S &s = S::current();
    QList<BillSummaryFigure> figures {
        { title(s.spend(), counts.value(Bill::kTypeSpend)), money(t.totalSpend()) },
        { title(s.income(), counts.value(Bill::kTypeIncome)), money(t.totalIncome()) },
        { s.balance(), money(t.jieYu()) },
    };
    // The order of these calls is the order on the card. Zero and negative values add nothing.
    const auto add = [&figures, &money](double value, const QString &text) {
        if (value > 0)
            figures.append({ text, money(value) });
    };
    // Two types share this figure, so both amounts and counts are summed: 2 transfers and 1
    // repayment give "(3)".
    add(t.transfer + t.creditHuanKuan,
        title(s.tranfser_or_credit_huankuan(),
            counts.value(Bill::kTypeTransfer) + counts.value(Bill::kTypeCreditRepay)));
    add(t.totalBaoXiao, title(s.baoxiao(), counts.value(Bill::kTypeBaoxiao)));
    add(t.baoxiaoIncome, s.baoxiao_income());
    add(t.baoxiaoSpend, s.baoxiao_spend());
    add(t.refund, title(s.refund(), counts.value(Bill::kTypeRefund)));
    add(t.refundIncome, s.refund_income_title());
    add(t.refundSpend, s.refund_spend_title());
    add(t.transferFee, s.fee());
    add(t.coupon, s.coupon());
    add(t.totalFlagCount(), s.bill_flag_not_count_short());
    add(t.totalFlagBudget(), s.bill_flag_not_budget_short());
    // Appended directly because the value is a plain number, which `add` would format as money.
    if (t.imageCount > 0)
        figures.append({ s.image(), QString::number(t.imageCount) + s.bill_image_count_suffix() });
    return figures;
}

QString billListCountText(const AbsRangeBillList &list)
{
    // The cast selects the overload for a number, which writes the text.
    return billListCountText(qint64(list.bills().size()));
}

QString billListCountText(qint64 count)
{
    const S &s = S::current();
    return s.common_gong2() + QString::number(count)
        + countUnit(count, s.common_bi(), s.common_bi_one()) + QLatin1Char(' ');
}
