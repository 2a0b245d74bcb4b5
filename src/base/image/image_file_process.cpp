#include "base/image/image_file_process.h"

#include "base/image/file_upload_log.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace {

QString lockPathOf(const QString &folder)
{
    return folder + QStringLiteral(".lock");
}

// 12 characters of [a-z0-9] from the system's random source.
QString randomName()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < 12; ++i)
        name += QLatin1Char(kChars[QRandomGenerator::system()->bounded(36)]);
    return name;
}

#ifdef Q_OS_UNIX
// Opens `path` without following a link; -1 when it cannot.
int openLock(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
        S_IRUSR | S_IWUSR);
}
#endif

} // namespace

UploadRunFolder::UploadRunFolder(const QString &root)
{
#ifdef Q_OS_UNIX
    if (!QDir().mkpath(root))
        return;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString folder = QDir(root).filePath(kPrefix + randomName());
        // A new lock file only (never one planted or left there), locked before the folder
        // exists, so no sweep ever finds this folder without its living lock.
        const int fd = openLock(lockPathOf(folder), O_CREAT | O_EXCL);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0
            || ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0) {
            ::unlink(QFile::encodeName(lockPathOf(folder)).constData());
            ::close(fd);
            continue;
        }
        path_ = folder;
        lockFd_ = fd;
        return;
    }
    qWarning() << "=====no upload folder could be made in" << root;
#else
    Q_UNUSED(root);
#endif
}

UploadRunFolder::~UploadRunFolder()
{
    if (path_.isEmpty())
        return;
    QDir(path_).removeRecursively();
#ifdef Q_OS_UNIX
    // The lock goes last: until then no sweep takes the folder for a leftover.
    ::unlink(QFile::encodeName(lockPathOf(path_)).constData());
    ::close(lockFd_);
#endif
}

int UploadRunFolder::removeLeftovers(const QString &root)
{
    int removed = 0;
#ifdef Q_OS_UNIX
    const QFileInfoList entries = QDir(root).entryInfoList(
        { kPrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &entry : entries) {
        // A link is nobody's run folder (and its target is not ours to remove); another user's
        // folder is his.
        if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != ::geteuid())
            continue;
        const QString folder = entry.absoluteFilePath();
        const QString lockPath = lockPathOf(folder);
        const int fd = openLock(lockPath, 0);
        if (fd < 0) {
            // No lock file: an earlier version's folder, or a lock that cannot be opened (then
            // it is not ours to judge).
            if (QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink())
                continue;
            if (entry.lastModified().secsTo(now) < kUnlockedLeftoverAgeSec)
                continue;
            if (QDir(folder).removeRecursively())
                ++removed;
            continue;
        }
        // Held by a living run (this one's too: the lock belongs to the open file, not the
        // process): it goes on.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        if (QDir(folder).removeRecursively()) {
            ++removed;
            ::unlink(QFile::encodeName(lockPath).constData());
        }
        ::close(fd);
    }
#else
    Q_UNUSED(root);
#endif
    return removed;
}

QString ImageFileProcess::uploadFolder()
{
    static const UploadRunFolder folder(QDir::tempPath());
    return folder.path();
}

int ImageFileProcess::removeLeftoverFolders()
{
    const int removed = UploadRunFolder::removeLeftovers(QDir::tempPath());
    if (removed > 0)
        qDebug() << "start-up: removed" << removed << "upload folders left by earlier runs";
    return removed;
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
