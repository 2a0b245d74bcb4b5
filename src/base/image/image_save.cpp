/*
 * Proposes a name and a folder for a picture being saved, then writes its bytes so that the target
 * is replaced whole or left as it was.
 */
#include "base/image/image_save.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

QString ImageSave::suggestedName(qint64 nowMs)
{
    // In UTC, 1700000000000 ms gives Nelvox_2023-11-14-1700000000.jpg; names made within the same
    // second are equal.
    return QStringLiteral("Nelvox_") + format2Date(QDateTime::fromMSecsSinceEpoch(nowMs))
        + QLatin1Char('-') + QString::number(nowMs / 1000) + QStringLiteral(".jpg");
}

QString ImageSave::suggestedName()
{
    return suggestedName(Clock::nowMs());
}

QString ImageSave::saveFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir().mkpath(pictures))
        return pictures;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

bool ImageSave::writeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The rename happens here, so its result decides success.
    return file.commit();
}
