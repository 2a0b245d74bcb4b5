#pragma once

#include <QList>
#include <QString>

#include <optional>

class BalanceSheet;

// What a month card says of the change of net assets against the month before: the chip (shown
// only for a rate other than 0; rising above 0) with the size of the rate in percent, and the
// line "Increased/Decreased Compared to Last Month" with the size of the change in the common
// currency, in the income colour for a change of 0 or more and the expense colour otherwise.
struct BalanceSheetChange
{
    double change = 0;
    double rate = 0;

    bool chipShown() const { return rate != 0; }
    bool rising() const { return rate > 0; }
    bool increased() const { return change >= 0; }
    // The bill type whose colour the change takes: 1 income, 0 expense.
    int colorBillType() const { return increased() ? 1 : 0; }

    // The size of the rate times 100 with one decimal and "%" (-0.1234 gives "12.3%").
    QString rateText() const;
    QString lineLabel() const;
    // The size of the change as money with thousands separators and the common currency sign.
    QString amountText() const;

    static BalanceSheetChange of(const BalanceSheet &sheet);
};

// Whether the sheet is the current month's (the live one).
bool isCurrentMonthSheet(const BalanceSheet &sheet);

// The years the trend's timeline writes under its month circles, one for each month of
// `monthTimes` (times in seconds, newest first): when the months reach over more than one year,
// the first month shown of each year carries its year; within one year (named by the period's
// title) none does.
QList<std::optional<int>> timelineYears(const QList<qint64> &monthTimes);
