#pragma once

#include "base/records/bill.h"
#include "base/records/currency_extra.h"
#include "base/utils/json.h"
#include "base/utils/money/money_settings.h"

#include <QList>

#include <optional>

// How one reimbursement's amount is spread over the selected bills, as the server takes it:
// a JSON object from each bill's id (decimal text) to its entry, bills in time order.
//
// - Plain amount M: each bill but the last takes its remaining amount (Bill::getRealMoney, 0
//   when negative), at most what is left of M; the last takes the rest, which may exceed its
//   remaining amount. Entry {"money": part}.
// - A conversion (ss sv, ts tv, bs bv): each bill but the last takes its remaining amount in
//   the source currency, at most what is left of sv, and the same share of tv and bv at the
//   conversion's rates, rounded to 2 decimals and never more than what is left in that
//   currency; the last takes the three rests. Entry {"curr": {"ss", "sv", "ts", "tv", "bs",
//   "bv"}}. So the parts of each currency add up to the conversion's value.
//
// No rest ever goes below 0 and every selected bill gets an entry (also of 0): rounding the
// converted shares up could otherwise leave the last bill a negative rest and drop it.
class BxDistribution
{
public:
    // The bills ordered by time ascending; equal times by pack id, then by id.
    static QList<Bill> sortByTimeAsc(QList<Bill> bills);

    // The distribution of `amount` (or of `conversion`, when given; `amount` is then unused)
    // over `bills`, which it orders first.
    static Json build(const QList<Bill> &bills, double amount,
        const std::optional<CurrencyExtra> &conversion,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());
};
