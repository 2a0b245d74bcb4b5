#pragma once

#include "base/records/filter/currency_filter.h"
#include "base/records/stat/category_stat.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class LinearPercentView;

// One category row under a category pie: the category's initial in a round badge of the row's
// palette colour, its name followed by its share of the reference total, the amount at the
// right and a bar of the share. A tap hands the entry and its index to the tap action.
class CategoryStatWidget : public QWidget
{
public:
    using TapAction = std::function<void(const CategoryStat &, int index)>;

    CategoryStatWidget(CategoryStat entry, int kind, double value, double total, int index,
        bool last, TapAction onTap, const std::optional<CurrencyFilter> &currency,
        QWidget *parent = nullptr);

    QString titleText() const;
    QString amountText() const;
    double barRatio() const;
    QColor color() const { return color_; }
    // Whether the row paints the statistics card's background (on by default); a row in a sheet
    // or dialog leaves its route's background to show.
    void setPaintsCard(bool on)
    {
        paintsCard_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CategoryStat entry_;
    int index_;
    bool last_;
    bool paintsCard_ = true;
    TapAction onTap_;
    QColor color_;
    QLabel *badge_;
    QLabel *title_;
    QLabel *amount_;
    LinearPercentView *bar_;
};
