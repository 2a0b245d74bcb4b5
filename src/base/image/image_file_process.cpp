#include "base/image/image_file_process.h"

#include "base/image/file_upload_log.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

QByteArray ImageCompressor::compress(const QByteArray &source)
{
    QBuffer input;
    input.setData(source);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QByteArray format = reader.format().toLower();
    // Formats that pass unchanged: WebP is already small; Qt writes no GIF; an unknown format
    // cannot be decoded here.
    if (format.isEmpty() || format == "webp" || format == "gif")
        return source;
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return source;
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.setDevicePixelRatio(image.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return source;
    return output.data();
}

PreparedFile ImageCompressor::prepare(const QString &sourcePath, const QString &folder)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return { {}, 0, QStringLiteral("cannot read the picked file: ") + source.errorString() };
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return { {}, 0, QStringLiteral("cannot read the picked file: ") + source.errorString() };
    source.close();
    const QByteArray compressed = compress(bytes);

    if (!QDir().mkpath(folder))
        return { {}, 0, QStringLiteral("cannot make the upload folder") };
    QTemporaryFile target(QDir(folder).filePath(QStringLiteral("XXXXXXXX_nxtmp.jpg")));
    target.setAutoRemove(false);
    if (!target.open())
        return { {}, 0, QStringLiteral("cannot make the upload file: ") + target.errorString() };
    const qint64 written = target.write(compressed);
    if (written != compressed.size() || !target.flush()) {
        const QString error = target.errorString();
        target.remove();
        return { {}, 0, QStringLiteral("cannot write the upload file: ") + error };
    }
    target.close();
    return { target.fileName(), written, {} };
}

bool AbsFileProcessor::createFile(const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (info.exists())
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

QString ImageFileProcess::uploadFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nelvox-upload-XXXXXX"));
    return folder.path();
}

QCoro::Task<PreparedFile> ImageFileProcess::preProcessFile(FileItemPtr item)
{
    const FileUploadLogPtr log = FileUploadLogManager::getLog(item->fileKey);
    const QString sourcePath = item->path;
    const QFileInfo source(sourcePath);
    if (log)
        log->addStep(QStringLiteral("预处理图片 source-size: %1 %2")
                         .arg(QString::number(source.exists() ? source.size() : 0), sourcePath));
    const QString folder = uploadFolder();
    if (folder.isEmpty())
        co_return PreparedFile { {}, 0, QStringLiteral("no upload folder") };
    // Decoding and re-encoding a large photo takes seconds: a worker thread does it.
    QFuture<PreparedFile> work = QtConcurrent::run(&ImageCompressor::prepare, sourcePath, folder);
    PreparedFile prepared = co_await work;
    if (prepared.ok() && log)
        log->addStep(QStringLiteral("预处理图片完成 = %1 %2")
                         .arg(QString::number(prepared.size), prepared.path));
    co_return prepared;
}
