#pragma once

// A moment given by its local date and time, as seconds since the epoch (the time zone the test
// has set applies).

#include <QDateTime>

inline qint64 localSeconds(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}
