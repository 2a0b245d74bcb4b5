/*
 * Turns a computed statistics result into the texts, cells and layout of the overview grid.
 * `cells` is the centre: it takes each cell's figure from the total or the average group, asks the
 * tip functions for their text, and lets an empty tip make the cell inert. `getValue` words the
 * amounts throughout, so cells and tips read alike. `gridShape` and `shownCount` need just the
 * number of cells, and `shareVisibleYear` depends only on the period and the date.
 */
#include "base/statistics/stat_top_items.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

namespace stat_top_items {

namespace {

QString topItemsLine(const QString &label, double value, const QString &code)
{
    return label + S::current().common_colon() + getValue(value, code);
}

} // namespace

QString getValue(double value, const QString &currencyCode)
{
    const QString sign = CurrencySigns::getCurrencySign(currencyCode);
    return formatMoney(value, -1, sign);
}

// The total and the pure spend always lead, and a line follows for each positive extra. With a
// transfer fee of 5 and no other extra, the tip has three lines: total, pure, fee.
QString expenseTip(const StatSet &t, const QString &code)
{
    // With no extra there is nothing to break down, and the empty text is what makes `cells` give
    // the expense cell no tap.
    if (!(t.baoxiaoSpend > 0 || t.transferFee > 0 || t.zhaiwuLixiSpend > 0 || t.refundSpend > 0))
        return {};
    const S &s = S::current();
    QStringList lines { topItemsLine(s.total_spend(), t.totalSpend(), code),
        topItemsLine(s.total_pure_spend(), t.pureSpend, code) };
    if (t.transferFee > 0)
        lines << topItemsLine(s.fee(), t.transferFee, code);
    if (t.baoxiaoSpend > 0)
        lines << topItemsLine(s.baoxiao_spend(), t.baoxiaoSpend, code);
    if (t.refundSpend > 0)
        lines << topItemsLine(s.refund_spend_title(), t.refundSpend, code);
    if (t.zhaiwuLixiSpend > 0)
        lines << topItemsLine(s.zhaiwu_lixi_outcome(), t.zhaiwuLixiSpend, code);
    return lines.join(QLatin1Char('\n'));
}

// Built like `expenseTip`, but from three extras, as income has no fee line.
QString incomeTip(const StatSet &t, const QString &code)
{
    if (!(t.baoxiaoIncome > 0 || t.refundIncome > 0 || t.zhaiwuLixiIncome > 0))
        return {};
    const S &s = S::current();
    QStringList lines { topItemsLine(s.total_income(), t.totalIncome(), code),
        topItemsLine(s.total_pure_income(), t.pureIncome, code) };
    if (t.baoxiaoIncome > 0)
        lines << topItemsLine(s.baoxiao_income(), t.baoxiaoIncome, code);
    if (t.refundIncome > 0)
        lines << topItemsLine(s.refund_income_title(), t.refundIncome, code);
    if (t.zhaiwuLixiIncome > 0)
        lines << topItemsLine(s.zhaiwu_lixi_income(), t.zhaiwuLixiIncome, code);
    return lines.join(QLatin1Char('\n'));
}

// Never empty, unlike the other tips, which is why `cells` gives the balance cell `Tap::Tip`
// without a check. The last line spells out income - spend = balance, with the balance read from
// the set by `jieYu`, not subtracted here.
QString balanceTip(const StatSet &t, const QString &code)
{
    const S &s = S::current();
    return QStringList { topItemsLine(s.total_income(), t.totalIncome(), code),
        topItemsLine(s.total_spend(), t.totalSpend(), code),
        s.balance() + s.common_colon() + getValue(t.totalIncome(), code) + QStringLiteral(" - ")
            + getValue(t.totalSpend(), code) + QStringLiteral(" = ") + getValue(t.jieYu(), code) }
        .join(QLatin1Char('\n'));
}

// The group's runtime type picks the title; a group of any other type gets an empty one.
QString averageTitle(const TimeGroupStat &group)
{
    const S &s = S::current();
    if (dynamic_cast<const YearStat *>(&group))
        return s.stat_year_average_spend();
    if (dynamic_cast<const MonthStat *>(&group))
        return s.stat_month_average_spend();
    if (dynamic_cast<const DayStat *>(&group))
        return s.stat_daily_average_spend();
    return {};
}

// The count's label comes from the result's time groups, while the title comes from the type of
// the average itself. The finest grouping wins: a result with both days and months is labelled as
// a day count. Without an average, or without any of the three groupings, the tip is empty.
QString averageTip(const TimeRangeStatistics &result, const QString &code)
{
    const std::shared_ptr<TimeGroupStat> average = result.getAverageSpend();
    if (!average)
        return {};
    const S &s = S::current();
    QString period;
    if (result.hasTimeGroupOfDay())
        period = s.day_count();
    else if (result.hasTimeGroupOfMonth())
        period = s.month_count();
    else if (result.hasTimeGroupOfYear())
        period = s.year_count();
    else
        return {};
    return QStringList { period + s.common_colon() + QString::number(average->periodCount),
        topItemsLine(s.total_spend(), result.totalStat.totalSpend(), code),
        topItemsLine(averageTitle(*average), average->statSet.totalSpend(), code) }
        .join(QLatin1Char('\n'));
}

QList<Cell> cells(const TimeRangeStatistics &result, const QString &code)
{
    const S &s = S::current();
    const StatSet &t = result.totalStat;
    QList<Cell> out;
    const auto tip = [](const QString &text) { return text.isEmpty() ? Tap::None : Tap::Tip; };

    QString text = expenseTip(t, code);
    out.append({ .label = s.spend(),
        .value = getValue(t.totalSpend(), code),
        .tap = tip(text),
        .tip = text });
    text = incomeTip(t, code);
    out.append({ .label = s.income(),
        .value = getValue(t.totalIncome(), code),
        .tap = tip(text),
        .tip = text });
    out.append({ .label = s.balance(),
        .value = getValue(t.jieYu(), code),
        .tap = Tap::Tip,
        .tip = balanceTip(t, code) });
    // No average means no cell at all; an average whose tip is empty still gets its cell, without
    // a tap.
    if (const std::shared_ptr<TimeGroupStat> average = result.getAverageSpend()) {
        text = averageTip(result, code);
        out.append({ .label = averageTitle(*average),
            .value = getValue(average->statSet.totalSpend(), code),
            .tap = tip(text),
            .tip = text });
    }
    // Appends a cell that opens a list or page instead of a tip, or does nothing when `shown` is
    // false. The defaults -1 and 0 match those of `Cell`, so a call names a bill type or an
    // argument only where its tap needs one.
    const auto sheet = [&](bool shown, const QString &label, double value, Tap tap,
                           const QString &title, int billType = -1, int argument = 0) {
        if (shown)
            out.append({ .label = label,
                .value = getValue(value, code),
                .tap = tap,
                .sheetTitle = title,
                .billType = billType,
                .argument = argument });
    };
    sheet(t.transfer > 0, s.tranfser(), t.transfer, Tap::TypeSheet, s.tranfser(),
        Bill::kTypeTransfer);
    // Titled like the cell ("Repayment"), not like the transfer list.
    sheet(t.creditHuanKuan > 0, s.credit_huankuan(), t.creditHuanKuan, Tap::TypeSheet,
        s.credit_huankuan(), Bill::kTypeCreditRepay);
    // The total opens the reimbursement page with argument 0, the income and spend differences
    // below with 1.
    sheet(t.totalBaoXiao > 0, s.baoxiao(), t.totalBaoXiao, Tap::BxManage, {}, -1, 0);
    sheet(t.baoxiaoIncome > 0, s.baoxiao_income(), t.baoxiaoIncome, Tap::BxManage, {}, -1, 1);
    sheet(t.baoxiaoSpend > 0, s.baoxiao_spend(), t.baoxiaoSpend, Tap::BxManage, {}, -1, 1);
    sheet(t.transferFee > 0, s.fee(), t.transferFee, Tap::FeeSheet, s.stat_fee_bills_title());
    sheet(t.coupon > 0, s.coupon_short(), t.coupon, Tap::CouponSheet, s.stat_coupon_bills_title());
    sheet(t.refund > 0, s.refund_title(), t.refund, Tap::TypeSheet, s.refund_title_records(),
        Bill::kTypeRefund);
    sheet(t.refundIncome > 0, s.refund_income_title(), t.refundIncome, Tap::RefundDiffSheet,
        s.refund_income_title());
    sheet(t.refundSpend > 0, s.refund_spend_title(), t.refundSpend, Tap::RefundDiffSheet,
        s.refund_spend_title());
    // Tested against 0, not for being positive, so a negative flagged total still gets its cell,
    // unlike the amounts above.
    sheet(t.totalFlagCount() != 0, s.bill_flag_not_count_short(), t.totalFlagCount(),
        Tap::FlagSheet, s.bill_flag_not_count_short(), -1, 0);
    sheet(t.totalFlagBudget() != 0, s.bill_flag_not_budget_short(), t.totalFlagBudget(),
        Tap::FlagSheet, s.bill_flag_not_budget_short(), -1, 1);
    // A plain number of images, so it bypasses `getValue` and carries no currency sign; the
    // default `Tap::None` leaves it inert.
    if (t.imageCount > 0)
        out.append({ .label = s.image(), .value = QString::number(t.imageCount) });
    return out;
}

GridShape gridShape(QSizeF window, qsizetype cellCount)
{
    // Tablets are decided first and are the only case where the cell count matters: 4 cells give 2
    // columns at ratio 3, while 5 give 4 columns, at 2.5 in landscape or 1.5 otherwise.
    if (Responsive::isTablet(window)) {
        if (cellCount <= 4)
            return { 2, 3 };
        return { 4, Responsive::isLandscape(window) ? 2.5 : 1.5 };
    }
    return { Responsive::isDesktop(window) ? 4 : 2, 3 };
}

qsizetype shownCount(qsizetype cellCount, bool collapsed)
{
    return collapsed ? std::min<qsizetype>(cellCount, 4) : cellCount;
}

int shareVisibleYear(const DateFilter &period, const QDate &today)
{
    if (period.kind() != DateFilter::Kind::Year)
        return -1;
    const int year = period.year();
    // Refuses future years before the month rules, so the December branch below need not compare
    // years again.
    if (year > today.year())
        return -1;
    // On 10 January 2025 the period 2024 gives 2024 and 2025 gives -1. On 25 December 2024 the
    // period 2024 gives 2024; a day earlier it gives -1.
    if (today.month() == 1)
        return year < today.year() ? year : -1;
    if (today.month() == 12 && today.day() >= 25)
        return year;
    return -1;
}

} // namespace stat_top_items
