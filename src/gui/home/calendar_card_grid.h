#pragma once

#include <QWidget>

// The painted cells of a home calendar card (the month's days, the year's months): cells that
// keep their width-to-height ratio, so the view's height follows its width. The height is fixed
// anew at every width from `heightForWidth`, which the card's grid gives; its size hint is that
// of a 420-pixel-wide card.
class CalendarCardGrid : public QWidget
{
public:
    explicit CalendarCardGrid(QWidget *parent = nullptr);

    // Fixes the height for the present width; a card calls it when what the height depends on
    // (its rows, its cells' ratio) has changed.
    void fitHeight();
    QSize sizeHint() const override;

protected:
    // The grid's first height, before it has a width of its own: a subclass calls it in its
    // constructor, once its `heightForWidth` can answer.
    void fitHintHeight();
    void resizeEvent(QResizeEvent *event) override;

    static constexpr int kHintWidth = 420;
};
