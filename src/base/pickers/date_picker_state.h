#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The rules of the day-and-time picker panel: its limits, the value being picked, the mode
// (calendar or time wheels) and the quick choices (today, yesterday, the day before).
//
// Quick days are calendar days (today's date less one or two days at the picked time of day), so
// a day of 23 or 25 hours never shifts them. The limits always hold the start value: one later
// than the latest date widens the limit instead of being hidden.
class DatePickerState
{
public:
    enum class Mode { Date, Time };

    struct Params
    {
        std::optional<QDateTime> initial {};
        bool timeEnabled = false;
        // First selectable moment; 1 January 1990 when none.
        std::optional<QDateTime> earliest {};
        // Last selectable day; 31 December of the current year + 5 when none.
        std::optional<QDate> latest {};
    };

    explicit DatePickerState(const Params &params);

    const QDateTime &minDate() const { return minDate_; }
    const QDate &maxDate() const { return maxDate_; }
    const QDateTime &currentValue() const { return currentValue_; }
    Mode mode() const { return mode_; }
    bool timeEnabled() const { return timeEnabled_; }

    // The day of the quick chip `daysBack` days before today (0 today, 1 yesterday, 2 the day
    // before yesterday).
    static QDate quickDay(int daysBack);
    // Whether the quick chip of `daysBack` is offered: its day is not before the earliest day.
    bool showsQuickDay(int daysBack) const;
    // Whether the chip of `daysBack` is the day being picked.
    bool isQuickDayMarked(int daysBack) const;

    // A quick chip: its day at the picked hour and minute, seconds zero. Returns true when the
    // value is final (time not enabled): the caller confirms at once.
    bool chooseQuickDay(int daysBack);
    // A day of the calendar, at the picked hour, minute and second. Same result as above.
    bool chooseCalendarDay(const QDate &day);
    // The time wheels changed: the picked day at their hour and minute, seconds zero.
    void timeChanged(const QDateTime &fromWheels);
    void toggleMode();

    // The header title: `title` when given, else "Select Time" in time mode and "Select Date"
    // in date mode.
    QString titleText(const QString &title) const;
    // The text of the mode chip: "Time 08:05" in date mode, "Date 2024-03-09" in time mode.
    QString modeChipText() const;

private:
    bool chooseDay(const QDateTime &value);

    QDateTime minDate_;
    QDate maxDate_;
    QDateTime currentValue_;
    Mode mode_ = Mode::Date;
    bool timeEnabled_ = false;
};
