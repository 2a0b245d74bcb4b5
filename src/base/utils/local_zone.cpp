#include "base/utils/local_zone.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>
#include <QTimeZone>

#include <atomic>
#include <limits>

#include <sys/stat.h>
#include <time.h>

namespace LocalZone {
// Inside the namespace: these sources may be compiled together with others that have helpers of
// the same names.
namespace {

constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
constexpr qint64 kDay = 86400;
// Times converted here; others are left to Qt: 1970-01-01 to the end of 2199 (UTC).
constexpr qint64 kFirst = 0;
constexpr qint64 kEnd = 7258118400;
// A wall time this far from every change of offset exists once (offsets differ by under a day).
constexpr qint64 kWallMargin = 2 * kDay;
constexpr qint64 kCheckEveryMs = 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

struct FileId
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};

FileId fileId(bool followLink)
{
    struct stat st {};
    const char *path = "/etc/localtime";
    if ((followLink ? ::stat(path, &st) : ::lstat(path, &st)) != 0)
        return {};
    return { true, st.st_dev, st.st_ino, st.st_size, static_cast<qint64>(st.st_mtim.tv_sec),
        static_cast<qint64>(st.st_mtim.tv_nsec) };
}

// What decides the process's local zone.
struct ZoneId
{
    bool tzSet = false;
    QByteArray tz;
    FileId link;
    FileId file;
    friend bool operator==(const ZoneId &, const ZoneId &) = default;
};

ZoneId currentZoneId()
{
    ZoneId id;
    id.tzSet = qEnvironmentVariableIsSet("TZ");
    id.tz = qgetenv("TZ");
    id.link = fileId(false);
    id.file = fileId(true);
    return id;
}

// A stretch of time [start, end) with one offset.
struct Span
{
    qint64 start = 0;
    qint64 end = -1;
    int offset = 0;
    bool holds(qint64 t) const { return t >= start && t < end; }
};

struct State
{
    QMutex mutex;
    ZoneId id; // guarded by mutex
    QTimeZone zone; // guarded by mutex
    bool usable = false; // guarded by mutex: the zone may be used instead of Qt's local time
    std::atomic<quint64> generation { 0 }; // raised on every read of the zone
    std::atomic<qint64> nextCheckMs { std::numeric_limits<qint64>::min() };
};

State &state()
{
    static State s;
    return s;
}

struct ThreadSpan
{
    quint64 generation = 0;
    Span span;
};

thread_local ThreadSpan t_span;

qint64 monotonicMs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int qtLocalOffset(qint64 seconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime).offsetFromUtc();
}

// Under the mutex.
void reload(State &s, ZoneId id)
{
    s.id = std::move(id);
    s.zone = QTimeZone::systemTimeZone();
    s.usable = s.zone.isValid();
    // A zone Qt names differently from the C library's (an unnamed copy in /etc/localtime, an
    // unusual TZ text) is caught here by its offsets in winter and summer of this year.
    if (s.usable) {
        const int year = QDate::currentDate().year();
        for (const int month : { 1, 7 }) {
            const qint64 t = QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            if (s.zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, Qt::UTC)) != qtLocalOffset(t))
                s.usable = false;
        }
    }
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

void checkForChange()
{
    State &s = state();
    const qint64 now = monotonicMs();
    if (now < s.nextCheckMs.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&s.mutex);
    if (now < s.nextCheckMs.load(std::memory_order_relaxed))
        return;
    ZoneId id = currentZoneId();
    if (s.generation.load(std::memory_order_relaxed) == 0 || !(id == s.id))
        reload(s, std::move(id));
    s.nextCheckMs.store(now + kCheckEveryMs, std::memory_order_release);
}

// The stretch holding `t` in this thread's cache, read from the zone when the cache holds
// another; false when the time is left to Qt.
bool spanOf(qint64 t, Span &out)
{
    if (t < kFirst || t >= kEnd)
        return false;
    checkForChange();
    State &s = state();
    if (t_span.generation == s.generation.load(std::memory_order_acquire) && t_span.span.holds(t)) {
        out = t_span.span;
        return true;
    }
    QMutexLocker lock(&s.mutex);
    if (!s.usable)
        return false;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
    Span span { kFirst, kEnd, s.zone.offsetFromUtc(at) };
    if (s.zone.hasTransitions()) {
        const QTimeZone::OffsetData previous = s.zone.previousTransition(at.addSecs(1));
        if (previous.atUtc.isValid())
            span.start = std::max(span.start, previous.atUtc.toSecsSinceEpoch());
        const QTimeZone::OffsetData next = s.zone.nextTransition(at);
        if (next.atUtc.isValid())
            span.end = std::min(span.end, next.atUtc.toSecsSinceEpoch());
    }
    if (!span.holds(t) || span.offset != qtLocalOffset(t))
        return false;
    t_span.generation = s.generation.load(std::memory_order_relaxed);
    t_span.span = span;
    out = span;
    return true;
}

Wall wallAt(qint64 local)
{
    const qint64 days = floorDiv(local, kDay);
    return { QDate::fromJulianDay(days + kEpochJulianDay), static_cast<int>(local - days * kDay) };
}

} // namespace

Wall wallOf(qint64 seconds)
{
    Span span;
    if (spanOf(seconds, span))
        return wallAt(seconds + span.offset);
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
    return { dt.date(), dt.time().msecsSinceStartOfDay() / 1000 };
}

QDate dateOf(qint64 seconds)
{
    return wallOf(seconds).date;
}

qint64 secondsOfWall(const QDate &date, int secondOfDay)
{
    const qint64 local = (date.toJulianDay() - kEpochJulianDay) * kDay + secondOfDay;
    // The offset of this thread's last stretch is the likely one; a second look settles a
    // wall time whose stretch is another.
    qint64 guess = local - (t_span.generation != 0 ? t_span.span.offset : 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Span span;
        if (!spanOf(guess, span))
            break;
        const qint64 t = local - span.offset;
        if (t - span.start >= kWallMargin && span.end - t > kWallMargin)
            return t;
        if (span.holds(t))
            break; // near a change of offset: Qt decides gaps and repeats
        guess = t;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(secondOfDay * 1000);
    return QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() / 1000;
}

void refresh()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    reload(s, currentZoneId());
    s.nextCheckMs.store(monotonicMs() + kCheckEveryMs, std::memory_order_release);
}

} // namespace LocalZone

QDate localDate(qint64 seconds)
{
    return LocalZone::dateOf(seconds);
}
