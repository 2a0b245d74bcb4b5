#pragma once

#include <QtGlobal>

#include <algorithm>

// The times a record may hold: epoch seconds from 0001-01-02 to 9999-12-30 (UTC), so that their
// local dates, in any zone, lie in the years 1 to 9999 that date texts write. Where records
// are read (server answers, files, database rows), a time outside is clamped to the nearer end,
// so that no later step (grouping by day, statistics, the export) meets one that overflows its
// arithmetic (milliseconds beyond 64 bits from about 9.2e15 seconds on).
namespace RecordTime {

constexpr qint64 kEarliest = -62135510400; // 0001-01-02 00:00:00 UTC
constexpr qint64 kLatest = 253402214399; // 9999-12-30 23:59:59 UTC

constexpr qint64 clamp(qint64 seconds)
{
    return std::clamp(seconds, kEarliest, kLatest);
}

} // namespace RecordTime
