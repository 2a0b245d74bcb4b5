/*
 * Keeps one list of chosen values per rule kind in values_, with type_ naming the kind in view, so
 * an edit lands in that kind's list and leaves the others alone. The public toggles apply their
 * limits and then go through toggle, which rewrites the whole list. The year wheels only hold a
 * pending date until addYearDate turns it into a value. confirm works on a copy, so checking and
 * sorting leave the state as it was.
 */
#include "base/cycle/repeat_picker_state.h"

#include "base/cycle/repeat_task_utils.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse counts as 0, so it sorts ahead of positive numbers.
int number(const QString &value)
{
    return repeatrule::parseNumber(value).value_or(0);
}

} // namespace

RepeatPickerState::RepeatPickerState(const std::optional<RepeatConfig> &rule)
    : type_(rule ? rule->type : u"month"_s)
{
    if (rule)
        values_.insert(type_, rule->value);
    ensureStep();
}

QStringList RepeatPickerState::kinds()
{
    return { u"day"_s, u"week"_s, u"month"_s, u"year"_s, u"bystep"_s };
}

void RepeatPickerState::setType(const QString &type)
{
    type_ = type;
    ensureStep();
}

std::optional<QStringList> RepeatPickerState::values() const
{
    const auto it = values_.constFind(type_);
    return it == values_.constEnd() ? std::nullopt : std::optional<QStringList>(*it);
}

// Gives "bystep" a value as soon as it comes into view, so that confirming an untouched wheel
// passes the check for an empty list.
void RepeatPickerState::ensureStep()
{
    if (type_ == "bystep"_L1 && values_.value(type_).isEmpty())
        setValues({ QString::number(kDefaultStep) });
}

bool RepeatPickerState::isSelected(const QString &value) const
{
    return values_.value(type_).contains(value);
}

void RepeatPickerState::toggle(const QString &value, bool selected)
{
    QStringList list = values_.value(type_);
    if (selected)
        list.append(value);
    else
        list.removeAll(value);
    setValues(list);
}

void RepeatPickerState::toggleWeekDay(int day)
{
    const QString value = QString::number(day);
    toggle(value, !isSelected(value));
}

bool RepeatPickerState::toggleMonthDay(int day)
{
    const QString value = QString::number(day);
    // Deselecting comes before the limit check; otherwise a day could not be removed once ten are
    // chosen.
    if (isSelected(value)) {
        toggle(value, false);
        return true;
    }
    if (values_.value(type_).size() >= kMaxValues) {
        toast(limitText());
        return false;
    }
    toggle(value, true);
    return true;
}

int RepeatPickerState::daysInYearMonth() const
{
    // A leap year: 29 February is a date the rule may name.
    return QDate(2000, yearMonth_, 1).daysInMonth();
}

void RepeatPickerState::setYearMonth(int month)
{
    yearMonth_ = std::clamp(month, 1, 12);
    // With 31 January on the wheels, choosing month 2 lowers the day to 29; going back to January
    // keeps 29.
    yearDay_ = std::min(yearDay_, daysInYearMonth());
}

void RepeatPickerState::setYearDay(int day)
{
    yearDay_ = std::clamp(day, 1, daysInYearMonth());
}

bool RepeatPickerState::addYearDate()
{
    // No padding: month 2 and day 9 give "2-9", and the duplicate check and removal need exactly
    // that text.
    const QString value = QString::number(yearMonth_) + u'-' + QString::number(yearDay_);
    if (isSelected(value))
        return true;
    if (values_.value(type_).size() >= kMaxValues) {
        toast(limitText());
        return false;
    }
    toggle(value, true);
    return true;
}

void RepeatPickerState::removeYearDate(const QString &value)
{
    toggle(value, false);
}

// Reads the "bystep" list whatever kind is in view. Text that is no number becomes 0 and is then
// clamped to 1.
int RepeatPickerState::step() const
{
    const QStringList list = values_.value(u"bystep"_s);
    const int n = list.isEmpty() ? kDefaultStep : number(list.first());
    return std::clamp(n, 1, kMaxStep);
}

void RepeatPickerState::setStep(int step)
{
    // The value is stored under the kind in view, so "bystep" must be chosen first.
    setValues({ QString::number(std::clamp(step, 1, kMaxStep)) });
}

std::optional<RepeatPickerState::Result> RepeatPickerState::confirm() const
{
    std::optional<QStringList> list = values();
    if (type_ != "day"_L1 && (!list || list->isEmpty())) {
        toast(S::current().repeattask_repeat_empty());
        return std::nullopt;
    }
    // The check above has returned for a missing list of each kind but "day", so list holds a
    // value in the branches below.
    if (type_ == "week"_L1 && list->size() > 6)
        return Result { u"day"_s, std::nullopt };
    if (type_ == "week"_L1 || type_ == "month"_L1) {
        std::stable_sort(list->begin(), list->end(),
            [](const QString &a, const QString &b) { return number(a) < number(b); });
    } else if (type_ == "year"_L1) {
        // Compares month and day as numbers: "2-29" gives (2, 29) and comes before "10-1" with
        // (10, 1), though as text "10-1" would come first.
        const auto key = [](const QString &value) {
            const QStringList parts = value.split(u'-');
            return std::pair(number(parts.value(0)), number(parts.value(1)));
        };
        std::stable_sort(list->begin(), list->end(),
            [&key](const QString &a, const QString &b) { return key(a) < key(b); });
    }
    return Result { type_, list };
}

QString RepeatPickerState::hintOf(const QString &type)
{
    const S &s = S::current();
    if (type == "day"_L1)
        return s.repeattask_repeat_day_hint();
    if (type == "week"_L1)
        return s.repeattask_repeat_week_hint();
    if (type == "year"_L1)
        return s.repeattask_repeat_year_hint();
    if (type == "bystep"_L1)
        return s.repeattask_repeat_bystep_hint();
    return s.repeattask_repeat_month_hint();
}

QString RepeatPickerState::limitText()
{
    const S &s = S::current();
    return s.repeattask_repeat_max_prefix() + u' ' + QString::number(kMaxValues) + u' '
        + s.repeattask_repeat_max_suffix();
}
