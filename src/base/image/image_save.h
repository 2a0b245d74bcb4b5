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
    // The folder a picture is saved to unless the user picks another: the user's Pictures
    // folder (made when it is missing, as a file dialog shown a missing folder opens in the
    // process's working folder instead), or the home folder when it cannot be made.
    static QString saveFolder();
    // Writes `bytes` to `path` atomically (a temporary file renamed into place once complete);
    // true only when the whole file was written, so a failed write never leaves a truncated
    // picture or reports an old file as saved.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};
