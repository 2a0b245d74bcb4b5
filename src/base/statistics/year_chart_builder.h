#pragma once

#include "base/records/stat/time_group_stat.h"
#include "base/records/user.h"

#include <QList>
#include <QPointF>

#include <memory>
#include <optional>

// Chart kinds shared by the statistics charts: 0 expense, 1 income, -1 expense and income side
// by side, -2 balance (income less expense).
namespace chart_kind {
constexpr int kExpense = 0;
constexpr int kIncome = 1;
constexpr int kBoth = -1;
constexpr int kBalance = -2;
} // namespace chart_kind

// How a caller makes a chart more compact; a chart without one shows its value axis.
struct ChartConfigs
{
    bool showValueAxis = false;
    double groupSpacing = 2;
    double barWidth = 6;
    double cornerRadius = 2;
    double aspectRatio = 3.5;
};

// What the year bar chart draws: one group per year, oldest first, each holding one point per
// series (x the year, y the value), and its value axis.
struct YearChartData
{
    int headroom = 0; // the largest value / 20, truncated; 0 for the balance
    double top = 0;
    double bottom = 0;
    double gridInterval = 0; // (top - bottom) / 5
    QList<QList<QPointF>> groups;
    QList<int> seriesBillTypes; // the bill type whose colour each series takes
    int kind = chart_kind::kExpense;

    bool isEmpty() const { return groups.isEmpty(); }
};

// The year bar chart of a series of years (newest first, the average entry skipped) for a kind:
// expense, income, both (expense then income per year) or balance. The scale starts at 0 both
// ways and takes every counted value; above it a twentieth of the maximum is added as headroom,
// except for the balance. An unknown kind adds no point. An absent or empty list: empty data.
YearChartData buildYearChart(
    const std::optional<QList<std::shared_ptr<TimeGroupStat>>> &series, int kind);

// The chart mode of the statistics cards: 1 bars, 0 lines. The stored device-wide choice
// ("stat_chart_mode") when there is one; else bars for nobody signed in (no user or no token)
// and for accounts registered after 12 December 2022 00:00 local time, lines for older ones.
int defaultChartMode(const std::optional<User> &user, bool hasToken);
int chartMode(const std::optional<User> &user, bool hasToken);
void saveChartMode(int mode);
