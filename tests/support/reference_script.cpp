/*
 * Runs Python reference scripts for tests and resolves paths in the source tree, reporting each
 * failure as a test failure.
 */
#include "support/reference_script.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Needs a live QCoreApplication, as applicationDirPath() depends on one. QDir::filePath returns an
// absolute `path` unchanged.
QString sourceTreePath(const QString &path)
{
    // The build gives the source folder relative to the folder of the test executable.
    return QDir(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QStringLiteral(NELVOX_SOURCE_DIR_FROM_TESTS)))
        .filePath(path);
}

std::optional<QStringList> runReferenceScript(const QString &path, const QStringList &arguments)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 not found";
        return std::nullopt;
    }
    const QString script = sourceTreePath(path);
    QProcess process;
    process.start(python, QStringList { script } + arguments);
    // waitForFinished also gives false when python3 could not start, not just after 60 seconds. A
    // script still running then is killed as `process` is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << "the reference " << path.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
