#pragma once

#include <QDate>
#include <QtGlobal>

#include <memory>
#include <optional>

// The machine's local time zone, read once and kept, for converting many times in a row.
//
// A conversion in Qt's local time asks the C library, which without `TZ` set looks at
// /etc/localtime again on every call. Here the zone is read once (QTimeZone of the system) into
// its stretches between changes of offset, and a time is converted with the offset of the
// stretch that holds it: plain arithmetic, the stretch found by a binary search or, for the
// times of a walk in order, the one met last (kept per thread).
//
// The zone is read again when it changes: the `TZ` variable and the identity of /etc/localtime
// (its link and the file it names: device, inode, size, modification time) are checked at most
// once a second, by the first conversion after that second; `refresh` reads it again at once (for
// a process that has just set `TZ`). The stretches cover the years kFirstYear to kLastYear with a
// year to spare at each end: past the changes the zone file tabulates (for most zones the last is
// in 2037) they follow the zone's recurring rule. Results equal Qt's local time (QDateTime in
// Qt::LocalTime): each stretch's offset is checked against it at both ends when the zone is read
// (and every month inside a stretch longer than a year), a stretch that disagrees is left to Qt,
// and so are times outside those years and zones Qt cannot read.
//
// The way back, from a wall time to an instant, comes from the stretches too, never from the C
// library's guess (`mktime` picks between the two instants of a repeated wall time by the offset
// of its previous call, so its answer depends on what was converted before): a day starts at the
// first instant whose local date is that day, which is its 00:00:00 unless a change skips
// midnight, and then where that change ends.
namespace LocalZone {

// The years whose times and wall times are converted from the zone's own stretches: those the
// date pickers offer (from 1949 to a century ahead) and more.
constexpr int kFirstYear = 1949;
constexpr int kLastYear = 2149;

struct Wall
{
    QDate date;
    int secondOfDay = 0; // 0 to 86,399
};

// The local date and time of day of the epoch-seconds `seconds`; a time outside the record range
// (`RecordTime`) gives that of the nearer end.
Wall wallOf(qint64 seconds);
QDate dateOf(qint64 seconds);
// The epoch seconds of a local date and second of the day: the earlier instant of a wall time
// that a change repeats; a wall time that a change skips moves forward by the skip (02:30 where
// the clocks jump from 02:00 to 03:00 gives 03:30). Second 0 gives `startOfDay(date)`. 0 for an
// invalid date.
qint64 secondsOfWall(const QDate &date, int secondOfDay);
// The first instant whose local date is `date` (a day that a change skips whole starts and ends
// where the next one starts), and the last second before the next day starts. 0 for an invalid
// date.
qint64 startOfDay(const QDate &date);
qint64 endOfDay(const QDate &date);

// Reads the zone again now (also when nothing seems changed).
void refresh();

// The zone as it was read at one moment, for work that must give every time the local day of
// one zone even when the process's zone changes meanwhile (a transaction that keeps sums by
// local day). Copies are cheap (the stretches are shared).
class Snapshot
{
public:
    Snapshot() = default;
    // Identifies the zone's stretches from 1970 to 2099 (their starts and offsets): equal for
    // zones that give every time of those years the same local day. 0 when Qt could not read the
    // zone.
    quint64 fingerprint() const { return fingerprint_; }
    // The local day of `seconds` as yyyymmdd (`LocalDay::key`), the day `dateOf` gives while
    // this zone is the process's; none before 1970, from 2100 and in a stretch where Qt and the
    // zone's table disagree.
    std::optional<int> dayKey(qint64 seconds) const;

private:
    friend Snapshot snapshot();
    std::shared_ptr<const void> table_;
    quint64 fingerprint_ = 0;
};

// The zone as read now.
Snapshot snapshot();
// `snapshot().fingerprint()`.
quint64 fingerprint();

} // namespace LocalZone

// The local date of `seconds` (`localDateTime(seconds).date()`) through LocalZone: for walks over
// many times.
QDate localDate(qint64 seconds);
