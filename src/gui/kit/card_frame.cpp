/*
 * Paints a card background behind its child widgets and repaints it when the theme changes.
 */
#include "gui/kit/card_frame.h"

#include <QPainter>

CardFrame::CardFrame(CardBackground background, QWidget *parent)
    : QWidget(parent)
    , background_(std::move(background))
    , themed_(background_.fill.color() == AppTheme::current().colorScheme.surface)
{
    // Whether the fill follows the theme is settled by its colour at construction; setBackground
    // ends the following, even for an equal colour.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        if (themed_)
            background_.fill = AppTheme::current().colorScheme.surface;
        update();
    });
}

void CardFrame::setBackground(const CardBackground &background)
{
    background_ = background;
    themed_ = false;
    update();
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    background_.paint(&p, QRectF(rect()));
}
