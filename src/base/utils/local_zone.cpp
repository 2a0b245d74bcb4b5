#include "base/utils/local_zone.h"

#include "base/utils/record_time.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace LocalZone {
// Inside the namespace: these sources may be compiled together with others that have helpers of
// the same names.
namespace {

constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
constexpr qint64 kDay = 86400;
// Times converted here; others are left to Qt: 1948-01-01 to the end of 2150 (UTC), a year
// beyond each end of kFirstYear to kLastYear, so that the days, months and years of those have
// both their bounds (and the wall times within kWallMargin of them) inside.
constexpr qint64 kFirst = -694310400;
constexpr qint64 kEnd = 5711817600;
// The stretches the fingerprint covers and the times a snapshot gives the day of: 1970 to the
// end of 2099, as the account day sums have always counted them. A stretch always begins at
// kKeyedFirst, so those before it leave the fingerprint as it was.
constexpr qint64 kKeyedFirst = 0;
constexpr qint64 kKeyedEnd = 4102444800;
// A wall time this far from every change of offset exists once (offsets differ by under a day).
constexpr qint64 kWallMargin = 2 * kDay;

// The days from 1970-01-01 to 1 January of `year` (proleptic Gregorian).
constexpr qint64 daysToNewYear(qint64 year)
{
    const qint64 y = year - 1;
    return 365 * (y - 1969) + (y / 4 - 1969 / 4) - (y / 100 - 1969 / 100) + (y / 400 - 1969 / 400);
}
static_assert(daysToNewYear(1970) == 0 && daysToNewYear(2000) == 10957);
// A day before the first year's first day and after the last year's last one stay inside too.
static_assert(kFirst + kWallMargin <= (daysToNewYear(kFirstYear) - 1) * kDay);
static_assert(kEnd - kWallMargin > (daysToNewYear(kLastYear + 1) + 1) * kDay);
constexpr qint64 kCheckEveryMs = 1000;
// Stretches longer than this are sampled inside, every kSampleStep (shorter than any summer).
constexpr qint64 kLongStretch = 370 * kDay;
constexpr qint64 kSampleStep = 29 * kDay + 3600;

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
    struct stat st
    { };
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

// The zone's stretches from kFirst to kEnd: stretch i runs from starts[i] to starts[i + 1] (the
// last to kEnd) with offsets[i], or is left to Qt when that is kAskQt.
struct Table
{
    std::vector<qint64> starts;
    std::vector<int> offsets;
    quint64 fingerprint = 0;
};

constexpr int kAskQt = std::numeric_limits<int>::min();

struct State
{
    QMutex mutex;
    ZoneId id; // guarded by mutex
    std::shared_ptr<const Table> table; // guarded by mutex; null: every time is left to Qt
    std::atomic<quint64> generation { 0 }; // raised on every read of the zone
    std::atomic<qint64> nextCheckMs { std::numeric_limits<qint64>::min() };
};

State &state()
{
    static State s;
    return s;
}

// This thread's copy of the table and the stretch it met last (a walk over times in order stays
// in one stretch for months).
struct ThreadCache
{
    quint64 generation = 0;
    std::shared_ptr<const Table> table;
    Span span;
};

thread_local ThreadCache t_cache;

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

// The index of the stretch of `table` holding `t` (kFirst <= t < kEnd).
size_t stretchAt(const Table &table, qint64 t)
{
    const auto next = std::upper_bound(table.starts.begin(), table.starts.end(), t);
    return static_cast<size_t>(next - table.starts.begin()) - 1;
}

qint64 stretchEnd(const Table &table, size_t i)
{
    return i + 1 < table.starts.size() ? table.starts[i + 1] : kEnd;
}

// Adds a change of offset at `at` to `table` (kept in order; a change to the offset in force
// adds nothing). A stretch is cut at kKeyedFirst, so the stretches from there on, which the
// fingerprint covers, are those the zone has had when the table began there.
void addChange(Table &table, qint64 at, int offset)
{
    if (at <= table.starts.back() || at >= kEnd)
        return;
    if (at > kKeyedFirst && table.starts.back() < kKeyedFirst) {
        table.starts.push_back(kKeyedFirst);
        table.offsets.push_back(table.offsets.back());
    }
    if (at <= table.starts.back() || offset == table.offsets.back())
        return;
    table.starts.push_back(at);
    table.offsets.push_back(offset);
}

// Whether Qt's local time has the stretch's offset at both its ends and, inside a stretch
// longer than a year (where a change the table lacks would hide), at every kSampleStep.
bool stretchAgreesWithQt(qint64 start, qint64 last, int offset)
{
    if (qtLocalOffset(start) != offset || qtLocalOffset(last) != offset)
        return false;
    if (last - start <= kLongStretch)
        return true;
    for (qint64 t = start + kSampleStep; t < last; t += kSampleStep) {
        if (qtLocalOffset(t) != offset)
            return false;
    }
    return true;
}

// The stretches of the system's zone. Qt lists the changes the zone file tabulates, which for
// most zones end in 2037; the zone's recurring rule goes on after them, so the later changes
// are asked of Qt one by one (`nextTransition`, which follows that rule) up to kEnd. Each
// stretch is checked against Qt's local time (`stretchAgreesWithQt`); a stretch where they
// differ (a zone Qt names otherwise than the C library reads it: an unnamed copy in
// /etc/localtime, an unusual TZ text; a change neither list has) is left to Qt. Null when Qt
// cannot read the zone.
std::shared_ptr<const Table> readTable()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        return nullptr;
    auto table = std::make_shared<Table>();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(kFirst, Qt::UTC);
    table->starts.push_back(kFirst);
    table->offsets.push_back(zone.offsetFromUtc(first));
    if (zone.hasTransitions()) {
        const QDateTime end = QDateTime::fromSecsSinceEpoch(kEnd - 1, Qt::UTC);
        qint64 listedUntil = kFirst;
        for (const QTimeZone::OffsetData &change : zone.transitions(first, end)) {
            const qint64 at = change.atUtc.toSecsSinceEpoch();
            listedUntil = std::max(listedUntil, at);
            addChange(*table, at, change.offsetFromUtc);
        }
        // Qt answers by the rule only strictly after the last tabulated change.
        for (qint64 after = listedUntil + 1; after < kEnd;) {
            const QTimeZone::OffsetData next
                = zone.nextTransition(QDateTime::fromSecsSinceEpoch(after, Qt::UTC));
            if (!next.atUtc.isValid())
                break;
            const qint64 at = next.atUtc.toSecsSinceEpoch();
            if (at < after)
                break;
            addChange(*table, at, next.offsetFromUtc);
            after = at + 1;
        }
    }
    addChange(*table, kEnd - 1, table->offsets.back()); // cuts at kKeyedFirst when nothing did
    for (size_t i = 0; i < table->starts.size(); ++i) {
        const qint64 last = i + 1 < table->starts.size() ? table->starts[i + 1] - 1 : kEnd - 1;
        if (!stretchAgreesWithQt(table->starts[i], last, table->offsets[i]))
            table->offsets[i] = kAskQt;
    }
    // FNV-1a over the stretches; never 0 (that means no table).
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](qint64 value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= quint64(value >> (8 * byte)) & 0xff;
            hash *= 1099511628211ULL;
        }
    };
    for (size_t i = stretchAt(*table, kKeyedFirst);
         i < table->starts.size() && table->starts[i] < kKeyedEnd; ++i) {
        mix(table->starts[i]);
        mix(table->offsets[i]);
    }
    table->fingerprint = hash == 0 ? 1 : hash;
    return table;
}

// Under the mutex.
void reload(State &s, ZoneId id)
{
    s.id = std::move(id);
    s.table = readTable();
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

// This thread's copy of the zone's table, taken again when the zone was read again; null when
// Qt could not read the zone.
const Table *threadTable()
{
    checkForChange();
    State &s = state();
    const quint64 generation = s.generation.load(std::memory_order_acquire);
    if (t_cache.generation != generation) {
        QMutexLocker lock(&s.mutex);
        t_cache.generation = s.generation.load(std::memory_order_relaxed);
        t_cache.table = s.table;
        t_cache.span = Span {};
    }
    return t_cache.table.get();
}

// The stretch holding `t`; false when the time is left to Qt.
bool spanOf(qint64 t, Span &out)
{
    if (t < kFirst || t >= kEnd)
        return false;
    const Table *table = threadTable();
    if (!t_cache.span.holds(t)) {
        if (!table)
            return false;
        const size_t i = stretchAt(*table, t);
        t_cache.span = Span { table->starts[i], stretchEnd(*table, i), table->offsets[i] };
    }
    if (t_cache.span.offset == kAskQt)
        return false;
    out = t_cache.span;
    return true;
}

// Calls `visit(start, end, offset)` for each stretch that may hold an instant whose wall time is
// `local` (offsets lie within a day of UTC, so such an instant is within kWallMargin of `local`
// read as UTC), in order; false when one of them is left to Qt or the margin leaves the table.
template<typename Visit> bool forStretchesNearWall(const Table &table, qint64 local, Visit visit)
{
    const qint64 from = local - kWallMargin;
    const qint64 to = local + kWallMargin;
    if (from < kFirst || to >= kEnd)
        return false;
    for (size_t i = stretchAt(table, from); i < table.starts.size() && table.starts[i] <= to; ++i) {
        if (table.offsets[i] == kAskQt)
            return false;
        visit(table.starts[i], stretchEnd(table, i), table.offsets[i]);
    }
    return true;
}

// The first instant whose wall time is `local` or later (a wall time skipped by a change, and
// then the day a change skips whole, begin where the change ends). Within one stretch the wall
// time runs with the instant, so each stretch's first such instant is its start or `local` less
// its offset, and the earliest of those is the answer; none when a stretch is left to Qt.
std::optional<qint64> firstInstantFrom(const Table &table, qint64 local)
{
    std::optional<qint64> first;
    const bool known
        = forStretchesNearWall(table, local, [&](qint64 start, qint64 end, int offset) {
              const qint64 t = std::max(start, local - offset);
              if (t < end && (!first || t < *first))
                  first = t;
          });
    return known ? first : std::nullopt;
}

// The instant of the wall time `local`: the earlier one where a change repeats it, and where a
// change skips it, the instant it would have under the offset before the change (moved forward
// by the skip on the wall); none when a stretch is left to Qt.
std::optional<qint64> instantOfWall(const Table &table, qint64 local)
{
    std::optional<qint64> met;
    std::optional<qint64> skipped;
    int previousOffset = kAskQt;
    const bool known
        = forStretchesNearWall(table, local, [&](qint64 start, qint64 end, int offset) {
              const qint64 t = local - offset;
              if (t >= start && t < end && (!met || t < *met))
                  met = t;
              // Under the previous offset the wall time comes after that stretch's end (this
              // start), under this one before this start: the change at `start` skips it.
              if (previousOffset != kAskQt && !skipped && local - previousOffset >= start
                  && t < start)
                  skipped = local - previousOffset;
              previousOffset = offset;
          });
    if (!known)
        return std::nullopt;
    return met ? met : skipped;
}

// The first instant of the local date `date` from this thread's stretch and the zone's table;
// none when the answer is Qt's (outside the table, a stretch left to Qt, no table).
std::optional<qint64> keptStartOfDay(const QDate &date)
{
    const qint64 local = (date.toJulianDay() - kEpochJulianDay) * kDay;
    // Far from every change, midnight is met once, at its time under the stretch's offset.
    const qint64 guess = local - (t_cache.span.offset != kAskQt ? t_cache.span.offset : 0);
    Span span;
    if (spanOf(guess, span)) {
        const qint64 t = local - span.offset;
        if (t - span.start >= kWallMargin && span.end - t > kWallMargin)
            return t;
    }
    const Table *table = threadTable();
    return table ? firstInstantFrom(*table, local) : std::nullopt;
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
    // Records hold no time outside the record range (they are clamped where they are read);
    // anything else is clamped here too, so the milliseconds never overflow.
    const qint64 ms = RecordTime::clamp(seconds) * 1000;
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    return { dt.date(), dt.time().msecsSinceStartOfDay() / 1000 };
}

QDate dateOf(qint64 seconds)
{
    return wallOf(seconds).date;
}

qint64 secondsOfWall(const QDate &date, int secondOfDay)
{
    if (!date.isValid())
        return 0;
    if (secondOfDay == 0)
        return startOfDay(date);
    const qint64 local = (date.toJulianDay() - kEpochJulianDay) * kDay + secondOfDay;
    // The offset of this thread's last stretch is the likely one; a second look settles a
    // wall time whose stretch is another.
    qint64 guess = local - (t_cache.span.offset != kAskQt ? t_cache.span.offset : 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Span span;
        if (!spanOf(guess, span))
            break;
        const qint64 t = local - span.offset;
        if (t - span.start >= kWallMargin && span.end - t > kWallMargin)
            return t;
        if (span.holds(t))
            break; // near a change of offset: the table settles repeats and skips
        guess = t;
    }
    if (const Table *table = threadTable()) {
        if (const std::optional<qint64> t = instantOfWall(*table, local))
            return *t;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(secondOfDay * 1000);
    return QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() / 1000;
}

qint64 startOfDay(const QDate &date)
{
    if (!date.isValid())
        return 0;
    if (const std::optional<qint64> t = keptStartOfDay(date))
        return *t;
    return date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch() / 1000;
}

qint64 endOfDay(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return startOfDay(date.addDays(1)) - 1;
}

Snapshot snapshot()
{
    checkForChange();
    State &s = state();
    QMutexLocker lock(&s.mutex);
    Snapshot out;
    out.table_ = s.table;
    out.fingerprint_ = s.table ? s.table->fingerprint : 0;
    return out;
}

quint64 fingerprint()
{
    return snapshot().fingerprint();
}

std::optional<int> Snapshot::dayKey(qint64 seconds) const
{
    const auto *table = static_cast<const Table *>(table_.get());
    if (!table || seconds < kKeyedFirst || seconds >= kKeyedEnd)
        return std::nullopt;
    const auto next = std::upper_bound(table->starts.begin(), table->starts.end(), seconds);
    const int offset = table->offsets[static_cast<size_t>(next - table->starts.begin()) - 1];
    if (offset == kAskQt)
        return std::nullopt;
    const QDate date = wallAt(seconds + offset).date;
    return date.year() * 10000 + date.month() * 100 + date.day();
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
