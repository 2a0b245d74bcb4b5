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

// The folder of one run's prepared files: "nelvox-upload-" and a random name in a root folder,
// made with mode 0700, beside it the lock file "<folder>.lock" that the run holds locked for its
// whole life (an advisory lock the system releases when the process ends, however it ends). The
// lock is taken before the folder is made, so a folder whose lock no process holds belongs to a
// run that has ended. The folder and its lock file go when the object goes; a run that is killed
// leaves both behind for `removeLeftovers`.
class UploadRunFolder
{
public:
    static constexpr QLatin1String kPrefix { "nelvox-upload-" };
    // Folders without a lock file (made by earlier versions) count as left over once unchanged
    // for this long, so a run of such a version still going keeps its files.
    static constexpr qint64 kUnlockedLeftoverAgeSec = 3600;

    // Makes a new run folder in `root`; `path()` is empty when none could be made.
    explicit UploadRunFolder(const QString &root);
    ~UploadRunFolder();
    UploadRunFolder(const UploadRunFolder &) = delete;
    UploadRunFolder &operator=(const UploadRunFolder &) = delete;

    const QString &path() const { return path_; }

    // Removes from `root` the run folders of runs that have ended (their lock held by no process,
    // or no lock file and unchanged for `kUnlockedLeftoverAgeSec`) with their lock files. Links
    // and entries of other users are left alone, and so is every folder whose run goes on (this
    // one's included). Gives how many folders went.
    static int removeLeftovers(const QString &root);

private:
    QString path_;
    int lockFd_ = -1;
};

// Compresses an image (`ImageCompressor`) on a worker thread into a temporary file of the
// upload folder, writing the sizes to the item's upload log.
class ImageFileProcess : public AbsFileProcessor
{
public:
    QCoro::Task<PreparedFile> preProcessFile(FileItemPtr item) override;

    // The folder of the prepared files: this run's `UploadRunFolder` in the temporary folder,
    // private to this user and this run (mode 0700, a random name, removed at the end of the
    // run), so no other account can plant or read a file there and no two runs share names.
    static QString uploadFolder();
    // Removes the upload folders that runs which ended without removing theirs (killed, crashed,
    // the machine turned off) left in the temporary folder; start-up calls it once.
    static int removeLeftoverFolders();
};
