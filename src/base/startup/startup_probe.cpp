/*
 * Measures the running process through Linux's /proc files and carries the result as one line of
 * text. The parse functions work on text passed to them and give nullopt for anything malformed;
 * msSinceProcessStart() and peakRssKb() feed them the process's own files. formatLine() and
 * parseLine() are the two ends of the same line format and have to change together.
 */
#include "base/startup/startup_probe.h"

#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace {

std::optional<qint64> probeNumber(QByteArrayView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QByteArray readProcFile(const char *path)
{
    // /proc files report a size of 0: read to the end.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

namespace StartupProbe {

bool requested()
{
    const QByteArray value = qgetenv(kEnvironmentVariable);
    // Only the exact text "0" switches the probe off; "false" or "00" still counts as a request.
    return !value.isEmpty() && value != "0";
}

std::optional<qint64> parseVmHwmKb(QByteArrayView status)
{
    for (QByteArrayView rest = status; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (!line.startsWith("VmHWM:"))
            continue;
        // 6 is the length of "VmHWM:". From "VmHWM:   51200 kB" this leaves "51200 " once the unit
        // is chopped, and probeNumber() trims the last blank.
        QByteArrayView value = line.sliced(6).trimmed();
        if (value.endsWith("kB"))
            value.chop(2);
        return probeNumber(value);
    }
    return std::nullopt;
}

std::optional<qint64> parseStartTicks(QByteArrayView stat)
{
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After ')' come field 3 (state) onwards; the start time is field 22.
    const QList<QByteArray> fields = stat.sliced(close + 1).toByteArray().simplified().split(' ');
    // Index 0 holds field 3, so field 22 sits at index 19 and at least 20 entries are needed.
    // simplified() has removed the blank after ')', which would otherwise add an empty first entry
    // and shift them all.
    constexpr int kStartTimeIndex = 22 - 3;
    if (fields.size() <= kStartTimeIndex)
        return std::nullopt;
    return probeNumber(fields.at(kStartTimeIndex));
}

QByteArray formatLine(const Reading &reading)
{
    return QByteArray(kLinePrefix)
        + " first_frame_ms=" + QByteArray::number(reading.firstFrameMs, 'f', 1)
        + " peak_rss_kb=" + QByteArray::number(reading.peakRssKb) + '\n';
}

std::optional<Reading> parseLine(QByteArrayView output)
{
    const QByteArray prefix = QByteArray(kLinePrefix) + ' ';
    qsizetype from = 0;
    while (true) {
        const qsizetype at = output.indexOf(prefix, from);
        if (at < 0)
            return std::nullopt;
        // Moves past this match before the checks, so that the continue below cannot find the same
        // place again.
        from = at + 1;
        // The prefix counts only at the start of a line; the same words in the middle of other
        // output are skipped.
        if (at > 0 && output.at(at - 1) != '\n')
            continue;
        const qsizetype end = output.indexOf('\n', at);
        // Without its newline the line may be cut off, and a shortened number would still parse.
        if (end < 0)
            return std::nullopt;
        std::optional<double> ms;
        std::optional<qint64> kb;
        const QList<QByteArray> pairs = output.sliced(at + prefix.size(), end - at - prefix.size())
                                            .toByteArray()
                                            .simplified()
                                            .split(' ');
        for (const QByteArray &pair : pairs) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = pair.left(eq);
            const QByteArray value = pair.mid(eq + 1);
            if (key == "first_frame_ms") {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (ok && v >= 0)
                    ms = v;
            } else if (key == "peak_rss_kb") {
                kb = probeNumber(value);
            }
        }
        // The first line found decides: when a figure is missing, later lines are not tried.
        if (!ms || !kb)
            return std::nullopt;
        return Reading { *ms, *kb };
    }
}

std::optional<double> msSinceProcessStart()
{
    const std::optional<qint64> ticks = parseStartTicks(readProcFile("/proc/self/stat"));
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now {};
    // The kernel counts the start time from boot, suspended time included.
    if (!ticks || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    // Ticks become milliseconds: at 100 ticks a second, a start at tick 5000 is 50000 ms after
    // boot, so a clock of 50320 ms gives 320. The result is no finer than one tick, 10 ms in that
    // case.
    return nowMs - double(*ticks) * 1000.0 / double(perSecond);
}

std::optional<qint64> peakRssKb()
{
    return parseVmHwmKb(readProcFile("/proc/self/status"));
}

} // namespace StartupProbe
