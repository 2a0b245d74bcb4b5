#pragma once

#include <QByteArray>
#include <QString>

// Saving a shown picture to a file the user chose.
class ImageSave
{
public:
    // "Nelvox_" + the local date (yyyy-MM-dd) + "-" + the seconds since the epoch + ".jpg".
    static QString suggestedName(qint64 nowMs);
    static QString suggestedName();
    // Writes `bytes` to `path` atomically (a temporary file renamed into place once complete);
    // true only when the whole file was written, so a failed write never leaves a truncated
    // picture or reports an old file as saved.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};
