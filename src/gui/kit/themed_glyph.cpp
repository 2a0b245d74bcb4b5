/*
 * Paints one icon glyph over its whole square box and asks the colour function again at each
 * paint, so a repaint is enough to pick up a new colour; without a function the colour is an
 * invalid QColor.
 */
#include "gui/kit/themed_glyph.h"

#include "gui/theme/icons.h"

#include <QPainter>

#include <utility>

ThemedGlyph::ThemedGlyph(QString glyph, int size, GlyphColorFn color, QWidget *parent)
    : QWidget(parent)
    , glyph_(std::move(glyph))
    , color_(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThemedGlyph::setGlyph(const QString &glyph)
{
    if (glyph == glyph_)
        return;
    glyph_ = glyph;
    update();
}

void ThemedGlyph::setColor(GlyphColorFn color)
{
    color_ = std::move(color);
    update();
}

QColor ThemedGlyph::color() const
{
    return color_ ? color_() : QColor();
}

void ThemedGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Icons::paint(&p, QRectF(rect()), glyph_, color());
}
