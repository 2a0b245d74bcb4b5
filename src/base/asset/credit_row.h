#pragma once

#include <QString>

#include <optional>

class Asset;

// What the credit-card row shows of its limit: the limit (the main card's when it is shared;
// -1 without one), the available amount (none without a limit; never below 0) and the bar, full
// and in the expense colour when the card is over its limit.
struct CreditLimitView
{
    double limit = -1;
    std::optional<double> available;
    double ratio = 0; // 0 to 1
    bool overLimit = false; // draw the bar in the expense colour

    static CreditLimitView of(const Asset &card);
};

// The repayment reminder of a credit-card row.
struct CreditPayReminder
{
    enum class Kind { None, NotSet, Repaid, Today, Tomorrow, DayAfterTomorrow, InDays };

    Kind kind = Kind::None;
    int days = 0; // days until the repayment day
    // Due in 1 to 3 days: drawn in the expense colour.
    bool urgent = false;

    // From the card's next repayment date, last repayment and balance less installments, with
    // today's date from the clock.
    static CreditPayReminder of(const Asset &card);
    // The text in the display language; empty for Kind::None.
    QString text() const;
};
