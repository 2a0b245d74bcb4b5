#pragma once

#include "base/records/stat/category_stat.h"

#include <QWidget>

#include <functional>

class StatPieChart;
class SwitchButton;

// The category card: "Categories", the category pie of one kind with the kind's total in its
// centre, and, when the page asks for it, the expense/income switch. An empty list draws the
// grey ring.
class CategoryPieChartWrapper : public QWidget
{
public:
    explicit CategoryPieChartWrapper(
        std::function<void(int kind)> onSwitch, QWidget *parent = nullptr);

    void setData(const QList<CategoryStat> &list, double total, int kind, bool showSwitch,
        const QString &currencySign);
    StatPieChart *pie() const { return pie_; }
    bool switchShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(int)> onSwitch_;
    StatPieChart *pie_;
    SwitchButton *switch_;
};
