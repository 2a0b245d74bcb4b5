/*
 * Turns the net-asset change a sheet computes into a month card's texts, and answers month and
 * year questions for sheets and the timeline. `of` takes the signed pair from `getDiffValue`; the
 * text methods drop the sign, so the label alone names the direction. Dates are read in local
 * time.
 */
#include "base/asset_record/balance_sheet_change.h"

#include "base/asset_record/balance_sheet.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

QString BalanceSheetChange::rateText() const
{
    return QString::number(std::abs(rate) * 100, 'f', 1) + QStringLiteral("%");
}

QString BalanceSheetChange::lineLabel() const
{
    return increased() ? S::current().balance_sheet_add_by()
                       : S::current().balance_sheet_reduce_by();
}

QString BalanceSheetChange::amountText() const
{
    return formatMoney(
        std::abs(change), -1, CurrencySigns::getCommonCurrencySign(), 2, false, true);
}

BalanceSheetChange BalanceSheetChange::of(const BalanceSheet &sheet)
{
    const auto [change, rate] = sheet.getDiffValue();
    return { change, rate };
}

bool isCurrentMonthSheet(const BalanceSheet &sheet)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(sheet.timeInSec).date();
    const QDate today = Clock::now().date();
    return day.year() == today.year() && day.month() == today.month();
}

QList<std::optional<int>> timelineYears(const QList<qint64> &monthTimes)
{
    QList<int> years;
    years.reserve(monthTimes.size());
    for (qint64 time : monthTimes)
        years << QDateTime::fromSecsSinceEpoch(time).date().year();
    QList<std::optional<int>> marks(years.size());
    // A single shared year leaves each mark empty.
    if (years.isEmpty() || years.count(years.first()) == years.size())
        return marks;
    for (qsizetype i = 0; i < years.size(); ++i) {
        // Only neighbours are compared, so months of one year must stand together: years 2024,
        // 2024, 2023 give 2024, none, 2023.
        if (i == 0 || years[i] != years[i - 1])
            marks[i] = years[i];
    }
    return marks;
}
