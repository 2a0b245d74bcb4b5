/*
 * Gathers the data of a crash report: the error and trace it is given, a local time, and
 * parameters of the machine and the application. `make` puts these together, while
 * `currentStackTrace` is a separate call whose text a caller can pass in as the trace. Each raw
 * frame goes through `readableFrame`, which falls back to the raw line when it can't demangle the
 * name.
 */
#include "base/crash/crash_report.h"

#include "base/utils/clock.h"
#include "base/utils/package_utils.h"

#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// `sysconf` gives -1 for a value it can't tell, and the result is then 0. Widening before the
// multiplication avoids overflow where long has 32 bits: 4194304 pages of 4096 bytes give 16384.
qint64 systemMemoryInMegabytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize) / (1024 * 1024);
}

// "binary(_ZN3Foo3barEv+0x12) [0x...]" with the mangled name made readable.
QString readableFrame(const char *symbol)
{
    QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(u'(');
    const qsizetype plus = line.indexOf(u'+', open);
    // Also catches a missing '+' (-1) and an empty name, as in "binary(+0x12)".
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    // `__cxa_demangle` allocates its result with malloc, so it must be released with `free`, not
    // `delete`.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    // Names that aren't mangled, such as main, fail here and keep their raw line.
    if (status != 0 || !demangled)
        return line;
    return line.left(open + 1) + QString::fromLocal8Bit(demangled.get()) + line.mid(plus);
}

} // namespace

CrashReport CrashReport::make(
    const QString &error, const QString &stackTrace, const QDateTime &time)
{
    CrashReport report;
    report.error = error;
    report.stackTrace = stackTrace;
    report.time = (time.isValid() ? time : Clock::now()).toLocalTime();
    report.deviceParams = deviceParameters();
    report.appParams = applicationParameters();
    return report;
}

CrashReport::Params CrashReport::deviceParameters()
{
    return {
        { QStringLiteral("computerName"), QSysInfo::machineHostName() },
        { QStringLiteral("numberOfCores"), QString::number(QThread::idealThreadCount()) },
        { QStringLiteral("systemMemoryInMegabytes"), QString::number(systemMemoryInMegabytes()) },
    };
}

CrashReport::Params CrashReport::applicationParameters()
{
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    return {
        { QStringLiteral("environment"), QStringLiteral("release") },
        { QStringLiteral("version"), package.version },
        { QStringLiteral("appName"), package.appName },
        { QStringLiteral("buildNumber"), package.buildNumber },
        { QStringLiteral("packageName"), package.packageName },
    };
}

QString CrashReport::currentStackTrace()
{
    // At most 64 frames are kept; a deeper stack loses its outermost ones.
    void *frames[64];
    const int count = backtrace(frames, 64);
    // The pointers and their strings are one malloc block, so a single `free` releases them all.
    std::unique_ptr<char *, decltype(&std::free)> symbols(
        backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return QString();
    QStringList lines;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i)
        lines.append(QStringLiteral("#%1 ").arg(i - 1) + readableFrame(symbols.get()[i]));
    return lines.join(u'\n');
}
