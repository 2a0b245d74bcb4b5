#pragma once

#include <QList>
#include <QString>

#include <optional>

// One amount line of a calendar day cell: its text and whether it is the day's expense (else its
// income), which gives its colour.
struct CalendarAmountLine
{
    QString text;
    bool spend = false;
    bool operator==(const CalendarAmountLine &) const = default;
};

// The amount lines of a day cell, on the calendar page and on the home calendar card: the day's
// expense, then its income, each only when it is above 0 at two decimals, signed by its bill
// type as every amount is ("-" for an expense, "+" for an income). The lines of a cell follow one
// rule together: whole amounts lose their decimals only when every amount of the cell is whole,
// so that a cell never shows "+1300" beside "-12.50" (it shows "+1300.00"). `withThousands`
// none means the user's thousands switch.
QList<CalendarAmountLine> calendarDayAmountLines(
    double spend, double income, std::optional<bool> withThousands = std::nullopt);
