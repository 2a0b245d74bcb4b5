/*
 * Records timed upload steps and finds each log through one process-wide table.
 */
#include "base/image/file_upload_log.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

QString FileUploadLogStep::line() const
{
    // Integer division drops the milliseconds: 1999 gives second 1.
    return time2DateTime(time / 1000) + QLatin1Char(' ') + text;
}

void FileUploadLog::addStep(const QString &text)
{
    if (text.isNull())
        return;
    steps_.append(FileUploadLogStep { Clock::nowMs(), text });
}

QHash<QString, FileUploadLogPtr> &FileUploadLogManager::cacheLogs()
{
    static QHash<QString, FileUploadLogPtr> logs;
    return logs;
}

bool FileUploadLogManager::updateLog(const QString &fileKey, FileUploadLogPtr log)
{
    // The table shares ownership, so steps added later through the caller's pointer show up here
    // too.
    cacheLogs().insert(fileKey, std::move(log));
    return true;
}

FileUploadLogPtr FileUploadLogManager::getLog(const QString &fileKey)
{
    if (fileKey.isEmpty())
        return nullptr;
    // value() yields a null pointer for an unknown key and inserts nothing.
    return cacheLogs().value(fileKey);
}

void FileUploadLogManager::reset()
{
    cacheLogs().clear();
}
