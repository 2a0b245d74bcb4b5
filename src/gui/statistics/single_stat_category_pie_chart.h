#pragma once

#include "base/statistics/single_stat_figures.h"

#include <QWidget>

#include <memory>

class AbsRangeBillList;
class StatPieChart;
class SwitchButton;

// The category pie of the single-statistics page: the loaded bills by category of one kind
// (by sub-category for a category page) with the kind's total in the centre; under it the
// expense/income switch when the bills hold two bill types or more, and the " % " / currency
// switch between share and amount labels. Nothing (hidden) when there are no statistics.
class SingleStatCategoryPieChart : public QWidget
{
public:
    explicit SingleStatCategoryPieChart(QWidget *parent = nullptr);

    // Shows `list` (shared with the page's result; a switch reads it again).
    void setData(const SingleStatSubject &subject, std::shared_ptr<const AbsRangeBillList> list);

    int kind() const { return kind_; }
    bool showsAmounts() const { return amounts_; }
    StatPieChart *pie() const { return pie_; }
    SwitchButton *kindSwitch() const { return kindSwitch_; }
    SwitchButton *labelSwitch() const { return labelSwitch_; }

private:
    void rebuild();
    void setKind(int kind);

    SingleStatSubject subject_;
    std::shared_ptr<const AbsRangeBillList> list_;
    int kind_ = 0;
    bool amounts_ = false;
    StatPieChart *pie_;
    SwitchButton *kindSwitch_;
    SwitchButton *labelSwitch_;
};
