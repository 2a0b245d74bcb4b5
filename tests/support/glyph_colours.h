#pragma once

#include <QImage>
#include <QSet>
#include <QWidget>

// The colours of the fully opaque pixels of `widget` drawn alone on a transparent ground: for a
// glyph, the one colour it is drawn in (its anti-aliased edges left out).
inline QSet<QRgb> glyphSolidColours(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QSet<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                out.insert(image.pixel(x, y));
    return out;
}
