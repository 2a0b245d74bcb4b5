#include "base/calendar/calendar_day_amounts.h"

#include "base/records/bill.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"

#include <cmath>

QList<CalendarAmountLine> calendarDayAmountLines(
    double spend, double income, std::optional<bool> withThousands)
{
    const double shownSpend = Decimal::round(spend, 2);
    const double shownIncome = Decimal::round(income, 2);
    const bool withSpend = shownSpend > 0;
    const bool withIncome = shownIncome > 0;
    const auto whole = [](double value) { return value == std::trunc(value); };
    const bool keepInt = (!withSpend || whole(shownSpend)) && (!withIncome || whole(shownIncome));

    QList<CalendarAmountLine> lines;
    if (withSpend)
        lines.append(
            { formatMoney(shownSpend, Bill::kTypeSpend, QString(), 2, keepInt, withThousands),
                true });
    if (withIncome)
        lines.append(
            { formatMoney(shownIncome, Bill::kTypeIncome, QString(), 2, keepInt, withThousands),
                false });
    return lines;
}
