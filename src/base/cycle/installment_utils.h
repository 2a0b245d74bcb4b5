#pragma once

#include "base/records/bill.h"
#include "base/records/category.h"
#include "base/records/installment.h"
#include "base/records/tag.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The split of an installment plan into monthly periods, as the server books it: the client
// computes it only to preview the plan's bills, to explain the split in tips and to tell the
// next period date. Nothing here keeps state; "now" is `Clock::now()` where a function needs it.
//
// Amounts are split to 8 decimals: the total taken to 8 decimals and its average over the n
// periods rounded to 8 decimals. When the average is a whole number of cents every period gets
// it whatever the rule; otherwise the remainder rule says where what does not divide goes:
//
//   "first" / "last": every period the average cut to whole cents, the rest in the first / last;
//   "rndf" / "rnd":  every period the average rounded to the nearest cent (halves away from zero),
//                    the rest in the first / last; when that rest would be negative, as "first" /
//                    "last";
//   "intf" / "intl": every period the whole-number part of the average, the rest in the first /
//                    last.
//
// The rest is the total less the other periods, so a total with more than two decimals (an
// interest worked out from a rate) keeps its last digits there and the periods add up to it; a
// total in cents splits in cents.
//
// "first", "rndf" and "intf" form the first-period family, the others the last-period family.

inline constexpr int kInstallmentPreviewLimit = 120;

// The amounts of a split: for the first-period family `first` is period 1 and `second` every
// other period; for the last-period family `first` is every period but the last and `second` the
// last one.
struct InstallmentSplit
{
    double first = 0;
    double second = 0;

    bool operator==(const InstallmentSplit &) const = default;
};

namespace installment {

// True for "first", "rndf" and "intf"; false for every other text.
bool isFirstFamily(const QString &leftType);
// True for "last", "rnd" and "intl"; false for every other text.
bool isLastFamily(const QString &leftType);

// The label of a remainder rule ("Average - First Installment"...), "--" for an unknown rule.
QString leftTypeLabel(const QString &leftType);
// The one-line explanation of a remainder rule, empty for an unknown rule.
QString leftTypeTip(const QString &leftType);
// The label of an interest rule ("ave", "first", "last"), "--" for an unknown rule.
QString feeTypeLabel(const QString &feeType);

// The remainder rules in the order the picker offers them, and the interest rules.
QStringList leftTypes();
QStringList feeTypes();

} // namespace installment

// `total` split over `count` periods under the remainder rule `rule`. None for a count below 1;
// {0, 0} for a rule outside the table when the total does not divide evenly.
std::optional<InstallmentSplit> getInstallmentLeftValue(
    double total, int count, const QString &rule);

// The time of period `index` (0 for the first) of a plan that starts at `startInSec`: period 1
// is the start itself, every later period the start day of the following months (the month's last
// day when it is shorter) at 00:00 local time, so a 31 January start runs 29 February, 31 March.
QDateTime installmentPeriodTime(qint64 startInSec, int index);

// The principal (`first`) and the interest (`second`) of period `index` (0 for the first) of the
// plan, as its bills carry them; {0, 0} for an index outside the plan's periods.
InstallmentSplit installmentPeriodAmounts(const Installment &plan, int index);

// The preview bills of the plan, one per period in period order, at most 120 (the first 120
// periods of the whole plan). None for a plan without periods (a count below 1).
QList<Bill> generatePlanBills(const Installment &plan);

// One preview bill: an expense of principal + interest at `timeInSec`, described in the display
// language as "Principal <principal> + Interest <interest>" ("本金 … + 利息 …"; each part only
// when above 0, no description when neither is), in the category (cateid -1 without one) with
// the remark and the tags. The description is only shown: preview bills are never stored.
Bill generatePlanBill(qint64 timeInSec, const std::optional<Category> &category,
    const QString &remark, double principal, double interest,
    const std::optional<QList<Tag>> &tags);

// The next period (`installmentPeriodTime`) of a running plan of `totalCount` periods started at
// `startInSec`, seen at `now`: the first period after `now`. The start keeps its time of day, so it
// is next while it lies ahead, even later today; every later period falls at 00:00 of its day, so
// a period on today's date is due today and the next is the one after it (a 31st start seen on
// 30 April gives 31 May). None once the last period has come; a `totalCount` of none or below 1
// sets no last period.
std::optional<QDateTime> getInstallmentNextRepeatDate(
    qint64 startInSec, const QDateTime &now, std::optional<int> totalCount);

// The periods of a plan started at `startInSec` whose dates (`installmentPeriodTime`) lie before
// today's local 00:00, capped at `totalCount` when that is given and above 0. 0 without a start
// or for a start of today or later.
int getInstallmentExecutedCount(
    std::optional<qint64> startInSec, std::optional<int> totalCount = std::nullopt);

// The tip below the principal: how much principal each period pays, e.g. "Principal Deducted in
// First Installment 416.74, and then principal deducted in each subsequent period 416.66" (a
// phrase that opens with a comma follows without a blank).
// Empty for periods below 1 or a principal not above 0; "--" for an unknown remainder rule.
QString installmentPrincipalTip(double principal, int periods, const QString &leftType);

// The tip below the interest rule: where the interest goes under `feeType` ("ave" split like
// the principal under `leftType`, "first" or "last" all in one period; "last" reads the rule's
// title, the closing phrase of "first" and the amount). Empty for periods below
// 1 or an interest not above 0; "--" for an unknown rule.
QString installmentInterestTip(
    double interest, int periods, const QString &feeType, const QString &leftType);
