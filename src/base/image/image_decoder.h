#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes attached pictures for the views at the size they are drawn: with their EXIF rotation,
// reduced while decoding (a large JPEG decodes much faster at a fraction of its size), never
// enlarged, and never more than `kMaxSide` pixels a side. The plain functions are pure and run on
// any thread; the views await the `...Async` forms, which run them on a worker thread.
class ImageDecoder
{
public:
    static constexpr int kMaxSide = 4096;

    // Cover: the picture covers the box (the views crop what overflows); contain: it fits in it.
    enum class Fit { Cover, Contain };

    // The size at which a picture of `size` is decoded for `box`.
    static QSize targetSize(QSize size, QSize box, Fit fit);

    // Null when the picture cannot be read.
    static QImage decodeFile(const QString &path, QSize box, Fit fit);
    static QImage decodeBytes(const QByteArray &bytes, QSize box, Fit fit);

    static QCoro::Task<QImage> decodeFileAsync(QString path, QSize box, Fit fit);
    static QCoro::Task<QImage> decodeBytesAsync(QByteArray bytes, QSize box, Fit fit);
};
