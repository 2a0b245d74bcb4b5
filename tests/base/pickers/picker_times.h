#pragma once

#include <QDateTime>

// A local date and time in the picker tests: local(2024, 3, 1, 9, 30).
inline QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}
