/*
 * Holds the moment being picked and moves it as chips, calendar and wheels report changes. The
 * constructor settles the limits around the start value. After that both ways of choosing a day
 * carry over the picked hour and minute and go through chooseDay(), which applies the lower limit
 * and then either finishes or switches the mode; the wheels in turn keep the picked day.
 */
#include "base/pickers/date_picker_state.h"

#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

DatePickerState::DatePickerState(const Params &params)
    : timeEnabled_(params.timeEnabled)
{
    currentValue_ = params.initial.value_or(Clock::now());
    minDate_ = params.earliest.value_or(makeLocalDateTime(1990, 1, 1));
    maxDate_ = params.latest.value_or(QDate(Clock::now().date().year() + 5, 12, 31));
    // Raising to the minimum comes before the check against maxDate_, so a minimum later than the
    // latest day widens the calendar too.
    if (currentValue_ < minDate_)
        currentValue_ = minDate_;
    // The value is never cut to the latest day; the calendar is widened so that it shows it.
    if (currentValue_.date() > maxDate_)
        maxDate_ = currentValue_.date();
}

QDate DatePickerState::quickDay(int daysBack)
{
    return Clock::now().date().addDays(-daysBack);
}

bool DatePickerState::showsQuickDay(int daysBack) const
{
    // Compares days, not moments: with a minimum of yesterday 15:00, yesterday is still offered,
    // and chooseDay() lifts an earlier time to 15:00.
    return daysBack == 0 || minDate_.date() <= quickDay(daysBack);
}

bool DatePickerState::isQuickDayMarked(int daysBack) const
{
    return currentValue_.date() == quickDay(daysBack);
}

bool DatePickerState::chooseQuickDay(int daysBack)
{
    const QDate day = quickDay(daysBack);
    const QTime time = currentValue_.time();
    return chooseDay(
        makeLocalDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(), 0));
}

bool DatePickerState::chooseCalendarDay(const QDate &day)
{
    const QTime time = currentValue_.time();
    return chooseDay(makeLocalDateTime(
        day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()));
}

bool DatePickerState::chooseDay(const QDateTime &value)
{
    currentValue_ = value < minDate_ ? minDate_ : value;
    if (timeEnabled_) {
        // With time enabled the day alone is not final, so the mode switches and false keeps the
        // caller from confirming.
        toggleMode();
        return false;
    }
    return true;
}

void DatePickerState::timeChanged(const QDateTime &fromWheels)
{
    const QDate day = currentValue_.date();
    currentValue_ = makeLocalDateTime(day.year(), day.month(), day.day(), fromWheels.time().hour(),
        fromWheels.time().minute(), 0);
}

void DatePickerState::toggleMode()
{
    mode_ = mode_ == Mode::Date ? Mode::Time : Mode::Date;
}

QString DatePickerState::titleText(const QString &title) const
{
    if (!title.isEmpty())
        return title;
    return mode_ == Mode::Time ? S::current().select_time() : S::current().select_date();
}

QString DatePickerState::modeChipText() const
{
    // The chip shows the part of the value that the current mode does not.
    if (mode_ == Mode::Date)
        return S::current().time() + u' ' + format2Time(currentValue_);
    return S::current().date() + u' ' + format2Date(currentValue_);
}
