#pragma once

#include <QCoro/QCoroTask>
#include <QRectF>
#include <QSize>
#include <QString>

// Cutting a picked picture to the frame the user chose (avatars, book covers). The picture is
// first sampled down to what the crop needs, then cut; both write a new JPEG file into the
// private upload folder. The plain functions are pure over files and run on any thread; the page
// awaits the `...Async` forms, which run them on a worker thread.
class ImageCrop
{
public:
    static constexpr int kJpegQuality = 95;

    // The largest sample for a target of `targetWidth` x `targetHeight` pixels when the picture
    // is shown at `scale`: each side divided by the scale, to the nearest integer (halves away
    // from zero).
    static QSize sampleLimit(int targetWidth, int targetHeight, double scale);

    struct Result
    {
        QString path;
        QSize size;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // A copy of the picture at `path` (EXIF rotation applied) reduced to fit in `maxSize`,
    // never enlarged.
    static Result sample(const QString &path, QSize maxSize, const QString &folder);
    // The part `area` (fractions of the width and height) of the picture at `path`.
    static Result crop(const QString &path, const QRectF &area, const QString &folder);

    static QCoro::Task<Result> sampleAsync(QString path, QSize maxSize, QString folder);
    static QCoro::Task<Result> cropAsync(QString path, QRectF area, QString folder);
};
