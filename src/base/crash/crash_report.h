#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// One report of an uncaught error as the trap collects it: the error's text, its stack trace,
// the local time of the report, and the device and application parameters of the run.
struct CrashReport
{
    using Params = QList<QPair<QString, QString>>;

    QString error;
    // Lines separated by "\n".
    QString stackTrace;
    QDateTime time;
    // "computerName", "numberOfCores", "systemMemoryInMegabytes".
    Params deviceParams;
    // "environment" ("release"), "version", "appName", "buildNumber", "packageName".
    Params appParams;

    // A report of `error` now (or at `time`), with the parameters of this run.
    static CrashReport make(
        const QString &error, const QString &stackTrace, const QDateTime &time = QDateTime());

    static Params deviceParameters();
    static Params applicationParameters();

    // The stack of the calling thread, one frame per line, innermost first.
    static QString currentStackTrace();

    // Two reports are the same error when their error texts and stack traces are equal.
    bool sameErrorAs(const CrashReport &other) const
    {
        return error == other.error && stackTrace == other.stackTrace;
    }
};
