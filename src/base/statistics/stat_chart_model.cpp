/*
 * Turns grouped bill statistics into plain chart models: x positions, one row of values for each
 * position, titles, bottom labels and a value scale. Three builders cover days, months and years;
 * the first two index the series entries by date or month, walk a fixed run of positions and use
 * an empty StatSet where no entry matches. Values, bill types and tooltip lines are matched by
 * series index, so expense has to come before income wherever both are drawn. The scale's headroom
 * and top value, set while building, are read again when rods are styled for touch.
 */
#include "base/statistics/stat_chart_model.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/records/book_config.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_text.h"

#include <QDateTime>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

using ChartSeries = std::optional<QList<std::shared_ptr<TimeGroupStat>>>;

// The values a kind draws of one entry: one, or expense then income for kind -1.
QList<double> chartKindValues(const StatSet &set, int kind)
{
    switch (kind) {
    case chart_kind::kExpense:
        return { set.totalSpend() };
    case chart_kind::kIncome:
        return { set.totalIncome() };
    case chart_kind::kBalance:
        return { Decimal::sub(set.totalIncome(), set.totalSpend()) };
    case chart_kind::kBoth:
        return { set.totalSpend(), set.totalIncome() };
    default:
        return {};
    }
}

// Runs parallel to chartKindValues: entry j here is the bill type of value j there, and rods()
// pairs them by that index. Changing the order or length of one list means changing the other.
QList<int> chartKindBillTypes(int kind)
{
    switch (kind) {
    case chart_kind::kExpense:
        return { Bill::kTypeSpend };
    case chart_kind::kIncome:
        return { Bill::kTypeIncome };
    case chart_kind::kBalance:
        return { Bill::kTypeBaoxiao };
    case chart_kind::kBoth:
        return { Bill::kTypeSpend, Bill::kTypeIncome };
    default:
        return {};
    }
}

// The extremes over every entry (the average included), starting from 0 both ways; lines of
// days only raise the maximum.
std::pair<double, double> chartSeriesExtremes(const ChartSeries &series, int kind, bool raiseOnly)
{
    double min = 0;
    double max = 0;
    if (series) {
        for (const std::shared_ptr<TimeGroupStat> &entry : *series) {
            for (const double value : chartKindValues(entry->statSet, kind)) {
                max = std::max(max, value);
                if (!raiseOnly)
                    min = std::min(min, value);
            }
        }
    }
    return { min, max };
}

QString chartKindLine(const QString &label, double amount)
{
    return label + u' ' + formatMoney(amount);
}

// The meaning of x depends on the family: epoch seconds for days, a month number from 1 to 12 for
// months, the year itself for years. Only the month families use filterYear.
QString chartPeriodTitle(ChartFamily family, double x, int filterYear)
{
    switch (family) {
    case ChartFamily::DayBar:
    case ChartFamily::DayLine:
        return time2Date(qint64(x));
    case ChartFamily::MonthBar:
    case ChartFamily::MonthLine:
        return DateTimeExtension::formattedMonth(QDate(filterYear, int(x), 1));
    case ChartFamily::YearBar:
        return DateTimeExtension::formattedYear(QDate(int(x), 1, 1));
    }
    return QString();
}

QString chartTwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// Day bars, and month or year bars of kinds other than balance, get a twentieth of the maximum,
// cut to a whole number, as headroom. A maximum of 250 gives headroom 12, top 262 and, from a
// minimum of 0, an interval of 52.4. Below 20 the headroom is 0. If all values are 0 the interval
// is 0 too, and leftAxisLabels then returns no labels.
ChartScale chartScale(double minValue, double maxValue, ChartFamily family, int kind)
{
    ChartScale scale;
    scale.minValue = minValue;
    scale.maxValue = maxValue;
    scale.topValue = maxValue;
    switch (family) {
    case ChartFamily::DayBar:
    case ChartFamily::MonthBar:
    case ChartFamily::YearBar:
        if (family == ChartFamily::DayBar || kind != chart_kind::kBalance) {
            scale.headroom = int(std::trunc(maxValue / 20));
            scale.topValue = Decimal::add(maxValue, scale.headroom);
        }
        scale.interval = (scale.topValue - minValue) / 5;
        break;
    case ChartFamily::DayLine:
        scale.interval = (maxValue - minValue) / 5;
        break;
    case ChartFamily::MonthLine:
        scale.interval = (maxValue - minValue) / 4;
        break;
    }
    return scale;
}

// The unit is picked from the magnitude, and the sign is put back at the end. A fraction is
// dropped only when all its digits are zero: with two decimals 2000 gives "2K", while 1500 gives
// "1.50K".
QString chartAxisLabel(double value, int decimals)
{
    const double magnitude = std::fabs(value);
    double shown = magnitude;
    QString suffix;
    if (magnitude >= 1e9) {
        shown = magnitude / 1e9;
        suffix = QStringLiteral("B");
    } else if (magnitude >= 1e6) {
        shown = magnitude / 1e6;
        suffix = QStringLiteral("M");
    } else if (magnitude >= 1e3) {
        shown = magnitude / 1e3;
        suffix = QStringLiteral("K");
    }
    // The zero fraction has to be cut before the sign is decided: -0.004 with two decimals becomes
    // "0.00", then "0", and so gets no minus.
    QString text = QString::number(shown, 'f', decimals);
    if (decimals > 0 && text.endsWith(u'.' + QString(decimals, u'0')))
        text.chop(decimals + 1);
    // A value that rounds to zero carries no sign.
    if (value < 0 && text != QLatin1String("0"))
        text.prepend(u'-');
    return text + suffix;
}

// Labels sit on multiples of the interval inside the range. From -30 to 100 by 26 the first is
// ceil(-1.15) * 26 = -26, followed by 0, 26, 52 and 78.
QList<std::pair<double, QString>> leftAxisLabels(double from, double to, double interval)
{
    QList<std::pair<double, QString>> labels;
    // Written as a negation so that a NaN interval is refused along with zero and negative ones.
    if (!(interval > 0))
        return labels;
    // Anchored at 0 like the grid, so 0 is always a label position when it is in range.
    const double first = std::ceil(from / interval - 1e-9) * interval;
    // Each value is computed from the first rather than added up, so rounding errors do not pile
    // up. The small tolerance keeps a label that lands on the upper end, and the limit on i ends
    // the loop after at most 1001 labels.
    for (int i = 0;; ++i) {
        const double value = first + i * interval;
        if (value > to + interval * 1e-9 || i > 1000)
            break;
        // A result within rounding distance of zero is stored as exactly 0 with an empty text. The
        // repeat check and the relabelling below both skip that empty text.
        const bool zero = std::fabs(value) < interval * 1e-9;
        labels.append({ zero ? 0.0 : value, zero ? QString() : chartAxisLabel(value) });
    }
    // Cents are the finest step of an amount: two decimals tell neighbours a cent or more apart
    // apart; a range of a few cents steps by less, and gets a third decimal.
    const auto repeats = [&labels] {
        for (qsizetype i = 1; i < labels.size(); ++i) {
            if (!labels[i].second.isEmpty() && labels[i].second == labels[i - 1].second)
                return true;
        }
        return false;
    };
    // All labels are rewritten together so the axis keeps one precision, and the loop stops as
    // soon as neighbours differ. 1210 and 1220 are both "1.2K" with one decimal but "1.21K" and
    // "1.22K" with two.
    for (int decimals = 2; decimals <= 3 && repeats(); ++decimals) {
        for (auto &[value, text] : labels) {
            if (!text.isEmpty())
                text = chartAxisLabel(value, decimals);
        }
    }
    return labels;
}

// A touched rod grows by the headroom only while it stays strictly below the top. With headroom 12
// and top 262, a rod of 100 rises to 112, but one of 250 would reach 262 exactly, so it keeps its
// height and only darkens.
RodLook rodLook(double value, bool touched, int headroom, double topValue, int billType)
{
    RodLook look;
    look.billType = billType;
    look.height = value;
    if (touched) {
        look.darker = true;
        const double raised = Decimal::add(value, headroom);
        if (raised < topValue)
            look.height = raised;
    } else {
        look.faint = value == 0;
    }
    return look;
}

bool StatChartModel::isBar() const
{
    return family == ChartFamily::DayBar || family == ChartFamily::MonthBar
        || family == ChartFamily::YearBar;
}

// A touchedIndex that matches no group, such as -1, leaves the rods untouched. A value without a
// matching series type gets bill type -1.
QList<RodLook> StatChartModel::rods(int group, int touchedIndex) const
{
    QList<RodLook> looks;
    if (group < 0 || group >= values.size())
        return looks;
    const QList<double> &row = values.at(group);
    for (int j = 0; j < row.size(); ++j)
        looks.append(rodLook(row.at(j), group == touchedIndex, scale.headroom, scale.topValue,
            seriesBillTypes.value(j, -1)));
    return looks;
}

// The first line is the position's title, followed by the amounts in series order; a missing value
// reads as 0. When both series are drawn, the balance is worked out from the row as income minus
// expense, except for day bars, which leave it out.
QString StatChartModel::tooltip(int group) const
{
    if (group < 0 || group >= values.size())
        return QString();
    const S &s = S::current();
    const QList<double> &row = values.at(group);
    QStringList lines { positionTitles.value(group) };
    switch (kind) {
    case chart_kind::kExpense:
        lines << chartKindLine(s.spend(), row.value(0));
        break;
    case chart_kind::kIncome:
        lines << chartKindLine(s.income(), row.value(0));
        break;
    case chart_kind::kBalance:
        lines << chartKindLine(s.balance(), row.value(0));
        break;
    case chart_kind::kBoth:
        lines << chartKindLine(s.spend(), row.value(0)) << chartKindLine(s.income(), row.value(1));
        if (family != ChartFamily::DayBar)
            lines << chartKindLine(s.balance(), Decimal::sub(row.value(1), row.value(0)));
        break;
    default:
        break;
    }
    return lines.join(u'\n');
}

QString StatChartModel::lineTooltip(int group, const QList<int> &touchedSeries) const
{
    if (touchedSeries.isEmpty())
        return QString();
    // Every touched point of a position carries the same values; the group's row is read by
    // series, so an income point reported first still yields expense first.
    return tooltip(group);
}

StatChartModel buildDayChartModel(const DateFilter &filter, const BookConfig *config,
    const ChartSeries &series, int kind, bool bars)
{
    StatChartModel chart;
    chart.family = bars ? ChartFamily::DayBar : ChartFamily::DayLine;
    chart.kind = kind;
    // A line chart without entries stays empty, carrying just its family and kind. Bars go on and
    // still get a position for each day of the period.
    if (!bars && (!series || series->isEmpty()))
        return chart;
    chart.seriesBillTypes = chartKindBillTypes(kind);
    // Day keys are local calendar days; the average entry (time -1) matches no day of a period.
    QHash<QDate, const StatSet *> byDay;
    if (series) {
        for (const std::shared_ptr<TimeGroupStat> &entry : *series) {
            const auto *day = dynamic_cast<const DayStat *>(entry.get());
            if (!day || day->isAverage || day->time < 0)
                continue;
            // Matching by calendar date lets an entry's time fall anywhere within its day. If two
            // entries share a day, the first one is kept.
            const QDate date = localDate(day->time);
            if (!byDay.contains(date))
                byDay.insert(date, &day->statSet);
        }
    }
    const auto [min, max] = chartSeriesExtremes(series, kind, !bars);
    chart.scale = chartScale(min, max, chart.family, kind);

    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(filter, config);
    const QDate first = localDate(start);
    const QDate last = localDate(end);
    const bool monthFilter = filter.year() > 0 && filter.month() > 0;
    const bool range = filter.start() && filter.end();
    const StatSet none;
    // Stepping by calendar date rather than by 86400 seconds keeps days aligned across
    // daylight-saving changes. Both ends are included, and an invalid first date gives no
    // positions.
    for (QDate date = first; date.isValid() && date <= last; date = date.addDays(1)) {
        const double x = double(QDateTime(date, QTime(0, 0)).toSecsSinceEpoch());
        chart.positions.append(x);
        chart.values.append(chartKindValues(*byDay.value(date, &none), kind));
        chart.positionTitles.append(chartPeriodTitle(chart.family, x, filter.year()));
        // With an explicit start and end, bottomLabels stays empty and does not run parallel to
        // positions. Otherwise each day gets an entry, with text only on odd days of a month
        // filter: 01, 03, 05 and so on.
        if (!range) {
            const bool labelled = monthFilter && date.day() % 2 == 1;
            chart.bottomLabels.append(labelled ? chartTwoDigits(date.day()) : QString());
        }
    }
    return chart;
}

StatChartModel buildMonthChartModel(
    const DateFilter &filter, const ChartSeries &series, int kind, bool bars)
{
    StatChartModel chart;
    chart.family = bars ? ChartFamily::MonthBar : ChartFamily::MonthLine;
    chart.kind = kind;
    // Unlike the day builder, this stops for bars as well as lines when there are no entries.
    if (!series || series->isEmpty())
        return chart;
    chart.seriesBillTypes = chartKindBillTypes(kind);
    QMap<int, const StatSet *> byMonth;
    for (const std::shared_ptr<TimeGroupStat> &entry : *series) {
        const auto *month = dynamic_cast<const MonthStat *>(entry.get());
        if (month && !month->isAverage && !byMonth.contains(int(month->month)))
            byMonth.insert(int(month->month), &month->statSet);
    }
    const auto [min, max] = chartSeriesExtremes(series, kind, false);
    chart.scale = chartScale(min, max, chart.family, kind);
    const QString suffix = S::current().common_month();
    const StatSet none;
    // The twelve months are always laid out, so a month's index is its number minus one whatever
    // entries exist.
    for (int m = 1; m <= 12; ++m) {
        chart.positions.append(m);
        chart.values.append(chartKindValues(*byMonth.value(m, &none), kind));
        chart.positionTitles.append(chartPeriodTitle(chart.family, m, filter.year()));
        chart.bottomLabels.append(QString::number(m) + suffix);
    }
    return chart;
}

StatChartModel buildYearChartModel(const ChartSeries &series, int kind)
{
    const YearChartData data = buildYearChart(series, kind);
    StatChartModel chart;
    chart.family = ChartFamily::YearBar;
    chart.kind = kind;
    if (data.isEmpty())
        return chart;
    chart.seriesBillTypes = data.seriesBillTypes;
    // The year data carries its top with the headroom already included, so the plain maximum is
    // recovered by subtraction: top 262 with headroom 12 gives 250.
    chart.scale.minValue = data.bottom;
    chart.scale.maxValue = data.top - data.headroom;
    chart.scale.headroom = data.headroom;
    chart.scale.topValue = data.top;
    chart.scale.interval = data.gridInterval;
    // Only the first, last and middle years are labelled. Integer division rounds the middle down,
    // so 2019 to 2024 gives 2021; it gets a label only if that year has a group.
    const int firstYear = int(data.groups.first().first().x());
    const int lastYear = int(data.groups.last().first().x());
    const int middle = (firstYear + lastYear) / 2;
    for (const QList<QPointF> &group : data.groups) {
        const int year = int(group.first().x());
        QList<double> row;
        for (const QPointF &point : group)
            row.append(point.y());
        chart.positions.append(year);
        chart.values.append(row);
        chart.positionTitles.append(chartPeriodTitle(chart.family, year, year));
        const bool labelled = year == firstYear || year == lastYear || year == middle;
        chart.bottomLabels.append(labelled ? QString::number(year) : QString());
    }
    return chart;
}

QList<int> chartKindSegments(bool withBalance)
{
    if (withBalance)
        return { chart_kind::kExpense, chart_kind::kIncome, chart_kind::kBalance,
            chart_kind::kBoth };
    return { chart_kind::kExpense, chart_kind::kIncome, chart_kind::kBoth };
}

// The index follows the order of chartKindSegments. A kind that is not offered falls back to the
// last segment, which shows both series: balance without a balance segment gives 2.
int chartSegmentOfKind(bool withBalance, int kind)
{
    const QList<int> kinds = chartKindSegments(withBalance);
    const qsizetype at = kinds.indexOf(kind);
    return at >= 0 ? int(at) : int(kinds.size()) - 1;
}
