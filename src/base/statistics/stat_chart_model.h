#pragma once

#include "base/records/filter/date_filter.h"
#include "base/records/stat/time_group_stat.h"
#include "base/statistics/year_chart_builder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BookConfig;

// The statistics charts as plain data: what a chart view draws (positions, rods or points, the
// value range, labels, colours per touched group, tooltip texts) with every rule decided here,
// so the views only hand it to the chart library.

// Bars or lines over days, months or years; each family scales differently.
enum class ChartFamily { DayBar, MonthBar, YearBar, DayLine, MonthLine };

// The value range of a chart. Bars add a twentieth of the maximum (truncated) as headroom above
// it, so a hovered rod can rise without leaving the chart; month and year balance bars add none.
// Lines have no headroom. The interval spaces the grid lines and the left labels: a fifth of the
// range for bars and day lines, a quarter for month lines; 0 (all values zero) means no labels.
struct ChartScale
{
    double minValue = 0;
    double maxValue = 0;
    int headroom = 0;
    double topValue = 0;
    double interval = 0;
};
ChartScale chartScale(double minValue, double maxValue, ChartFamily family, int kind);

// The compact text of a left-axis value: `decimals` decimals (one by default) with a trailing
// ".0" (".00") dropped, in K, M or B from a thousand, a million or a billion, "-" before negative
// values ("-0" reads "0").
QString chartAxisLabel(double value, int decimals = 1);

// The left-axis labels of a range: (value, text) from `from` up to `to` every `interval`; the
// label at 0 is empty. Texts have one decimal, or two when one decimal would give two neighbouring
// labels the same text (a range of cents: 0.06, 0.12, ... and not 0.1, 0.1, ...), or three when
// two would (steps under a cent: 0.003, 0.005, ...). No labels for an interval that is not above 0.
QList<std::pair<double, QString>> leftAxisLabels(double from, double to, double interval);

// How one rod is drawn: its height and its colour, the bill type's colour (darker for the
// touched group) or, for an untouched zero rod, the faint hint colour.
struct RodLook
{
    double height = 0;
    int billType = -1;
    bool darker = false;
    bool faint = false;
};
// A touched rod rises by `headroom` unless that reaches `topValue` (a rod at the maximum stays,
// a zero rod shows a stub of `headroom`).
RodLook rodLook(double value, bool touched, int headroom, double topValue, int billType);

// One statistics chart of a kind (chart_kind) in a family.
struct StatChartModel
{
    ChartFamily family = ChartFamily::MonthBar;
    int kind = chart_kind::kExpense;
    ChartScale scale;
    QList<double> positions; // x per group: the day's local midnight in seconds, month or year
    QList<QList<double>> values; // per group, one value per series (kind -1: expense, income)
    QList<int> seriesBillTypes; // the bill type whose colour each series takes
    QStringList bottomLabels; // per group; an empty list hides the bottom axis labels
    QStringList positionTitles; // per group, the first tooltip line

    bool isEmpty() const { return positions.isEmpty(); }
    bool isBar() const;
    int seriesCount() const { return int(seriesBillTypes.size()); }
    // The rods of `group` while group `touchedIndex` (-1 for none) is highlighted.
    QList<RodLook> rods(int group, int touchedIndex) const;
    // The tooltip of a group: its period, then the kind's lines with the series values (never a
    // raised height); kind -1 adds the balance except on day bars.
    QString tooltip(int group) const;
    // The tooltip of touched line points, given as the series each touched point lies on in the
    // order the chart reports them; expense always reads from the expense line.
    QString lineTooltip(int group, const QList<int> &touchedSeries) const;
};

// The day chart of a period: one position per calendar day from the first to the last day of
// the period (`BookConfig::getTimeRangeByDateFilter`), each at local midnight, so daylight-saving
// days neither double nor drop a day. Bars draw every day of an absent series at 0; lines of an
// absent or empty series are empty. Kinds 0, 1 and -1.
StatChartModel buildDayChartModel(const DateFilter &filter, const BookConfig *config,
    const std::optional<QList<std::shared_ptr<TimeGroupStat>>> &series, int kind, bool bars);

// The month chart of a year: months 1 to 12 (empty for an absent or empty series).
StatChartModel buildMonthChartModel(const DateFilter &filter,
    const std::optional<QList<std::shared_ptr<TimeGroupStat>>> &series, int kind, bool bars);

// The year bar chart (`buildYearChart`), labelled at the first, the last and the middle year.
StatChartModel buildYearChartModel(
    const std::optional<QList<std::shared_ptr<TimeGroupStat>>> &series, int kind);

// The kinds behind the segments of a chart card's kind switch: expense, income, all for days;
// expense, income, balance, all for months and years. The selected segment of a kind is its
// place there, any unknown kind selecting the last segment.
QList<int> chartKindSegments(bool withBalance);
int chartSegmentOfKind(bool withBalance, int kind);
