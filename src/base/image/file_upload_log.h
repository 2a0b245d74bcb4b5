#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// One step of an upload's log: when it was written (milliseconds since the epoch) and its text.
struct FileUploadLogStep
{
    qint64 time = 0;
    QString text;

    // "yyyy-MM-dd HH:mm:ss <text>" in local time, as the upload log sheet shows it.
    QString line() const;
};

// The diagnostic log of one upload, step by step: the sizes of the picked and the prepared
// file, the start, the store's status changes and progress, an error, the store's answer and the
// result. Kept in memory only, never stored or sent.
class FileUploadLog
{
public:
    // Adds a step stamped now; a null text adds nothing.
    void addStep(const QString &text);
    const QList<FileUploadLogStep> &steps() const { return steps_; }

private:
    QList<FileUploadLogStep> steps_;
};

using FileUploadLogPtr = std::shared_ptr<FileUploadLog>;

// The logs of the run by object key. A key used again replaces its earlier log; logs are never
// removed before the end of the run (the image panel shows them on a long press).
class FileUploadLogManager
{
public:
    // Stores `log` under `fileKey`; true.
    static bool updateLog(const QString &fileKey, FileUploadLogPtr log);
    // The log of `fileKey`; null for an empty key or one without a log.
    static FileUploadLogPtr getLog(const QString &fileKey);
    // Forgets every log (tests).
    static void reset();

private:
    static QHash<QString, FileUploadLogPtr> &cacheLogs();
};
