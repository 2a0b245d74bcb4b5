/*
 * Paints one icon glyph over the whole of a fixed square, in the set colour or, while none is
 * valid, in the theme's secondary colour, looked up at each paint.
 */
#include "gui/lock/glyph_view.h"

#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>

#include <utility>

GlyphView::GlyphView(QString glyph, int size, QWidget *parent)
    : QWidget(parent)
    , glyph_(std::move(glyph))
{
    setFixedSize(size, size);
}

void GlyphView::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(&p, QRectF(rect()), glyph_,
        color_.isValid() ? color_ : AppTheme::current().colorScheme.secondary);
}
