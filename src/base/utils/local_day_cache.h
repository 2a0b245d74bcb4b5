#pragma once

#include <QtGlobal>

// The local calendar day of an epoch-seconds time.
struct LocalDay
{
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0; // 1 to 31

    // yyyymmdd as one number (20240305): equal for equal days, ordered like the days.
    int key() const { return year * 10000 + month * 100 + day; }
    int monthKey() const { return year * 100 + month; }
    friend bool operator==(const LocalDay &a, const LocalDay &b) = default;
};

// The local day of many times, with one local-time conversion per day met rather than per
// time: the bounds of the last day looked up are kept, and a time inside them is answered
// from them. Walks over sorted bills therefore convert once per day.
//
// The bounds are read in the zone of the moment they are computed; create a new cache (or
// call `clear`) when the process's time zone may have changed.
class LocalDayCache
{
public:
    LocalDay of(qint64 seconds);
    void clear() { valid_ = false; }

private:
    bool valid_ = false;
    qint64 start_ = 0; // first and last second of the cached day, inclusive
    qint64 end_ = -1;
    LocalDay day_;
};
