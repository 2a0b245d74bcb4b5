#pragma once

#include "base/book/user_session.h"
#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"
#include "base/records/stat/time_group_stat.h"
#include "gui/kit/stat_chart_views.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class StatBarChartView;
class StatLineChartView;
class SwitchButton;

// The chart cards' mode button: the bar or stacked-line symbol of the current mode (16, hint
// colour) in a box outlined in the hint colour, 12 of free space around it.
class ChartModeButton : public QAbstractButton
{
public:
    explicit ChartModeButton(QWidget *parent = nullptr);
    void setMode(int mode);
    int mode() const { return mode_; }
    QSize sizeHint() const override { return QSize(44, 44); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mode_ = 1;
};

// A statistics chart card of the day, month or year series: the title (and, for days and
// months, the mode button), the chart, and the kind switch, on the card background. It starts
// on the kind the page passes and the device-wide mode ("stat_chart_mode": 1 bars, 0 lines);
// new data keep both. The year card has no mode button and always shows bars; without a stored
// mode the others start on the mode that suits the user signed in to `session`.
class StatChartCard : public QWidget
{
public:
    enum class Period { Day, Month, Year };
    StatChartCard(Period period, int initialKind, UserSession &session, QWidget *parent = nullptr);

    // The period, the chosen books' shared configuration (none when they differ) and the series;
    // the chart drawn with them grows for `growthMs` (0: drawn whole at once), the charts built
    // afterwards (another kind or mode) for the usual time.
    void setData(const DateFilter &filter, std::optional<BookConfig> config,
        QList<std::shared_ptr<TimeGroupStat>> series, int growthMs = kStatChartGrowthMs);
    // How long the chart built last grew.
    int lastGrowthMs() const { return lastGrowthMs_; }

    Period period() const { return period_; }
    // The period drawn: the one of the figures given last.
    const DateFilter &filter() const { return filter_; }
    int kind() const { return kind_; }
    int mode() const { return mode_; }
    // Shows `kind`; the same kind again changes nothing.
    void onSwitchType(int kind);
    // What a tap on the mode button does: the other mode, shown and stored.
    void toggleMode();
    // How often the chart was built (a no-op choice builds nothing).
    int buildCount() const { return builds_; }

    SwitchButton *kindSwitch() const { return switch_; }
    ChartModeButton *modeButton() const { return modeButton_; }
    StatBarChartView *barView() const { return bars_; }
    StatLineChartView *lineView() const { return lines_; }
    QLabel *titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildChart();
    void buildSwitch();

    Period period_;
    int kind_;
    int mode_ = 1;
    DateFilter filter_;
    std::optional<BookConfig> config_;
    QList<std::shared_ptr<TimeGroupStat>> series_;
    int builds_ = 0;
    int lastGrowthMs_ = kStatChartGrowthMs;
    QLabel *title_;
    ChartModeButton *modeButton_ = nullptr;
    StatBarChartView *bars_;
    StatLineChartView *lines_;
    QVBoxLayout *switchRow_;
    SwitchButton *switch_ = nullptr;
};
