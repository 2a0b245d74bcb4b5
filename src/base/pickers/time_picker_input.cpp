/*
 * Turns key presses and wheel changes into a new picked date. handleKey() chooses the action by
 * focus_; digits and steps both build a whole date and hand it to jumpTo(), which reports through
 * wheelChanged() when the column's value differs. The typed digits belong to one stay in a column,
 * so focus moves made here clear them.
 */
#include "base/pickers/time_picker_input.h"

#include "base/pickers/wheel_date.h"

#include <utility>

namespace {

WheelDate::Part partOf(TimePickerInput::Column column)
{
    // None would come out as Minute, so callers rule it out first.
    return column == TimePickerInput::Column::Hour ? WheelDate::Part::Hour
                                                   : WheelDate::Part::Minute;
}

} // namespace

TimePickerInput::TimePickerInput(QDateTime date)
    : date_(std::move(date))
{ }

std::optional<int> TimePickerInput::digitOf(int key)
{
    // The main-row and the number-pad digits share their key codes; the number pad only adds
    // a modifier, so both map here.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    return std::nullopt;
}

void TimePickerInput::clearDigits()
{
    hourDigits_.clear();
    minuteDigits_.clear();
}

void TimePickerInput::moveFocusTo(Column column)
{
    // Focus and digits are settled before the callback, so a view that reads this object inside it
    // finds the new column.
    focus_ = column;
    clearDigits();
    if (requestFocus)
        requestFocus(column);
}

void TimePickerInput::moveFocusNext()
{
    if (!focusNext)
        return;
    if (const std::optional<Column> moved = focusNext()) {
        focus_ = *moved;
        clearDigits();
    }
}

void TimePickerInput::wheelChanged(Column column, int value)
{
    if (column == Column::None)
        return;
    date_ = WheelDate::withPart(date_, partOf(column), value);
    if (onChanged)
        onChanged(date_);
}

void TimePickerInput::jumpTo(Column column, const QDateTime &date)
{
    const WheelDate::Part part = partOf(column);
    // Must be read before date_ is replaced, or the comparison below would never find a
    // difference.
    const int shown = WheelDate::partOf(date_, part);
    // The whole date goes in first because wheelChanged() replaces just one part: 23:30 stepped by
    // an hour is 00:30 of the next day, and that day must already be in date_.
    date_ = date;
    const int value = WheelDate::partOf(date_, part);
    if (value != shown)
        wheelChanged(column, value);
}

void TimePickerInput::typeDigit(Column column, int digit)
{
    QList<int> &digits = column == Column::Hour ? hourDigits_ : minuteDigits_;
    const int limit = column == Column::Hour ? 24 : 60;
    digits.append(digit);
    // For hours, 2 then 3 gives 23, while 2 then 5 gives 25, so the list restarts as 5 alone. A
    // lone digit is below both limits. handleKey() keeps the list from growing past two.
    int candidate = digits.size() == 1 ? digits[0] : digits[0] * 10 + digits[1];
    if (candidate >= limit) {
        digits = { digit };
        candidate = digit;
    }
    QTime time = date_.time();
    if (column == Column::Hour)
        time.setHMS(candidate, time.minute(), time.second());
    else
        time.setHMS(time.hour(), candidate, time.second());
    QDateTime next = date_;
    next.setTime(time);
    jumpTo(column, next);
}

void TimePickerInput::step(int direction)
{
    if (focus_ == Column::None)
        return;
    const qint64 seconds = focus_ == Column::Hour ? 3600 : 60;
    jumpTo(focus_, date_.addSecs(direction * seconds));
}

bool TimePickerInput::handleKey(int key, bool keypad, bool heldDown)
{
    Q_UNUSED(keypad);
    if (!heldDown)
        return false;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right act alike: from the minutes to the hours, otherwise on to the next
        // control.
        if (focus_ == Column::Minute)
            moveFocusTo(Column::Hour);
        else
            moveFocusNext();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onSubmit)
            onSubmit();
        return true;
    case Qt::Key_Tab: {
        if (!focusNext)
            return false;
        // Unlike the arrows, Tab counts as unhandled when the focus cannot move.
        const std::optional<Column> moved = focusNext();
        if (!moved)
            return false;
        focus_ = *moved;
        clearDigits();
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_Up:
    case Qt::Key_Minus:
        // Up counts down: 10:00 with the hours focused becomes 09:00.
        step(-1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_Plus:
        step(1);
        return true;
    default:
        break;
    }
    if (const std::optional<int> digit = digitOf(key)) {
        if (focus_ == Column::Hour) {
            if (hourDigits_.size() < 2) {
                typeDigit(Column::Hour, *digit);
            } else {
                // Typing 1, 2, 3 gives hour 12 and minute 3; the move clears both lists, so 3 is
                // the first minute digit.
                moveFocusTo(Column::Minute);
                typeDigit(Column::Minute, *digit);
            }
        } else if (focus_ == Column::Minute) {
            if (minuteDigits_.size() >= 2)
                minuteDigits_.clear();
            typeDigit(Column::Minute, *digit);
        }
        // A digit counts as handled even when no column has the focus and nothing changes.
        return true;
    }
    return false;
}
