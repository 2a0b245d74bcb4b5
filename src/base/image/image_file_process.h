#pragma once

#include "base/image/file_item.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// What preparing a file for upload gave: the temporary file to upload, or why there is none.
struct PreparedFile
{
    QString path;
    // Bytes written to the temporary file.
    qint64 size = 0;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// How a picked picture is turned into the bytes to upload: JPEG at quality 80 with its EXIF
// rotation applied and transparency laid on white. WebP passes unchanged, GIF too (there is no
// GIF writer), and so does anything no decoder reads (HEIF/HEIC here).
class ImageCompressor
{
public:
    static constexpr int kJpegQuality = 80;

    // The bytes to upload for the picture `source`. Pure: runs on any thread.
    static QByteArray compress(const QByteArray &source);

    // Reads `sourcePath`, compresses it and writes the result to a new temporary file in
    // `folder` whose name ends in "_nxtmp.jpg". Pure over the files: runs on any thread.
    static PreparedFile prepare(const QString &sourcePath, const QString &folder);
};

// Prepares the file of an item for upload.
class AbsFileProcessor
{
public:
    virtual ~AbsFileProcessor() = default;
    // The prepared file of `item` (from `item->path`), or the error. Never throws.
    virtual QCoro::Task<PreparedFile> preProcessFile(FileItemPtr item) = 0;

    // The file at `path`, with any missing folders made; false when it cannot be made.
    static bool createFile(const QString &path);
};

// Compresses an image (`ImageCompressor`) on a worker thread into a temporary file of the
// upload folder, writing the sizes to the item's upload log.
class ImageFileProcess : public AbsFileProcessor
{
public:
    QCoro::Task<PreparedFile> preProcessFile(FileItemPtr item) override;

    // The folder of the prepared files: private to this user and this run (made with mode 0700
    // under a random name, removed at the end of the run), so no other account can plant or
    // read a file there and no two runs share names.
    static QString uploadFolder();
};
