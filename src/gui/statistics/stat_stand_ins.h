#pragma once

#include "base/records/filter/currency_filter.h"
#include "base/records/time_range_statistics.h"

#include <QWidget>

#include <optional>

class QChartView;
class QGridLayout;
class QLabel;

// Plain stand-ins for the overview card and the chart cards of the statistics page, with the
// interfaces those cards take (a result through `refresh`; a series with its kind), until the
// full cards replace them.

// The overview: a grid of cells (2 columns narrow, 4 wide) of expense, income, balance, the
// series average when there is one, and the non-zero transfer, repayment, reimbursement, fee,
// coupon and refund figures.
class StatTopItemsStandIn : public QWidget
{
public:
    explicit StatTopItemsStandIn(QWidget *parent = nullptr);

    void refresh(const TimeRangeStatistics &result, const std::optional<CurrencyFilter> &currency,
        int columns);
    int cellCount() const { return cells_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_;
    QGridLayout *grid_;
    int cells_ = 0;
};

// The time chart: a Qt Charts bar chart of the series (days, months or years, the average left
// out), expense and income side by side, or for years the year chart of `buildYearChart`.
class StatSeriesChartStandIn : public QWidget
{
public:
    explicit StatSeriesChartStandIn(QWidget *parent = nullptr);

    void setSeries(const QList<std::shared_ptr<TimeGroupStat>> &series, int kind);
    int barSetCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_;
    QChartView *view_;
};
