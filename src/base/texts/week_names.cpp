#include "base/texts/week_names.h"

#include "base/intl/s.h"

#include <QLocale>

QStringList getWeeks()
{
    // The views call this on the event loop only; the cache is rebuilt when the language moves.
    static QString language;
    static QStringList names;
    const QString current = QLocale::languageToCode(S::locale().language());
    if (names.isEmpty() || language != current) {
        const S &s = S::current();
        names = QStringList { s.week_monday(), s.week_tuesday(), s.week_wednesday(),
            s.week_thursday(), s.week_friday(), s.week_saturday(), s.week_sunday() };
        language = current;
    }
    return names;
}
