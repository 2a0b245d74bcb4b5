#pragma once

#include "base/records/filter/date_filter.h"
#include "base/statistics/single_stat_chart_model.h"
#include "gui/kit/stat_chart_views.h"

#include <QRectF>
#include <QWidget>

#include <utility>

class AbsRangeBillList;
class QGraphicsSimpleTextItem;
class QLabel;
class SwitchButton;
class QVBoxLayout;

// The bar chart of one category, tag, member or account: days of a month (hover shows the
// day's tooltip) or months of a year (each bar labelled with its value, thinned where the labels
// would run together, the highest bar's and the last kept: `statFitRowLabels`), faint full-height
// bars on empty positions, and "No income and expense data" over a chart of zeros. The left labels
// are the other charts'
// (`statChartValueAxis`); the bottom labels fit the view at any width (`StatBottomLabelFit`).
class SingleStatBarChartView : public StatHoverChartView
{
public:
    explicit SingleStatBarChartView(QWidget *parent = nullptr);

    // Days when `days`, of `year`/`month`; else months.
    void setModel(SingleStatBarModel model, bool days, int year = -1, int month = -1);
    const SingleStatBarModel &model() const { return model_; }
    bool showsEmptyText() const;
    int groupAt(QPoint viewPoint) const override;

    int heightForWidth(int width) const override;

    // What the view draws now, for tests: the value labels shown, with their boxes in the view's
    // coordinates.
    QList<std::pair<QString, QRectF>> shownValueLabels() const;

protected:
    // Only the day chart follows the pointer.
    void setTouched(int index) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeValueLabels();

    SingleStatBarModel model_;
    bool days_ = true;
    int year_ = -1;
    int month_ = -1;
    QList<QGraphicsSimpleTextItem *> valueLabels_;
    QLabel *empty_;
};

// The time chart of the single-statistics page (rebuilt on every change of its inputs): the
// day or month chart of its bill list for a month or a plain year, nothing for other periods,
// and an expense/income switch under it when the bills hold two kinds or more (never for a
// single category, which shows its own kind).
class SingleStatTimeBarChart : public QWidget
{
public:
    explicit SingleStatTimeBarChart(QWidget *parent = nullptr);

    // `singleCategoryType` is the type of the page's category when its base filter is a single
    // category (none for tags, members and accounts); the list is grouped by day or by month.
    void setData(std::optional<int> singleCategoryType, const DateFilter &period,
        const AbsRangeBillList *list);

    int kind() const { return kind_; }
    // Whether the period has a chart (a month or a plain year); the page hides the widget else.
    bool hasChart() const { return chart_ != SingleStatChart::None; }
    SingleStatBarChartView *chartView() const { return view_; }
    SwitchButton *kindSwitch() const { return switch_; }

private:
    void rebuild();

    // Both kinds' models are made from the list when it arrives, so the view keeps no pointer
    // into the page's data.
    SingleStatChart chart_ = SingleStatChart::None;
    SingleStatBarModel models_[2];
    DateFilter period_;
    bool offerSwitch_ = false;
    int kind_ = 0;
    SingleStatBarChartView *view_;
    SwitchButton *switch_ = nullptr;
    QVBoxLayout *layout_;
};
