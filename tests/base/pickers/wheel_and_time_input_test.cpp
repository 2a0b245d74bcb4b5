/*
 * Drives the time picker's key handling and the wheel's date arithmetic directly, with no view on
 * screen. Keys go through the harness into the input, which changes its date and reports it
 * through callbacks that the harness records. The tests then compare the focus, the typed digits,
 * the date and the number of reports. The callbacks are set before the first key, since reports
 * and focus moves go through them.
 */
#include "base/pickers/time_picker_input.h"
#include "base/pickers/wheel_date.h"

#include "picker_times.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

using Column = TimePickerInput::Column;

// A time picker's rules with a record of what it reported and where it moved the focus.
struct Harness
{
    // The callbacks capture this, so a harness has to stay where it was built: a copy would go on
    // reporting to the first one.
    explicit Harness(const QDateTime &start)
        : input(start)
    {
        input.onChanged = [this](const QDateTime &date) { changes.append(date); };
        input.onSubmit = [this] { ++submits; };
        // Grants each focus request at once, in the same call, so a test can check the focus right
        // after the key.
        input.requestFocus = [this](Column column) { input.setFocus(column); };
        // Inside the picker the hour column is followed by the minute column, and the minute
        // column by one more control outside the picker.
        input.focusNext = [this]() -> std::optional<Column> {
            // Only answers where the focus would go and moves nothing itself. None means that it
            // leaves the picker, while an empty answer means that it cannot move.
            if (input.focus() == Column::Hour)
                return Column::Minute;
            if (outsideControl)
                return Column::None;
            return std::nullopt;
        };
        // Every test therefore starts in the hour column unless it sets another.
        input.setFocus(Column::Hour);
    }
    // The last argument marks a press; the release check below passes false there.
    bool type(int key) { return input.handleKey(key, false, true); }
    QTime time() const { return input.date().time(); }

    TimePickerInput input;
    QList<QDateTime> changes;
    int submits = 0;
    bool outsideControl = true;
};

} // namespace

TEST(WheelDate, ADayTheNewMonthLacksBecomesItsLastDay)
{
    struct Case
    {
        QDateTime from;
        WheelDate::Part part;
        int value;
        QDateTime expected;
    };
    // The expected times carry no seconds, even where the start has 42 or 30: setting any part
    // zeroes them. A day beyond the month is cut to its last day, so 31 January 2026 with month 2
    // gives 28 February, and 29 in the leap year 2028.
    const Case cases[] = {
        { local(2026, 1, 31, 9, 15, 42), WheelDate::Part::Month, 2, local(2026, 2, 28, 9, 15) },
        { local(2028, 1, 31, 9, 15), WheelDate::Part::Month, 2, local(2028, 2, 29, 9, 15) },
        { local(2026, 3, 31), WheelDate::Part::Month, 4, local(2026, 4, 30) },
        { local(2028, 2, 29, 23, 59), WheelDate::Part::Year, 2027, local(2027, 2, 28, 23, 59) },
        { local(2026, 2, 28), WheelDate::Part::Day, 31, local(2026, 2, 28) },
        { local(2026, 5, 10, 8, 5, 30), WheelDate::Part::Day, 11, local(2026, 5, 11, 8, 5) },
        { local(2026, 5, 10, 8, 5, 30), WheelDate::Part::Hour, 23, local(2026, 5, 10, 23, 5) },
        { local(2026, 5, 10, 8, 5, 30), WheelDate::Part::Minute, 0, local(2026, 5, 10, 8, 0) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(WheelDate::withPart(c.from, c.part, c.value), c.expected);
    }
    EXPECT_EQ(WheelDate::dayCount(local(2028, 2, 1)), 29);
    EXPECT_EQ(WheelDate::dayCount(local(2026, 4, 1)), 30);

    // The last year follows the clock and lies a hundred years ahead: 2026 gives 2126.
    FakeClock clock;
    clock.setWall(local(2026, 6, 1));
    EXPECT_EQ(WheelDate::lastYear(), 2126);
}

TEST(TimePickerInput, TypedDigitsFillTheHourThenMoveOnToTheMinutes)
{
    Harness h(local(2026, 5, 10, 8, 5, 30));
    h.type(Qt::Key_1);
    h.type(Qt::Key_5);
    // Two digits fill the hour, 15, but the focus stays until a third digit comes. That digit is
    // not lost: 3 becomes the first minute digit, and 0 then makes it 30.
    EXPECT_EQ(h.input.focus(), Column::Hour);
    h.type(Qt::Key_3);
    EXPECT_EQ(h.input.focus(), Column::Minute);
    EXPECT_TRUE(h.input.hourDigits().isEmpty());
    h.type(Qt::Key_0);
    EXPECT_EQ(h.time(), QTime(15, 30));
    EXPECT_EQ(h.input.date().date(), QDate(2026, 5, 10));
    ASSERT_FALSE(h.changes.isEmpty());
    EXPECT_EQ(h.changes.last(), local(2026, 5, 10, 15, 30));
}

TEST(TimePickerInput, ADigitThatWouldPassTheLimitStartsOver)
{
    Harness hour(local(2026, 5, 10, 8, 0));
    hour.type(Qt::Key_2);
    EXPECT_EQ(hour.time().hour(), 2);
    hour.type(Qt::Key_5); // 25 is not an hour
    EXPECT_EQ(hour.time().hour(), 5);
    EXPECT_EQ(hour.input.hourDigits(), QList<int>({ 5 }));
    // After the restart only the 5 is held, so this is a second digit and not a third one that
    // would move on to the minutes.
    hour.type(Qt::Key_1); // still the hour: 51 is not an hour either
    EXPECT_EQ(hour.input.focus(), Column::Hour);
    EXPECT_EQ(hour.time().hour(), 1);

    // Each run starts with the minute column focused and nothing typed.
    const QList<QList<std::pair<int, int>>> runs = {
        { { Qt::Key_7, 7 }, { Qt::Key_5, 5 } },
        { { Qt::Key_3, 3 }, { Qt::Key_0, 30 }, { Qt::Key_4, 4 } },
    };
    // With no column to move on to, a third digit starts the minutes over: 3, 30, then 4. In the
    // first run 75 passes 59, so 5 stands alone.
    for (const auto &run : runs) {
        Harness minute(local(2026, 5, 10, 8, 0));
        minute.input.setFocus(Column::Minute);
        for (const auto &[key, expected] : run) {
            minute.type(key);
            EXPECT_EQ(minute.time().minute(), expected) << key - Qt::Key_0;
        }
        EXPECT_EQ(minute.time().hour(), 8);
        EXPECT_EQ(minute.input.date().date(), QDate(2026, 5, 10));
    }
}

TEST(TimePickerInput, TypingTheShownValueReportsNothing)
{
    Harness h(local(2026, 5, 10, 0, 0));
    h.type(Qt::Key_0);
    h.type(Qt::Key_0); // 00: what the wheel already shows
    EXPECT_TRUE(h.changes.isEmpty());
    // Both zeros counted as typed digits although they reported nothing, or this 9 would have gone
    // to the hour.
    h.type(Qt::Key_9); // moves on to the minutes: 9
    EXPECT_EQ(h.changes.size(), 1);
    EXPECT_EQ(h.time(), QTime(0, 9));
}

TEST(TimePickerInput, SteppingCrossesMidnightAndMovesTheDay)
{
    // Up goes to the earlier value and Down to the later one, as on a wheel whose values grow
    // downwards.
    Harness up(local(2026, 5, 10, 0, 30));
    EXPECT_TRUE(up.type(Qt::Key_Up));
    EXPECT_EQ(up.input.date(), local(2026, 5, 9, 23, 30));

    Harness down(local(2026, 12, 31, 23, 59, 40));
    down.input.setFocus(Column::Minute);
    EXPECT_TRUE(down.type(Qt::Key_Down));
    // The wheel change zeroes the seconds.
    EXPECT_EQ(down.input.date(), local(2027, 1, 1, 0, 0, 0));

    // Page Down and Plus step forward like Down, Page Up and Minus back like Up: 10 to 12, back to
    // 10, then minute 10 to 9. Each of the five steps is reported.
    Harness keys(local(2026, 5, 10, 10, 10));
    keys.type(Qt::Key_PageDown);
    keys.type(Qt::Key_Plus);
    EXPECT_EQ(keys.time(), QTime(12, 10));
    keys.type(Qt::Key_Minus);
    keys.type(Qt::Key_PageUp);
    keys.input.setFocus(Column::Minute);
    keys.type(Qt::Key_Minus);
    EXPECT_EQ(keys.time(), QTime(10, 9));
    EXPECT_EQ(keys.changes.size(), 5);

    Harness unfocused(local(2026, 5, 10, 10, 10));
    unfocused.input.setFocus(Column::None);
    // With no column focused the keys still count as handled, but they change nothing.
    EXPECT_TRUE(unfocused.type(Qt::Key_Up));
    EXPECT_TRUE(unfocused.type(Qt::Key_4));
    EXPECT_TRUE(unfocused.changes.isEmpty());
}

TEST(TimePickerInput, FocusKeysEnterAndUnhandledKeys)
{
    Harness h(local(2026, 5, 10, 8, 0));
    h.type(Qt::Key_1);
    // Right: from the hours on to the minutes, clearing what was typed.
    EXPECT_TRUE(h.type(Qt::Key_Right));
    EXPECT_EQ(h.input.focus(), Column::Minute);
    EXPECT_TRUE(h.input.hourDigits().isEmpty());
    h.type(Qt::Key_4);
    // Left (or Right) from the minutes goes back to the hours.
    EXPECT_TRUE(h.type(Qt::Key_Left));
    EXPECT_EQ(h.input.focus(), Column::Hour);
    EXPECT_TRUE(h.input.minuteDigits().isEmpty());

    // Tab moves on; out of the minutes it leaves the picker, or is not handled when the focus
    // cannot move.
    EXPECT_TRUE(h.type(Qt::Key_Tab));
    EXPECT_EQ(h.input.focus(), Column::Minute);
    h.outsideControl = false;
    EXPECT_FALSE(h.type(Qt::Key_Tab));
    EXPECT_EQ(h.input.focus(), Column::Minute);
    h.outsideControl = true;
    EXPECT_TRUE(h.type(Qt::Key_Tab));
    EXPECT_EQ(h.input.focus(), Column::None);

    const int changes = static_cast<int>(h.changes.size());
    const QDateTime before = h.input.date();
    // The focus has left both columns by now, so Enter submits without one, and it neither changes
    // nor reports the date.
    EXPECT_TRUE(h.type(Qt::Key_Return));
    EXPECT_TRUE(h.type(Qt::Key_Enter));
    EXPECT_EQ(h.submits, 2);
    EXPECT_EQ(h.changes.size(), changes);
    EXPECT_EQ(h.input.date(), before);

    EXPECT_FALSE(h.type(Qt::Key_A));
    EXPECT_FALSE(h.type(Qt::Key_Escape));
    // Releases are not handled.
    EXPECT_FALSE(h.input.handleKey(Qt::Key_5, false, false));
    EXPECT_EQ(TimePickerInput::digitOf(Qt::Key_7), 7);
    EXPECT_EQ(TimePickerInput::digitOf(Qt::Key_Plus), std::nullopt);
}
