#pragma once

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

// The keyboard rules of the wheel time picker: which column (hour or minute) has the focus, the
// digits typed into each, and what a key does to the picked date. The view maps its focus and
// wheels onto this object and refreshes from `date()` after every change.
//
// Digits: a first digit is taken as it is; a second makes a two-digit value when that stays
// below 24 (60 for minutes), else starts over with the new digit alone. A third digit in the hour
// column moves on to the minutes. Arrows, Page Up/Down, minus and plus step the focused column by
// one hour or minute as a length of time (crossing midnight moves the day); Left/Right and Tab
// move the focus; Enter submits.
class TimePickerInput
{
public:
    enum class Column { None, Hour, Minute };

    explicit TimePickerInput(QDateTime date);

    // Called with the whole date after every change of a wheel.
    std::function<void(const QDateTime &)> onChanged;
    // Called by Enter.
    std::function<void()> onSubmit;
    // Moves the keyboard focus to the next focusable control after the focused one. Gives the
    // column that has the focus afterwards (None when it left the picker), or nothing when the
    // focus did not move.
    std::function<std::optional<Column>()> focusNext;
    // Gives `column` the keyboard focus (the view moves its focus there).
    std::function<void(Column)> requestFocus;

    const QDateTime &date() const { return date_; }
    Column focus() const { return focus_; }
    const QList<int> &hourDigits() const { return hourDigits_; }
    const QList<int> &minuteDigits() const { return minuteDigits_; }

    // The view reports a focus change it did not ask for (a tap on a column); the typed digits
    // stay as they are.
    void setFocus(Column column) { focus_ = column; }
    // A wheel settled on `value`: the date is rebuilt with it (seconds zero) and reported.
    void wheelChanged(Column column, int value);
    // Handles one key event. `heldDown` is true for key-down and key-repeat events. Returns
    // whether the key was handled; a key that is not is not passed on either.
    bool handleKey(int key, bool keypad, bool heldDown);

    // The digit of `key` (the main-row and number-pad digit keys), or nothing.
    static std::optional<int> digitOf(int key);

private:
    void moveFocusTo(Column column);
    void moveFocusNext();
    void clearDigits();
    void typeDigit(Column column, int digit);
    void step(int direction);
    // Sets the hour or minute to `value` and lets the column's wheel jump there; a wheel that
    // lands on another value than it showed reports a wheel change.
    void jumpTo(Column column, const QDateTime &date);

    QDateTime date_;
    Column focus_ = Column::Hour;
    QList<int> hourDigits_;
    QList<int> minuteDigits_;
};
