#pragma once

#include "base/records/filter/date_filter.h"

#include <QDate>
#include <QList>
#include <QString>

// The working period of the search's date panel and what its chips show. The panel edits only
// this copy of the page's period; ready periods and picked years or months are reported at once,
// a custom range only through Confirm. "Now" is the clock's, read at each call.
class DateFilterPanelState
{
public:
    enum class Chip {
        All,
        ThisMonth,
        LastMonth,
        ThisYear,
        LastYear,
        TwoYears,
        YearPicker,
        MonthPicker
    };

    // The chips in the order the panel shows them.
    static QList<Chip> chips();

    explicit DateFilterPanelState(const DateFilter &pageFilter = DateFilter())
        : working_(pageFilter)
    { }

    const DateFilter &working() const { return working_; }

    bool isSelected(Chip chip) const;
    QString title(Chip chip) const;
    // A tap on a ready chip (not a picker): the working period becomes the chip's; the period to
    // report.
    DateFilter choose(Chip chip);

    // What the year and month pickers open on: the working year (or month) when the working
    // period is one, else now's.
    DateFilter yearPickerStart() const;
    DateFilter monthPickerStart() const;
    // A year or month picked: the working period becomes it; the period to report.
    DateFilter choosePicked(const DateFilter &picked);

    // The working period is a custom range: a start or an end date, not the two-year range.
    bool isCustom() const;
    bool startSelected() const { return isCustom() && working_.start().has_value(); }
    bool endSelected() const { return isCustom() && working_.end().has_value(); }
    QString startTitle() const;
    QString endTitle() const;
    // The day the date picker opens on: the working start (end) day, or today.
    QDate startPickerDay() const;
    QDate endPickerDay() const;
    // A start (end) day picked: a range from it with the working end (start), none from the
    // two-year range or a year or month. Nothing is reported.
    void pickStart(QDate day);
    void pickEnd(QDate day);
    // Confirm shows while the working range has both ends and is not the two-year range.
    bool showsConfirm() const;
    // Confirm: the range with its two days in order (a later start is swapped with the end);
    // the period to report.
    DateFilter confirm();

private:
    DateFilter working_;
};
