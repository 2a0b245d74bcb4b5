/*
 * Produces new JPEG files from a picture on disk. `sample` gets a reduced copy from
 * `ImageDecoder`, while `crop` decodes its input at full size and cuts out a part. Both finish in
 * `write`, which flattens transparency, makes the folder and picks a fresh file name. A failing
 * step returns a `Result` with only the error text set, so callers check `ok()` before using the
 * path.
 */
#include "base/image/image_crop.h"

#include "base/image/image_decoder.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

ImageCrop::Result fail(const QString &error)
{
    return { {}, {}, error };
}

ImageCrop::Result write(QImage image, const QString &folder, const QString &suffix)
{
    // JPEG stores no alpha channel, so transparent areas are laid on white here rather than left
    // to the encoder.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the folder ") + folder);
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("XXXXXXXX_") + suffix));
    // The file must outlive this object, so the caller takes over deleting it; for the same reason
    // a failed write below removes it by hand.
    file.setAutoRemove(false);
    if (!file.open())
        return fail(QStringLiteral("cannot make a file: ") + file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(ImageCrop::kJpegQuality);
    if (!writer.write(image)) {
        const QString error = writer.errorString();
        file.remove();
        return fail(QStringLiteral("cannot write the picture: ") + error);
    }
    file.close();
    return { file.fileName(), image.size(), {} };
}

} // namespace

QSize ImageCrop::sampleLimit(int targetWidth, int targetHeight, double scale)
{
    // Written as a negation so that NaN is refused along with zero and negatives. The invalid size
    // returned makes `sample` stop with "no sample size". Otherwise a 300 x 300 target at scale
    // 0.4 gives 750 x 750.
    if (!(scale > 0))
        return QSize();
    return QSize(static_cast<int>(std::lround(targetWidth / scale)),
        static_cast<int>(std::lround(targetHeight / scale)));
}

ImageCrop::Result ImageCrop::sample(const QString &path, QSize maxSize, const QString &folder)
{
    if (maxSize.isEmpty())
        return fail(QStringLiteral("no sample size"));
    const QImage image = ImageDecoder::decodeFile(path, maxSize, ImageDecoder::Fit::Contain);
    if (image.isNull())
        return fail(QStringLiteral("cannot read the picture ") + path);
    return write(image, folder, QStringLiteral("sample.jpg"));
}

ImageCrop::Result ImageCrop::crop(const QString &path, const QRectF &area, const QString &folder)
{
    QImageReader reader(path);
    // The fractions in `area` then refer to the upright picture, the same orientation `sample`
    // produces.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("cannot read the picture ") + path);
    const QRectF unit(0, 0, 1, 1);
    const QRectF part = area.intersected(unit);
    if (part.isEmpty())
        return fail(QStringLiteral("the crop area lies outside the picture"));
    // On a 1000 x 800 picture, the area (0.5, 0.25, 0.75, 0.5) is first clipped to width 0.5,
    // giving 500 x 400 pixels at (500, 200). Rounding to whole pixels can pass the edge, hence the
    // second intersection, and can reduce a thin sliver to nothing, hence the check after it.
    const QRect pixels = QRectF(part.x() * image.width(), part.y() * image.height(),
        part.width() * image.width(), part.height() * image.height())
                             .toRect()
                             .intersected(image.rect());
    if (pixels.isEmpty())
        return fail(QStringLiteral("the crop area is empty"));
    return write(image.copy(pixels), folder, QStringLiteral("crop.jpg"));
}

QCoro::Task<ImageCrop::Result> ImageCrop::sampleAsync(QString path, QSize maxSize, QString folder)
{
    QFuture<Result> work = QtConcurrent::run(&ImageCrop::sample, path, maxSize, folder);
    co_return co_await work;
}

QCoro::Task<ImageCrop::Result> ImageCrop::cropAsync(QString path, QRectF area, QString folder)
{
    QFuture<Result> work = QtConcurrent::run(&ImageCrop::crop, path, area, folder);
    co_return co_await work;
}
