// The date chip's text: calendar days back from today in the display language, the year only
// for other years, and the time of day when the switch is on, also across daylight-saving changes.

#include "base/bill/bill_editor_model.h"

#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(BillEditorDate, DaysBackFromToday)
{
    const QDateTime now = at(2024, 5, 20, 10, 0);
    const struct
    {
        QDateTime date;
        bool timeOn;
        const char *chinese;
        const char *english;
    } cases[] = {
        { at(2024, 5, 20, 0, 0), false, "今天", "Today" },
        { at(2024, 5, 20, 23, 59), false, "今天", "Today" },
        { at(2024, 5, 19, 0, 0), false, "昨天", "Yesterday" },
        { at(2024, 5, 19, 8, 5), true, "昨天 08:05", "Yesterday 08:05" },
        { at(2024, 5, 18, 23, 59), false, "前天", "2 Days Ago" },
        { at(2024, 5, 17, 23, 59), false, "05-17", "05-17" },
        { at(2024, 5, 21, 9, 0), false, "05-21", "05-21" },
        { at(2023, 12, 31, 22, 0), false, "2023-12-31", "2023-12-31" },
        { at(2023, 12, 31, 22, 7), true, "2023-12-31 22:07", "2023-12-31 22:07" },
    };
    for (const bool chinese : { true, false }) {
        const TextsLanguageScope language(
            chinese ? TextsLanguageScope::chinese() : TextsLanguageScope::english());
        for (const auto &c : cases) {
            SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(BillEditorModel::printDate(c.date, c.timeOn, now),
                QString::fromUtf8(chinese ? c.chinese : c.english));
        }
    }
}

// Around a daylight-saving change a day has 23 or 25 hours: the words follow calendar days,
// where 24-hour spans back from midnight would name the wrong day.
TEST(BillEditorDate, CalendarDaysAcrossDaylightSaving)
{
    ScopedTimeZone zone("America/New_York");
    const TextsLanguageScope language(TextsLanguageScope::chinese());
    const struct
    {
        QDateTime now;
        QDateTime date;
        const char *text;
    } cases[] = {
        // 10 March 2024 has 23 hours.
        { at(2024, 3, 11, 9, 0), at(2024, 3, 9, 23, 30), "前天" },
        { at(2024, 3, 11, 9, 0), at(2024, 3, 10, 0, 0), "昨天" },
        // 3 November 2024 has 25 hours.
        { at(2024, 11, 4, 9, 0), at(2024, 11, 3, 0, 30), "昨天" },
        { at(2024, 11, 5, 9, 0), at(2024, 11, 3, 0, 30), "前天" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(BillEditorModel::printDate(c.date, false, c.now), QString::fromUtf8(c.text));
    }
}

} // namespace
