#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QString>

#include <optional>
#include <string>

// Bills whose figures follow from their type, amount and flags alone: no currency record, no
// refund or reimbursement bills, no fee or coupon, not reimbursed in the old style, no images,
// an amount above 0 in whole cents. Readers that only need a list's figures sum such bills
// from a few columns (the extra data parsed once per distinct text) and read the others whole.
namespace plain_figures {

// The flags of a bill whose stored extra data (read as the bill loader reads it) lets its
// figures be summed; none when the figures need more: reimbursed in either style, a fee or a
// coupon, a currency record, refunds, or extra data the loader would not read.
std::optional<qint64> flagOf(const std::string &extra);

// What one such bill of amount 1 adds to the figures of a list for the account `accountId`
// (-1: a list without an account), given which of its three account ids are `accountId`:
// scaled by the amounts' sum and the bills' count (StatSet::addScaled), the figures of a group
// of such bills.
StatSet unit(int type, qint64 flag, bool assetIsAccount, bool fromIsAccount, bool targetIsAccount,
    qint64 accountId, const QString &listCurrency, const QString &baseCurrency);

} // namespace plain_figures
