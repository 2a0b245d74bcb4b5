/*
 * Builds the points and value axis of the yearly bar chart, and keeps the chosen chart mode.
 * `buildYearChart` walks the series once, collecting a group per year and the extremes of the
 * values, then turns the groups round and derives the axis from the extremes. The mode functions
 * stand apart: `chartMode` reads the stored choice with `defaultChartMode` as its fallback, and
 * `saveChartMode` writes the same key.
 */
#include "base/statistics/year_chart_builder.h"

#include "base/kv/kv.h"
#include "base/records/bill.h"
#include "base/utils/decimal.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

const QString kChartModeKey = QStringLiteral("stat_chart_mode");

} // namespace

YearChartData buildYearChart(
    const std::optional<QList<std::shared_ptr<TimeGroupStat>>> &series, int kind)
{
    YearChartData chart;
    chart.kind = kind;
    if (!series || series->isEmpty())
        return chart;
    // Both extremes start at 0, so the zero line stays in the scale even when every balance is
    // negative.
    double max = 0;
    double min = 0;
    auto count = [&](double value) {
        max = std::max(max, value);
        min = std::min(min, value);
    };
    for (const std::shared_ptr<TimeGroupStat> &entry : *series) {
        // A null entry or one of another type fails the cast and is skipped as well.
        const auto *year = dynamic_cast<const YearStat *>(entry.get());
        if (!year || year->isAverage)
            continue;
        const double x = double(year->year);
        const double spend = year->statSet.totalSpend();
        const double income = year->statSet.totalIncome();
        QList<QPointF> points;
        switch (kind) {
        case chart_kind::kExpense:
            points << QPointF(x, spend);
            count(spend);
            break;
        case chart_kind::kIncome:
            points << QPointF(x, income);
            count(income);
            break;
        case chart_kind::kBoth:
            points << QPointF(x, spend) << QPointF(x, income);
            count(spend);
            count(income);
            break;
        case chart_kind::kBalance: {
            const double balance = Decimal::sub(income, spend);
            points << QPointF(x, balance);
            count(balance);
            break;
        }
        default:
            // Continues the loop over the years, so an unknown kind appends no empty group.
            continue;
        }
        chart.groups.append(points);
    }
    std::reverse(chart.groups.begin(), chart.groups.end());
    if (kind == chart_kind::kBalance) {
        chart.headroom = 0;
        chart.top = max;
    } else {
        // A maximum of 1990 gives 99 and a top of 2089; below 20 the headroom is 0.
        chart.headroom = int(std::trunc(max / 20));
        chart.top = Decimal::add(chart.headroom, max);
    }
    chart.bottom = min;
    chart.gridInterval = (chart.top - chart.bottom) / 5;
    switch (kind) {
    case chart_kind::kBalance:
        chart.seriesBillTypes = { Bill::kTypeBaoxiao };
        break;
    case chart_kind::kExpense:
        chart.seriesBillTypes = { Bill::kTypeSpend };
        break;
    case chart_kind::kIncome:
        chart.seriesBillTypes = { Bill::kTypeIncome };
        break;
    case chart_kind::kBoth:
        // Same order as the points of each group: spend, then income.
        chart.seriesBillTypes = { Bill::kTypeSpend, Bill::kTypeIncome };
        break;
    default:
        break;
    }
    return chart;
}

int defaultChartMode(const std::optional<User> &user, bool hasToken)
{
    if (!user || !hasToken)
        return 1;
    const qint64 cutoff = QDateTime(QDate(2022, 12, 12), QTime(0, 0)).toSecsSinceEpoch();
    // A user without a registration time counts as 0, before the cutoff, and gets lines.
    return user->time.value_or(0) > cutoff ? 1 : 0;
}

int chartMode(const std::optional<User> &user, bool hasToken)
{
    return int(KV::getSysInt(kChartModeKey, defaultChartMode(user, hasToken)));
}

void saveChartMode(int mode)
{
    KV::saveSysInt(kChartModeKey, mode);
}
