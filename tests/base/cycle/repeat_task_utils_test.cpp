/*
 * Checks how a repeat rule turns into its next run date and into readable text. The date tests fix
 * today's date with a fake clock and then ask for the next run, because the calculation reads the
 * current day itself. The text tests evaluate each description under both languages. Tables of
 * named cases cover ordinary rules, month and year boundaries, and values that can't be used.
 */
#include "base/cycle/repeat_task_utils.h"

#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

RepeatConfig rule(const QString &type, const QStringList &values = {})
{
    RepeatConfig config;
    config.type = type;
    config.value = values;
    return config;
}

// Turns a day into milliseconds in the local time zone, so a test that changes the zone must do so
// before calling this.
qint64 at(const QDate &day, int hour = 10)
{
    return QDateTime(day, QTime(hour, 0)).toMSecsSinceEpoch();
}

struct NextCase
{
    const char *name;
    RepeatConfig rule;
    QString start;
    // An invalid date stands for a rule that has no next run, where the function returns an empty
    // optional.
    QDate expected; // invalid: no date
    // Comes last so that a row can leave it out; rows about month ends, leap days or the turn of
    // the year set their own day.
    QDate today = QDate(2024, 5, 15); // a Wednesday
};

} // namespace

TEST(RepeatRules, NextRunIsTheDayTheServerRunsNext)
{
    const QDate none;
    // A start ahead of today may itself be the next run; otherwise the search begins tomorrow.
    // Steps count from the start: every 3 days from 12 May gives 12, 15 and 18 May, and as the
    // 15th is today, the answer is the 18th. In month rules 32 means the last day, while 29 to 31
    // skip months that are too short. Week days run from 1 for Monday, and the order in which
    // values are stored doesn't matter.
    const std::vector<NextCase> cases {
        { "day, past start: tomorrow", rule("day"), "2024-05-01", QDate(2024, 5, 16) },
        { "day, start today: tomorrow", rule("day"), "2024-05-15", QDate(2024, 5, 16) },
        { "day, start ahead: the start itself", rule("day"), "2024-05-20", QDate(2024, 5, 20) },
        { "week Mon+Wed on a Wednesday: next Monday", rule("week", { "1", "3" }), "2024-05-01",
            QDate(2024, 5, 20) },
        { "week: the earliest day, not the first stored", rule("week", { "3", "2" }), "2024-05-01",
            QDate(2024, 5, 21) },
        { "week, start ahead on a chosen day", rule("week", { "3" }), "2024-05-22",
            QDate(2024, 5, 22) },
        { "week, start ahead on another day", rule("week", { "1" }), "2024-05-22",
            QDate(2024, 5, 27) },
        { "month 1+15 on the 15th: 1 June", rule("month", { "1", "15" }), "2024-05-01",
            QDate(2024, 6, 1) },
        { "month: the earliest day wins", rule("month", { "20", "16" }), "2024-05-01",
            QDate(2024, 5, 16) },
        { "month, start ahead on a chosen day", rule("month", { "20" }), "2024-05-20",
            QDate(2024, 5, 20) },
        { "month end on 31 Jan 2024", rule("month", { "32" }), "2024-01-01", QDate(2024, 2, 29),
            QDate(2024, 1, 31) },
        { "31st skips April", rule("month", { "31" }), "2024-01-01", QDate(2024, 5, 31),
            QDate(2024, 4, 10) },
        { "30th skips February", rule("month", { "30" }), "2024-01-01", QDate(2024, 3, 30),
            QDate(2024, 1, 31) },
        { "December rolls into January", rule("month", { "5" }), "2024-01-01", QDate(2025, 1, 5),
            QDate(2024, 12, 20) },
        { "year dates passed this year: next year", rule("year", { "1-1", "6-15" }), "2024-01-01",
            QDate(2025, 1, 1), QDate(2024, 6, 15) },
        { "year: the earliest date wins", rule("year", { "6-15", "5-20" }), "2024-01-01",
            QDate(2024, 5, 20) },
        { "year: today is never next", rule("year", { "5-15" }), "2024-01-01", QDate(2025, 5, 15) },
        { "year: 29 February only in leap years", rule("year", { "2-29" }), "2024-01-01",
            QDate(2028, 2, 29) },
        { "year counts from a start ahead", rule("year", { "5-20" }), "2025-01-01",
            QDate(2025, 5, 20) },
        { "bystep 3 from 12 May skips today's run", rule("bystep", { "3" }), "2024-05-12",
            QDate(2024, 5, 18) },
        { "bystep 2 from 12 May", rule("bystep", { "2" }), "2024-05-12", QDate(2024, 5, 16) },
        { "bystep 0 counts as every day", rule("bystep", { "0" }), "2024-05-12",
            QDate(2024, 5, 16) },
        { "bystep, start ahead: the start itself", rule("bystep", { "3" }), "2024-05-20",
            QDate(2024, 5, 20) },
        { "bystep without a start", rule("bystep", { "3" }), "", none },
        { "bystep without a value", rule("bystep"), "2024-05-12", none },
        { "unknown kind", rule("hour", { "1" }), "2024-05-12", none },
        { "month without values", rule("month"), "2024-05-12", none },
        { "month of unusable values", rule("month", { "0", "40", "x" }), "2024-05-12", none },
        { "week of unusable values", rule("week", { "8" }), "2024-05-12", none },
        { "year date no year has", rule("year", { "2-30", "13-1" }), "2024-05-12", none },
    };
    for (const NextCase &c : cases) {
        // Has to be set before the call below, and lasts for this one case.
        FakeClock clock(at(c.today));
        const std::optional<QDate> next = getNextRepeatTime(c.rule, c.start);
        if (c.expected.isValid())
            EXPECT_EQ(next, std::optional<QDate>(c.expected)) << c.name;
        else
            EXPECT_FALSE(next) << c.name << ": " << next->toString().toStdString();
    }
}

TEST(RepeatRules, NextRunCountsCalendarDaysOverADaylightSavingChange)
{
    // Set before the clock, because at reads the local zone when it builds the time.
    ScopedTimeZone zone("Europe/Berlin");
    // 27 October 2024 has 25 hours in Berlin.
    FakeClock clock(at(QDate(2024, 10, 27)));
    EXPECT_EQ(getNextRepeatTime(rule("day"), "2024-10-01"), QDate(2024, 10, 28));
    // Runs fall on 25, 27 and 29 October. From midnight on the 27th to midnight on the 29th is 49
    // hours, so adding 48 would end on the 28th; the days must be counted by date.
    EXPECT_EQ(getNextRepeatTime(rule("bystep", { "2" }), "2024-10-25"), QDate(2024, 10, 29));
    EXPECT_EQ(getNextRepeatTime(rule("week", { "1" }), "2024-10-01"), QDate(2024, 10, 28));
}

TEST(RepeatRules, DescriptionsAndEndsInBothLanguages)
{
    struct Case
    {
        QString english;
        QString chinese;
        // A function and not a finished text, because the language in force at the moment of the
        // call decides the result.
        std::function<QString()> text;
    };
    // Unusable values are left out of the text: 0, 40 and x vanish and 5 stays, and if none is
    // left the brackets go too. For ends, a count of 5 wins over the date, -1 leaves the date to
    // decide, and an empty date with a count of 0 isn't supported. Spaces are compared exactly,
    // including the double one after "End by".
    const std::vector<Case> cases {
        { "Monthly (1, 15, End of Month)", "每月（1，15，月末）",
            [] {
                return getRepeatDescription(rule("month", { "1", "15", "32" }));
            } },
        { "Weekly (Mon, Wed)", "每周（周一，周三）",
            [] {
                return getRepeatDescription(rule("week", { "1", "3" }));
            } },
        { "Yearly (1-1, 6-15)", "每年（1-1，6-15）",
            [] {
                return getRepeatDescription(rule("year", { "1-1", "6-15" }));
            } },
        { "Daily", "每天", [] { return getRepeatDescription(rule("day")); } },
        { "Every 15 Days", "每 15 天",
            [] { return getRepeatDescription(rule("bystep", { "15" })); } },
        { "Monthly (5)", "每月（5）",
            [] {
                return getRepeatDescription(rule("month", { "0", "40", "x", "5" }));
            } },
        { "Monthly", "每月", [] { return getRepeatDescription(rule("month", { "99" })); } },
        { "Never End", "永不结束", [] { return getRepeatEnd(std::nullopt); } },
        { "End after 5 executions.", "执行 5 次后结束",
            [] {
                return getRepeatEnd(RepeatEnd { "2025-06-30", 5 });
            } },
        { "End by  2025-06-30 ", "在 2025-06-30 日后结束",
            [] {
                return getRepeatEnd(RepeatEnd { "2025-06-30", -1 });
            } },
        { "Not Supported", "暂未支持",
            [] {
                return getRepeatEnd(RepeatEnd { QString(), 0 });
            } },
    };
    for (const Case &c : cases) {
        {
            // The inner block ends the English scope before the Chinese one begins, so each text
            // is built under a single language.
            TextsLanguageScope english(TextsLanguageScope::english());
            EXPECT_EQ(c.text(), c.english);
        }
        TextsLanguageScope chinese(TextsLanguageScope::chinese());
        EXPECT_EQ(c.text(), c.chinese);
    }
}
