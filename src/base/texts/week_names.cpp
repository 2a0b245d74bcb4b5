#include "base/texts/week_names.h"

#include "base/intl/s.h"

const QStringList &getWeeks()
{
    static const QStringList names = [] {
        const S &s = S::current();
        return QStringList { s.week_monday(), s.week_tuesday(), s.week_wednesday(),
            s.week_thursday(), s.week_friday(), s.week_saturday(), s.week_sunday() };
    }();
    return names;
}
