#pragma once

#include "base/asset_record/asset_trend_chart_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QtCharts/QChartView>

template<typename T> class StateHolder;
class ActivityIndicator;
class ChartTooltipItem;
class NXSlidingSegmentedControl;
class QCategoryAxis;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QStackedLayout;

// The trend chart of one series over the month sheets: a smooth line (1.8 wide) with a point on
// every month (size 6), a gradient area under it (the series colour from alpha 208 at the top to
// 0 at the bottom), the month axis labelled at the first, middle and last month, and a value
// axis on steps of 1, 2 or 5 times a power of ten labelled short in one format ("1.00K" beside
// "1.50K", `beautyAxisLabels`). Pointing selects the nearest month along the axis: two dashed
// lines (4 on, 2 off) cross at its point, the vertical one at the month, the horizontal one at
// the pointer's height, and one tooltip with the month and the money text of its value stays
// inside the chart.
class AssetTrendChartLineWidget : public QChartView
{
    Q_OBJECT
public:
    explicit AssetTrendChartLineWidget(QWidget *parent = nullptr);

    // `sheets` newest first, as the page lists them.
    void setData(int series, const QList<BalanceSheetPtr> &sheets);

    const QList<asset_trend_chart::Point> &points() const { return points_; }
    int series() const { return series_; }
    // The month labels of the axis, empty where none is drawn.
    QStringList monthLabels() const;
    // The value axis' labels, bottom up.
    QStringList valueLabels() const { return valueLabels_; }
    // The selected month (-1: none) and the tooltip's text.
    int selected() const { return selected_; }
    QString tooltipText() const;
    // Selects the month nearest to the view point (what pointing does).
    void selectAt(QPoint viewPoint);
    void clearSelection();
    // The view point of month `index` (tests point there).
    QPoint pointOf(int index) const;
    asset_trend_chart::NiceRange valueRange() const { return range_; }
    // The value axis' title: upright, above the axis' labels (a title turned along the axis
    // leaves Chinese glyphs lying on their side).
    QGraphicsSimpleTextItem *valueTitle() const { return valueTitle_; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeSelection(double pointerY);
    void placeValueTitle();

    int series_ = asset_trend_chart::kSeriesNet;
    QList<asset_trend_chart::Point> points_;
    asset_trend_chart::NiceRange range_;
    int selected_ = -1;
    double pointerY_ = 0;
    QGraphicsLineItem *vertical_ = nullptr;
    QGraphicsLineItem *horizontal_ = nullptr;
    ChartTooltipItem *tooltip_ = nullptr;
    QGraphicsSimpleTextItem *valueTitle_ = nullptr;
    int baseTopMargin_ = 0;
    QStringList labels_;
    QStringList valueLabels_;
};

// The chart card of the trend page: the series segments (net assets, total assets, total debt),
// 24 of space, then the chart area (its height from the layout's chart ratio) with the chart when
// there are sheets, an activity indicator over it while loading, and "No data" when there is
// nothing and nothing loads. The chosen series lives as long as the card.
class AssetTrendChartWrapper : public QWidget
{
    Q_OBJECT
public:
    explicit AssetTrendChartWrapper(StateHolder<bool> &loading, QWidget *parent = nullptr);

    // `sheets` newest first.
    void setSheets(const QList<BalanceSheetPtr> &sheets);
    int series() const { return series_; }
    // Chooses the series of segment `index` (what a tap on the segment does).
    void chooseSegment(int index);

    NXSlidingSegmentedControl *segments() const { return segments_; }
    AssetTrendChartLineWidget *chart() const { return chart_; }
    QWidget *busyIndicator() const;
    QLabel *emptyLabel() const { return empty_; }

    // The card's height at `width`: the chart area follows the layout's chart ratio.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

public:
    // Sets the texts again (a language change).
    void retranslate();

private:
    void refresh();
    int chartHeight(int width) const;

    StateHolder<bool> *loading_;
    int series_ = asset_trend_chart::kSeriesNet;
    QList<BalanceSheetPtr> sheets_;
    NXSlidingSegmentedControl *segments_;
    QWidget *area_;
    AssetTrendChartLineWidget *chart_;
    ActivityIndicator *busy_;
    QLabel *empty_;
};
