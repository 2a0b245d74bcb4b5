/*
 * Decodes pictures at a reduced size from a file or from bytes. Both entry points build a
 * `QImageReader` and hand it to `decode`, which asks `targetSize` for the wanted size and sets it
 * on the reader before any pixels are read. No state is kept between calls, so the async forms
 * simply run the plain ones on a pool thread.
 */
#include "base/image/image_decoder.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

QImage decode(QImageReader &reader, QSize box, ImageDecoder::Fit fit)
{
    reader.setAutoTransform(true);
    const QSize raw = reader.size();
    if (!raw.isValid())
        return reader.read(); // a format that does not tell its size first
    // The reduced size is taken before the rotation is applied.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // `size()` gives the stored dimensions, but the box describes the upright picture. With a
    // quarter turn, a stored 4000 x 3000 is fitted as 3000 x 4000; a target of 300 x 400 is then
    // swapped back to 400 x 300 for the reader.
    const QSize shown = turned ? raw.transposed() : raw;
    const QSize target = ImageDecoder::targetSize(shown, box, fit);
    if (target != shown)
        reader.setScaledSize(turned ? target.transposed() : target);
    return reader.read();
}

} // namespace

QSize ImageDecoder::targetSize(QSize size, QSize box, Fit fit)
{
    if (size.isEmpty())
        return size;
    double scale = 1.0;
    // A box without a positive width and height sets no limit, leaving only `kMaxSide` to apply.
    if (box.width() > 0 && box.height() > 0) {
        const double sx = static_cast<double>(box.width()) / size.width();
        const double sy = static_cast<double>(box.height()) / size.height();
        // For 4000 x 3000 in a 400 x 400 box the ratios are 0.1 and 0.133: Cover gives 533 x 400,
        // Contain 400 x 300.
        scale = fit == Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    }
    scale = std::min(scale, 1.0);
    const int longest = std::max(size.width(), size.height());
    scale = std::min(scale, static_cast<double>(kMaxSide) / longest);
    if (scale >= 1.0)
        return size;
    // A very thin picture could round to zero: 10000 x 1 scales by 0.4096, and its height is held
    // at 1.
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
        std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

QImage ImageDecoder::decodeFile(const QString &path, QSize box, Fit fit)
{
    QImageReader reader(path);
    return decode(reader, box, fit);
}

QImage ImageDecoder::decodeBytes(const QByteArray &bytes, QSize box, Fit fit)
{
    // Declared before the reader, which keeps a pointer to it, so it is destroyed after the
    // reader.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, box, fit);
}

QCoro::Task<QImage> ImageDecoder::decodeFileAsync(QString path, QSize box, Fit fit)
{
    QFuture<QImage> work = QtConcurrent::run(&ImageDecoder::decodeFile, path, box, fit);
    co_return co_await work;
}

QCoro::Task<QImage> ImageDecoder::decodeBytesAsync(QByteArray bytes, QSize box, Fit fit)
{
    QFuture<QImage> work = QtConcurrent::run(&ImageDecoder::decodeBytes, bytes, box, fit);
    co_return co_await work;
}
