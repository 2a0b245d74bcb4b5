/*
 * Tries numbered names in turn and renames the file to the first free one, giving up at a failure
 * that a taken name does not explain.
 */
#include "base/utils/damaged_file.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

QString keepDamagedFile(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged");
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        // A dangling symbolic link also counts as taken, though exists() follows it and says no.
        const QString aside = n == 1 ? base : base + QLatin1Char('.') + QString::number(n);
        // rename() never replaces an existing file; a name taken meanwhile moves on to the next.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        QFile file(path);
        if (file.rename(aside)) {
            // These permissions would take the search bit from a directory, so only files get
            // them.
            if (QFileInfo(aside).isFile())
                QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return aside;
        }
        if (QFileInfo::exists(aside))
            continue;
        qWarning() << "=====cannot keep the damaged file" << path << "aside:" << file.errorString();
        return QString();
    }
    qWarning() << "=====too many damaged copies of" << path << "to keep another";
    return QString();
}
