#pragma once

#include "base/records/filter/currency_filter.h"
#include "base/records/stat/category_stat.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class LinearPercentView;
namespace category_row {
class Badge;
class Title;
} // namespace category_row

// One category row under a category pie: the category's initial in a round badge of the row's
// palette colour, its name followed by its share of the reference total, the amount at the
// right and a bar of the share. A tap (a click, or Return, Enter or Space on the row, a Tab stop
// while it has a tap action) hands the entry and its index to the tap action. A row can
// be given another entry in place (`setEntry`), so a list of rows is kept across reloads.
class CategoryStatWidget : public QWidget
{
public:
    using TapAction = std::function<void(const CategoryStat &, int index)>;

    CategoryStatWidget(CategoryStat entry, int kind, double value, double total, int index,
        bool last, TapAction onTap, const std::optional<CurrencyFilter> &currency,
        QWidget *parent = nullptr);

    // Shows `entry` instead, as a row made with these arguments would (the tap action stays).
    void setEntry(CategoryStat entry, int kind, double value, double total, int index, bool last,
        const std::optional<CurrencyFilter> &currency);

    const CategoryStat &entry() const { return entry_; }
    int index() const { return index_; }
    bool isLast() const { return last_; }
    // The name followed by the share, as the title shows them.
    QString titleText() const;
    QString amountText() const;
    // The badge: the category's initial on the row's colour, ringed when the category has
    // sub-categories.
    QString badgeText() const;
    bool badgeRinged() const;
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
    void keyPressEvent(QKeyEvent *event) override;

private:
    CategoryStat entry_;
    int index_ = 0;
    bool last_ = false;
    bool paintsCard_ = true;
    TapAction onTap_;
    QColor color_;
    category_row::Badge *badge_;
    category_row::Title *title_;
    QLabel *amount_;
    LinearPercentView *bar_;
};
