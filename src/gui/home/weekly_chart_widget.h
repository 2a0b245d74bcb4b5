#pragma once

#include "base/home/weekly_entry_helper.h"

#include <QChartView>

// The weekly card's chart (Qt Charts): one bar per chart point over the weekday axis, no value
// axis. Expense bars in the expense colour, income bars in the income colour, each labelled with
// its value (2 decimals, size 10) only when the range's total of that figure is above 0; balance
// bars and their labels in the income colour above 0 and the expense colour otherwise, labels
// above a positive bar and below any other. Bars are 10 wide.
class WeeklyChartWidget : public QChartView
{
    Q_OBJECT
public:
    explicit WeeklyChartWidget(QWidget *parent = nullptr);

    // `rangeTotal`: the range's total of the points' figure (labels only when above 0, except
    // for the balance).
    void setPoints(const QList<WeeklyChartPoint> &points, double rangeTotal);

    WeeklyEntryHelper::Figure figure() const { return figure_; }
    // The texts of the labels drawn, in bar order (empty ones left out).
    QStringList labelTexts() const;
    // The colour bar `index` is drawn in.
    QColor barColor(int index) const;
    QStringList dayLabels() const;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fitBarWidth();
    bool labelsShown() const;

    QList<WeeklyChartPoint> points_;
    double rangeTotal_ = 0;
    WeeklyEntryHelper::Figure figure_ = WeeklyEntryHelper::Figure::None;
    QStringList days_;
};
