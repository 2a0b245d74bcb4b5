/*
 * Parses a script of page steps, times a step from notifications about the event loop and
 * painting, and writes the readings as text lines that it can also read back. The caller drives
 * StepMeter with times in milliseconds from one clock: begin, then awake, painted and aboutToBlock
 * as the loop turns, and finish at the end. The formatting and parsing functions depend on the
 * same field names, so a field must be renamed in both. Memory and processor readings of the
 * current process are supplied as well.
 */
#include "base/startup/page_probe.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

QString fixed(double value)
{
    return QString::number(value, 'f', 1);
}

// The value of `key=` in a line of space-separated fields; none when absent.
std::optional<QString> field(const QString &line, const QString &key)
{
    // The "=" is part of the prefix and the match is at the start of a part, so "ms" does not find
    // "idle_ms=5.0". A value ends at the next space; labels from parseScript are single words and
    // fit this.
    const QString prefix = key + QLatin1Char('=');
    for (const QString &part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part.startsWith(prefix))
            return part.sliced(prefix.size());
    }
    return std::nullopt;
}

std::optional<double> number(const QString &line, const QString &key)
{
    const std::optional<QString> text = field(line, key);
    if (!text)
        return std::nullopt;
    // Absent and unreadable numbers both give none, which makes the parsers below drop the whole
    // line.
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QStringList probeLines(const QByteArray &output, const char *kind)
{
    QStringList lines;
    // The space after the prefix keeps out the closing "-end" line, which starts with the same
    // characters. `kind` is a field name that only one of the three line forms contains.
    const QString prefix = QLatin1String(PageProbe::kLinePrefix) + QLatin1Char(' ');
    for (const QByteArray &raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(prefix) && line.contains(QLatin1String(kind)))
            lines << line;
    }
    return lines;
}

// JSON numbers arrive as doubles; page arguments expect whole numbers as integers.
QVariant argumentValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // The limit lies just under 2^53 (about 9.007e15), up to which a double holds each whole
        // number exactly. 3.0 becomes the integer 3, while 3.5 stays a double.
        if (std::floor(number) == number && std::abs(number) < 9.0e15)
            return QVariant(qlonglong(number));
    }
    return value;
}

} // namespace

namespace PageProbe {

void StepMeter::begin(const QString &label, double startMs)
{
    timing_ = Timing { label };
    measuring_ = true;
    startMs_ = startMs;
    // A stretch already under way is cut to the start of this step, so earlier work is not charged
    // to it: busy since 100, begun at 130 and blocked at 150 counts as 20 ms, not 50.
    if (busySinceMs_ >= 0)
        busySinceMs_ = std::max(busySinceMs_, startMs);
    paintedInSpan_ = false;
    dataExpected_ = false;
    dataPublished_ = false;
    dataPaintedInSpan_ = false;
    dataShown_ = false;
}

void StepMeter::awake(double ms)
{
    // A negative value means idle. Only the first wake-up of a stretch sets its start; further
    // calls before aboutToBlock change nothing.
    if (busySinceMs_ < 0)
        busySinceMs_ = ms;
}

void StepMeter::painted()
{
    if (!measuring_)
        return;
    paintedInSpan_ = true;
    // A frame counts as the data's only when it is painted after the publication; one painted
    // earlier in the same span does not.
    if (dataPublished_)
        dataPaintedInSpan_ = true;
}

void StepMeter::expectData()
{
    // A repeated call must not wipe a data time that has already been measured.
    if (dataExpected_)
        return;
    dataExpected_ = true;
    // The frames so far were not the data's.
    timing_.dataMs = -1;
}

void StepMeter::dataPublished()
{
    // begin clears this flag, so data published before the step began does not count for it.
    dataPublished_ = true;
}

bool StepMeter::aboutToBlock(double ms)
{
    // The stretch from waking to blocking counts as a frame's length whether or not anything was
    // painted in it.
    if (measuring_ && busySinceMs_ >= 0)
        timing_.longestFrameMs = std::max(timing_.longestFrameMs, ms - busySinceMs_);
    busySinceMs_ = -1;
    if (!measuring_ || !paintedInSpan_)
        return false;
    // A frame was drawn in this span: it is on screen now.
    paintedInSpan_ = false;
    // The time is taken when the loop is about to block, not in painted: begun at 100, awake at
    // 110, painted, blocked at 135 gives a first paint of 35 ms and a longest frame of 25 ms.
    const double sinceStart = ms - startMs_;
    if (timing_.firstPaintMs < 0)
        timing_.firstPaintMs = sinceStart;
    // Without expected data each later frame moves dataMs on, so it ends as the time of the last
    // frame. With expected data the first frame painted after the publication fixes it.
    if (!dataExpected_) {
        timing_.dataMs = sinceStart;
    } else if (dataPaintedInSpan_ && !dataShown_) {
        dataShown_ = true;
        timing_.dataMs = sinceStart;
    }
    dataPaintedInSpan_ = false;
    return true;
}

bool StepMeter::complete() const
{
    // The first frame is enough when no data is expected; otherwise the step stays open until a
    // frame with the data has been shown.
    return timing_.firstPaintMs >= 0 && (!dataExpected_ || dataShown_);
}

Timing StepMeter::finish(qint64 rssKb)
{
    // From here painted and aboutToBlock leave the timing alone until the next begin.
    measuring_ = false;
    timing_.rssKb = rssKb;
    return timing_;
}

bool requested()
{
    const QByteArray value = qgetenv(kEnvironmentVariable);
    // Unset, empty and "0" all mean off. "1" switches the probe on with no steps, since
    // parseScript skips that entry.
    return !value.isEmpty() && value != "0";
}

QString script()
{
    return QString::fromUtf8(qgetenv(kEnvironmentVariable));
}

std::optional<QList<Step>> parseScript(const QString &script, QString *error)
{
    const auto fail = [error](const QString &what) -> std::optional<QList<Step>> {
        // `error` may be null. The first bad step discards the whole list, including the steps
        // already read.
        if (error)
            *error = what;
        return std::nullopt;
    };
    QList<Step> steps;
    // The split comes before anything else is read, so a semicolon or line break cannot be part of
    // a typed text or of the JSON arguments.
    static const QRegularExpression separators(QStringLiteral("[;\\n]"));
    for (const QString &raw : script.split(separators, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line == QLatin1String("1"))
            continue;
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        Step step;
        if (kind == QLatin1String("back")) {
            // A back step carries no label, and further words on its line are ignored.
            step.kind = Step::Kind::Back;
            steps << step;
            continue;
        }
        // Fields are cut at each single space, so two spaces after the kind give an empty label
        // and an error. In `open bills /list {"id": 3}` the label is "bills", the page "/list",
        // and all that follows is the JSON.
        step.label = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2).trimmed();
        if (step.label.isEmpty())
            return fail(QStringLiteral("step without a label: ") + line);
        if (kind == QLatin1String("open")) {
            step.kind = Step::Kind::Open;
            step.page = rest.section(QLatin1Char(' '), 0, 0);
            const QString json = rest.section(QLatin1Char(' '), 1).trimmed();
            if (step.page.isEmpty())
                return fail(QStringLiteral("open without a page: ") + line);
            if (!json.isEmpty()) {
                QJsonParseError parseError;
                const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &parseError);
                if (parseError.error != QJsonParseError::NoError || !doc.isObject())
                    return fail(QStringLiteral("arguments are not a JSON object: ") + line);
                const QVariantMap map = doc.object().toVariantMap();
                // Only the top-level values are converted; numbers inside nested lists or objects
                // stay as they come.
                for (auto it = map.cbegin(); it != map.cend(); ++it)
                    step.args.insert(it.key(), argumentValue(it.value()));
            }
        } else if (kind == QLatin1String("type")) {
            step.kind = Step::Kind::Type;
            step.text = rest;
            if (step.text.isEmpty())
                return fail(QStringLiteral("type without a text: ") + line);
        } else if (kind == QLatin1String("scroll")) {
            step.kind = Step::Kind::Scroll;
            bool ok = false;
            // The whole rest must be a number: "3" is read, "3 screens" is refused.
            step.screens = rest.toInt(&ok);
            if (!ok || step.screens <= 0)
                return fail(QStringLiteral("scroll needs a number of screens above 0: ") + line);
        } else if (kind == QLatin1String("idle")) {
            step.kind = Step::Kind::Idle;
            bool ok = false;
            step.seconds = rest.toInt(&ok);
            if (!ok || step.seconds <= 0)
                return fail(QStringLiteral("idle needs a number of seconds above 0: ") + line);
        } else {
            return fail(QStringLiteral("unknown step: ") + line);
        }
        steps << step;
    }
    return steps;
}

QByteArray formatLine(const Timing &timing)
{
    // All values go into one arg call, so a "%2" inside a label is not taken for a placeholder.
    // Times keep one decimal, so 12.34 is read back as 12.3.
    return (QLatin1String(kLinePrefix)
        + QStringLiteral(" step=%1 first_paint_ms=%2 data_ms=%3 longest_frame_ms=%4 rss_kb=%5\n")
              .arg(timing.label, fixed(timing.firstPaintMs), fixed(timing.dataMs),
                  fixed(timing.longestFrameMs), QString::number(timing.rssKb)))
        .toUtf8();
}

QByteArray formatLine(const ScrollTiming &timing)
{
    return (QLatin1String(kLinePrefix)
        + QStringLiteral(" step=%1 frames=%2 p50_ms=%3 p99_ms=%4 rss_kb=%5\n")
              .arg(timing.label, QString::number(timing.frames), fixed(timing.p50Ms),
                  fixed(timing.p99Ms), QString::number(timing.rssKb)))
        .toUtf8();
}

QByteArray formatLine(const IdleReading &reading)
{
    return (QLatin1String(kLinePrefix)
        + QStringLiteral(" step=%1 idle_ms=%2 cpu_ms=%3 wakeups=%4 frames=%5\n")
              .arg(reading.label, fixed(reading.idleMs), fixed(reading.cpuMs),
                  QString::number(reading.wakeups), QString::number(reading.frames)))
        .toUtf8();
}

QByteArray formatEnd(qint64 peakRssKb)
{
    // "-end" follows the prefix without a space, which is how probeLines tells this line from a
    // reading.
    return QByteArray(kLinePrefix) + "-end peak_rss_kb=" + QByteArray::number(peakRssKb) + '\n';
}

QByteArray formatError(const QString &what)
{
    QString oneLine = what;
    // A line break in the message would split the closing line in two.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QByteArray(kLinePrefix) + "-end error=" + oneLine.toUtf8() + '\n';
}

QList<Timing> parseTimings(const QByteArray &output)
{
    QList<Timing> timings;
    for (const QString &line : probeLines(output, "first_paint_ms=")) {
        const std::optional<QString> label = field(line, QStringLiteral("step"));
        const std::optional<double> first = number(line, QStringLiteral("first_paint_ms"));
        const std::optional<double> data = number(line, QStringLiteral("data_ms"));
        const std::optional<double> frame = number(line, QStringLiteral("longest_frame_ms"));
        const std::optional<double> rss = number(line, QStringLiteral("rss_kb"));
        // A line with a missing or unreadable field is left out without an error, so the result
        // may hold fewer entries than the output has lines.
        if (label && first && data && frame && rss)
            timings << Timing { *label, *first, *data, *frame, qint64(*rss) };
    }
    return timings;
}

QList<ScrollTiming> parseScrollTimings(const QByteArray &output)
{
    QList<ScrollTiming> timings;
    for (const QString &line : probeLines(output, "p99_ms=")) {
        const std::optional<QString> label = field(line, QStringLiteral("step"));
        const std::optional<double> frames = number(line, QStringLiteral("frames"));
        const std::optional<double> p50 = number(line, QStringLiteral("p50_ms"));
        const std::optional<double> p99 = number(line, QStringLiteral("p99_ms"));
        const std::optional<double> rss = number(line, QStringLiteral("rss_kb"));
        if (label && frames && p50 && p99 && rss)
            timings << ScrollTiming { *label, int(*frames), *p50, *p99, qint64(*rss) };
    }
    return timings;
}

QList<IdleReading> parseIdleReadings(const QByteArray &output)
{
    QList<IdleReading> readings;
    for (const QString &line : probeLines(output, "idle_ms=")) {
        const std::optional<QString> label = field(line, QStringLiteral("step"));
        const std::optional<double> idle = number(line, QStringLiteral("idle_ms"));
        const std::optional<double> cpu = number(line, QStringLiteral("cpu_ms"));
        const std::optional<double> wakeups = number(line, QStringLiteral("wakeups"));
        const std::optional<double> frames = number(line, QStringLiteral("frames"));
        if (label && idle && cpu && wakeups && frames)
            readings << IdleReading { *label, *idle, *cpu, int(*wakeups), int(*frames) };
    }
    return readings;
}

bool endedWell(const QByteArray &output)
{
    // An ending with "error=" starts the same way but does not match, and neither does output that
    // stops before its closing line.
    return output.contains(QByteArray(kLinePrefix) + "-end peak_rss_kb=");
}

double quantile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: of 10 values, 0.5 gives rank 5 and so index 4, and 0.99 gives ceil(9.9) = 10
    // and so index 9, the largest. A fraction of 0 gives rank 0, which the clamp below lifts to
    // the first value. The list is a copy, so the caller's order stays.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(values.size()));
    const qsizetype index = std::clamp<qsizetype>(qsizetype(rank) - 1, 0, values.size() - 1);
    return values.at(index);
}

std::optional<qint64> rssKb()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        // Skips the six characters of "VmRSS:"; "VmRSS:   5120 kB" ends up as 5120. A system
        // without this file or this line gives none.
        QByteArray value = line.sliced(6).trimmed();
        if (value.endsWith("kB"))
            value.chop(2);
        bool ok = false;
        const qint64 kb = value.trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(kb) : std::nullopt;
    }
    return std::nullopt;
}

double processCpuMs()
{
#ifdef CLOCK_PROCESS_CPUTIME_ID
    timespec now {};
    // Processor time of all threads of the process together: 2 s and 500000000 ns give 2500.0 ms.
    // Where this clock is not defined or fails, std::clock takes its place.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) == 0)
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
#endif
    return double(std::clock()) * 1000.0 / double(CLOCKS_PER_SEC);
}

} // namespace PageProbe
