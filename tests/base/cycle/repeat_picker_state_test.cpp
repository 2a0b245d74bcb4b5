/*
 * Walks RepeatPickerState through the steps of a cycle picker: set a kind, toggle or add values,
 * confirm, then compare the returned kind and value list. A refused step shows up twice, as a
 * false result and as a message caught by the fixture's recorder, so tests that expect silence
 * check that the recorder is empty. Messages are compared as English text, which is why the
 * fixture sets the language first.
 */
#include "base/cycle/repeat_picker_state.h"

#include "support/recording_toasts.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

using Result = RepeatPickerState::Result;

RepeatConfig pickerRule(const QString &type, const QStringList &values = {})
{
    RepeatConfig config;
    config.type = type;
    config.value = values;
    return config;
}

class RepeatPickerStateTest : public ::testing::Test
{
protected:
    TextsLanguageScope english { TextsLanguageScope::english() };
    RecordingToasts toasts;
};

} // namespace

TEST_F(RepeatPickerStateTest, OpensOnMonthlyAndRefusesAnEmptyChoice)
{
    RepeatPickerState state(std::nullopt);
    EXPECT_EQ(state.type(), "month");
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(toasts.messages(), QStringList { "Please select a recurring cycle" });

    state.setType("day");
    EXPECT_EQ(state.confirm(), (Result { "day", std::nullopt }));
}

TEST_F(RepeatPickerStateTest, ConfirmSortsAndAllSevenWeekdaysAreDaily)
{
    RepeatPickerState state(std::nullopt);
    for (int day : { 31, 1, 32, 15 })
        state.toggleMonthDay(day);
    // Toggled as 31, 1, 32, 15 and returned in ascending order; 32 is accepted as a value too.
    EXPECT_EQ(state.confirm(), (Result { "month", QStringList { "1", "15", "31", "32" } }));

    state.setType("year");
    for (auto [month, day] : { std::pair(12, 1), std::pair(1, 15), std::pair(1, 2) }) {
        state.setYearMonth(month);
        state.setYearDay(day);
        state.addYearDate();
    }
    // The order is by number, month first and then day: compared as text, "1-15" would come before
    // "1-2".
    EXPECT_EQ(state.confirm(), (Result { "year", QStringList { "1-2", "1-15", "12-1" } }));

    state.setType("week");
    // Six of the seven weekdays, with 4 left out, so the result is still a weekly rule. Adding 4
    // below completes the set and turns it into "day" without values.
    for (int day : { 7, 3, 1, 2, 6, 5 })
        state.toggleWeekDay(day);
    EXPECT_EQ(state.confirm(), (Result { "week", QStringList { "1", "2", "3", "5", "6", "7" } }));
    state.toggleWeekDay(4);
    EXPECT_EQ(state.confirm(), (Result { "day", std::nullopt }));
    EXPECT_TRUE(toasts.messages().isEmpty());
}

TEST_F(RepeatPickerStateTest, KindsKeepTheirChoicesAndTheGivenRuleIsOnlyCopied)
{
    const RepeatConfig given = pickerRule("month", { "5" });
    RepeatPickerState state(given);
    state.toggleMonthDay(9);
    state.setType("week");
    state.toggleWeekDay(2);
    state.setType("month");
    EXPECT_TRUE(state.isSelected("5"));
    EXPECT_TRUE(state.isSelected("9"));
    EXPECT_FALSE(state.isSelected("2"));
    state.toggleMonthDay(5);
    EXPECT_EQ(state.confirm(), (Result { "month", QStringList { "9" } }));
    EXPECT_EQ(given.value, QStringList { "5" });
}

TEST_F(RepeatPickerStateTest, MonthDaysAndYearDatesStopAtTen)
{
    RepeatPickerState state(std::nullopt);
    for (int day = 1; day <= 10; ++day)
        ASSERT_TRUE(state.toggleMonthDay(day));
    EXPECT_FALSE(state.toggleMonthDay(11));
    EXPECT_FALSE(state.isSelected("11"));
    EXPECT_EQ(toasts.messages(), QStringList { "Maximum of 10 can be added" });
    // Toggling 3 again removes it, which leaves nine days and makes room for 11.
    state.toggleMonthDay(3);
    EXPECT_TRUE(state.toggleMonthDay(11));

    toasts.clear();
    state.setType("year");
    // The month is never set here, so the dates fall in month 1, "1-1" to "1-10".
    for (int day = 1; day <= 10; ++day) {
        state.setYearDay(day);
        ASSERT_TRUE(state.addYearDate());
    }
    state.setYearDay(5);
    EXPECT_TRUE(state.addYearDate()); // already there: nothing changes, nothing is said
    EXPECT_TRUE(toasts.messages().isEmpty());
    state.setYearDay(11);
    EXPECT_FALSE(state.addYearDate());
    EXPECT_EQ(toasts.messages(), QStringList { "Maximum of 10 can be added" });
    state.removeYearDate("1-4");
    // The refused day 11 is still the current one, so the same call now adds "1-11".
    EXPECT_TRUE(state.addYearDate());
    EXPECT_TRUE(state.isSelected("1-11"));
}

TEST_F(RepeatPickerStateTest, YearDayWheelOffersOnlyTheMonthsDays)
{
    RepeatPickerState state(pickerRule("year"));
    state.setYearDay(31);
    // Moving to a shorter month pulls the chosen day down with it, from 31 to 29. A yearly date
    // carries no year, so February offers 29 days.
    state.setYearMonth(2);
    EXPECT_EQ(state.daysInYearMonth(), 29);
    EXPECT_EQ(state.yearDay(), 29);
    state.setYearDay(31);
    EXPECT_EQ(state.yearDay(), 29);
    state.addYearDate();
    EXPECT_EQ(state.confirm(), (Result { "year", QStringList { "2-29" } }));
}

TEST_F(RepeatPickerStateTest, StepStartsAtFifteenAndStaysInRange)
{
    RepeatPickerState state(std::nullopt);
    state.setType("bystep");
    EXPECT_EQ(state.step(), 15);
    EXPECT_EQ(state.confirm(), (Result { "bystep", QStringList { "15" } }));
    // Steps above the range are cut to its upper end: 200 becomes 150.
    state.setStep(200);
    EXPECT_EQ(state.confirm(), (Result { "bystep", QStringList { "150" } }));

    RepeatPickerState stored(pickerRule("bystep", { "7" }));
    EXPECT_EQ(stored.step(), 7);
}
