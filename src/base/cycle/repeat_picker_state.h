#pragma once

#include "base/records/repeat_task_data.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The repeat picker without its widgets: the chosen rule kind, the values chosen for each kind
// while the picker is open (switching kinds loses nothing), the limits and the confirmation.
// The rule it was opened with is copied, never changed.
class RepeatPickerState
{
public:
    static constexpr int kMaxValues = 10; // month days and year dates
    static constexpr int kMaxStep = 150;
    static constexpr int kDefaultStep = 15;

    // The chosen rule as Confirm gives it: the kind and its values (none for "day" without a
    // list).
    struct Result
    {
        QString type;
        std::optional<QStringList> values;
        friend bool operator==(const Result &, const Result &) = default;
    };

    // `rule` none: "month" with nothing chosen.
    explicit RepeatPickerState(const std::optional<RepeatConfig> &rule);

    // The five kinds in the order of the chips.
    static QStringList kinds();

    const QString &type() const { return type_; }
    void setType(const QString &type);
    // The values held for the kind in view (none when nothing was ever chosen).
    std::optional<QStringList> values() const;
    bool isSelected(const QString &value) const;

    // Weekday chips "1" (Monday) to "7": no limit.
    void toggleWeekDay(int day);
    // Month day chips "1" to "32": selecting an eleventh shows the limit toast; false then.
    bool toggleMonthDay(int day);

    // The year wheels: month 1 to 12 and a day within that month (29 February included); a day
    // beyond a newly chosen month's length moves to its last day.
    int yearMonth() const { return yearMonth_; }
    int yearDay() const { return yearDay_; }
    void setYearMonth(int month);
    void setYearDay(int day);
    // The number of days the day wheel offers for the chosen month.
    int daysInYearMonth() const;
    // "+ Add": the chosen date; nothing when it is already there, the limit toast (false) at
    // ten dates.
    bool addYearDate();
    void removeYearDate(const QString &value);

    // The step wheel: the current step (15 when none was chosen), 1 to 150.
    int step() const;
    void setStep(int step);

    // Confirm: the error toast and none when a kind other than "day" has no value; all seven
    // weekdays become "day"; weekdays and month days sorted by number, year dates by month, then
    // day.
    std::optional<Result> confirm() const;

    // The hint under the chips for `type`.
    static QString hintOf(const QString &type);
    // The limit toast's text ("Maximum of 10 can be added").
    static QString limitText();

private:
    void setValues(QStringList values) { values_.insert(type_, std::move(values)); }
    void toggle(const QString &value, bool selected);
    void ensureStep();

    QString type_;
    QHash<QString, QStringList> values_;
    int yearMonth_ = 1;
    int yearDay_ = 1;
};
