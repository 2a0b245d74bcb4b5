#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

// How many pixels of `image` are within `tolerance` of `color` in each channel: whether (and how
// much) a view drew in that colour.
inline int pixelsNear(const QImage &image, const QColor &color, int tolerance = 24)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - color.red()) < tolerance
                && std::abs(qGreen(line[x]) - color.green()) < tolerance
                && std::abs(qBlue(line[x]) - color.blue()) < tolerance)
                ++count;
        }
    }
    return count;
}
