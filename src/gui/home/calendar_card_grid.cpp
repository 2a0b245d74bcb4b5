/*
 * Each resize fixes the height to what `heightForWidth` gives for the new width, and sets it only
 * when it differs, so the resize this causes ends once the height matches.
 */
#include "gui/home/calendar_card_grid.h"

CalendarCardGrid::CalendarCardGrid(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CalendarCardGrid::fitHeight()
{
    const int wanted = heightForWidth(width());
    if (height() != wanted)
        setFixedHeight(wanted);
}

QSize CalendarCardGrid::sizeHint() const
{
    return { kHintWidth, heightForWidth(kHintWidth) };
}

void CalendarCardGrid::fitHintHeight()
{
    setFixedHeight(heightForWidth(kHintWidth));
}

void CalendarCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}
