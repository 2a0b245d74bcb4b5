#pragma once

#include "base/statistics/stat_display.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPieSeries;

// A doughnut pie (Qt Charts) of statistics slices with outside labels, optionally with a total
// in its centre. Kept at an aspect ratio of the window's chart ratio.
class StatPieChart : public QWidget
{
public:
    explicit StatPieChart(QWidget *parent = nullptr);

    // Replaces the slices; `centerTitle`/`centerValue` empty: no centre text.
    void setSlices(const QList<stat_display::Slice> &slices, const QString &centerTitle = {},
        const QString &centerValue = {});
    // The ring as a share of the pie's radius.
    void setHoleSize(double hole);
    QPieSeries *series() const { return series_; }
    QString centerText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QChart *chart_;
    QChartView *view_;
    QPieSeries *series_;
    QLabel *center_;
};
