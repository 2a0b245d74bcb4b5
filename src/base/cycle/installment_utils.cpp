/*
 * Splits an installment plan's principal and interest into monthly periods, dates those periods
 * and words the result as preview bills and tips. Amounts pass from double to integer units
 * through `toUnits`, are divided by `splitUnits` and return through `fromUnits`, so the remainder
 * is worked out without binary rounding. `splitUnits` yields a pair whose meaning depends on the
 * rule's family, which `periodUnits` and the tips use to decide which half belongs to which
 * period. The next date and the executed count both rest on `installmentPeriodTime`, so they agree
 * with the dates of the preview bills.
 */
#include "base/cycle/installment_utils.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Amounts are split in units of 10^-8: the total to 8 decimals, as the average is. A total with
// more than two decimals (an interest worked out from a rate) keeps its last digits in the period
// that takes the rest, so the periods still add up to it; a total in cents splits as in cents.
// 128 bits: the 12 digits the amount fields take and 8 decimals overflow 64 bits.
__extension__ typedef __int128 Units;
constexpr Units kUnitsPerCent = 1'000'000;
constexpr Units kUnitsPerWhole = 100 * kUnitsPerCent;

// The amount to 8 decimals in units: its shortest decimal form (the digits typed or stored, so
// 99999999.99 is 9999999999000000 units, not the binary value's 99999999.98999999) rounded to 8
// decimals, halves away from zero.
Units toUnits(double amount)
{
    // Beyond this bound the whole part could overflow the 64-bit conversion below, and NaN or
    // infinity has no digits to read; such amounts count as 0.
    if (!std::isfinite(amount) || std::abs(amount) >= 9e18)
        return 0;
    const QString text = QString::number(std::abs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    // Padding on the right gives the decimals their place value: 12.5 becomes 12 times 100,000,000
    // plus "50000000", so 1,250,000,000 units.
    Units units = Units(whole.toLongLong()) * kUnitsPerWhole
        + decimals.left(8).leftJustified(8, u'0').toLongLong();
    if (decimals.size() > 8 && decimals[8] >= u'5')
        ++units;
    return amount < 0 ? -units : units;
}

// Units as the nearest double to their decimal value.
double fromUnits(Units units)
{
    const bool negative = units < 0;
    const Units size = negative ? -units : units;
    // Padding on the left keeps the leading zeros: 5 units print as "00000005" and read back as
    // 0.00000005, not 0.5. The sign is taken off first so that the remainder has no minus of its
    // own.
    const QString decimals = QString::number(qint64(size % kUnitsPerWhole)).rightJustified(8, u'0');
    const QString text = (negative ? QStringLiteral("-") : QString())
        + QString::number(qint64(size / kUnitsPerWhole)) + u'.' + decimals;
    return text.toDouble();
}

// n / d rounded to the nearest integer, halves away from zero (d > 0).
Units roundDiv(Units n, Units d)
{
    const Units q = n / d;
    const Units r = n % d; // the sign of n
    // Doubling the remainder avoids a fraction. For -7 / 2 the quotient is -3 and the remainder
    // -1, and 2 >= 2 moves it to -4. The direction comes from `n`, since the quotient of -1 / 2 is
    // 0 and has no sign.
    if (2 * (r < 0 ? -r : r) >= d)
        return n < 0 ? q - 1 : q + 1;
    return q;
}

// n / d rounded toward minus infinity (d > 0).
Units floorDiv(Units n, Units d)
{
    const Units q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The split in units; the rule table of the header. The average is the total / n to 8 decimals.
std::pair<Units, Units> splitUnits(Units total, Units n, const QString &rule)
{
    // For 100.00 over 3 the average is 3,333,333,333 units and the cut 3,333,000,000, or 33.33.
    // Two periods take that and the remaining one gets 100.00 - 66.66 = 33.34. `n` must be at
    // least 1, which the callers check.
    const Units average = roundDiv(total, n);
    const Units cut = average / kUnitsPerCent * kUnitsPerCent; // toward zero
    // This precedes the rules, so 90.00 over 3 gives 30.00 in both halves even for an unknown
    // rule.
    if (average == cut)
        return { average, average };
    const std::pair<Units, Units> first { total - cut * (n - 1), cut };
    const std::pair<Units, Units> last { cut, total - cut * (n - 1) };
    if (rule == "first"_L1)
        return first;
    if (rule == "last"_L1)
        return last;
    if (rule == "rndf"_L1 || rule == "rnd"_L1) {
        const Units r = roundDiv(average, kUnitsPerCent) * kUnitsPerCent;
        const Units rest = total - r * (n - 1);
        // Rounding up can hand out more than the total: 0.05 over 10 averages 0.005, which rounds
        // to 0.01, and nine of those leave -0.04. The cut split is used then, giving 0.05 in one
        // period and 0 in the others. For 200.00 over 3 the rounding holds: 66.67 twice and 66.66
        // once.
        if (rest < 0)
            return rule == "rndf"_L1 ? first : last;
        return rule == "rndf"_L1 ? std::pair { rest, r } : std::pair { r, rest };
    }
    if (rule == "intf"_L1 || rule == "intl"_L1) {
        // 100.00 over 3 gives 33 twice and 34 once. An average below 1 floors to 0, so 10.00 over
        // 12 puts the full 10.00 into one period.
        const Units f = floorDiv(average, kUnitsPerWhole) * kUnitsPerWhole;
        const Units rest = total - (n - 1) * f;
        return rule == "intf"_L1 ? std::pair { rest, f } : std::pair { f, rest };
    }
    return { 0, 0 };
}

// The principal and the interest of period `i` (0-based) of `n`, in units.
std::pair<Units, Units> periodUnits(int i, int n, const std::pair<Units, Units> &money,
    const std::pair<Units, Units> &fee, Units totalFee, const QString &leftType,
    const QString &feeType)
{
    const bool firstPeriod = i == 0;
    const bool lastPeriod = i == n - 1;
    Units interest = 0;
    if (feeType == "first"_L1)
        interest = firstPeriod ? totalFee : 0;
    else if (feeType == "last"_L1)
        interest = lastPeriod ? totalFee : 0;
    if (installment::isFirstFamily(leftType)) {
        // The averaged fee was split under the remainder rule, so its halves must be read by the
        // same family as the principal's.
        if (feeType == "ave"_L1)
            interest = firstPeriod ? fee.first : fee.second;
        return { firstPeriod ? money.first : money.second, interest };
    }
    if (installment::isLastFamily(leftType)) {
        if (feeType == "ave"_L1)
            interest = lastPeriod ? fee.second : fee.first;
        return { lastPeriod ? money.second : money.first, interest };
    }
    return { 0, 0 };
}

// A rule outside the table splits an uneven total into {0, 0}, which explains nothing.
bool isUnknownSplit(const InstallmentSplit &split, const QString &leftType)
{
    // The family test is needed as well, because a known rule can also split to {0, 0}, for
    // instance a total of 0.
    return !installment::isFirstFamily(leftType) && !installment::isLastFamily(leftType)
        && split == InstallmentSplit {};
}

} // namespace

namespace installment {

bool isFirstFamily(const QString &leftType)
{
    return leftType == "first"_L1 || leftType == "rndf"_L1 || leftType == "intf"_L1;
}

bool isLastFamily(const QString &leftType)
{
    return leftType == "last"_L1 || leftType == "rnd"_L1 || leftType == "intl"_L1;
}

QString leftTypeLabel(const QString &leftType)
{
    const S &s = S::current();
    if (leftType == "first"_L1)
        return s.installment_left_ave_first();
    if (leftType == "last"_L1)
        return s.installment_left_ave_last();
    if (leftType == "rndf"_L1)
        return s.installment_left_round_first();
    if (leftType == "rnd"_L1)
        return s.installment_left_round_last();
    if (leftType == "intf"_L1)
        return s.installment_int_first();
    if (leftType == "intl"_L1)
        return s.installment_int_last();
    return u"--"_s;
}

QString leftTypeTip(const QString &leftType)
{
    const S &s = S::current();
    if (leftType == "first"_L1)
        return s.installment_left_ave_first_tips();
    if (leftType == "last"_L1)
        return s.installment_left_ave_last_tips();
    if (leftType == "rndf"_L1)
        return s.installment_left_round_first_tips();
    if (leftType == "rnd"_L1)
        return s.installment_left_round_last_tips();
    if (leftType == "intf"_L1)
        return s.installment_int_first_tips();
    if (leftType == "intl"_L1)
        return s.installment_int_last_tips();
    return QString();
}

QString feeTypeLabel(const QString &feeType)
{
    const S &s = S::current();
    if (feeType == "ave"_L1)
        return s.installment_fee_type_average();
    if (feeType == "first"_L1)
        return s.installment_fee_type_first();
    if (feeType == "last"_L1)
        return s.installment_fee_type_last();
    return u"--"_s;
}

QStringList leftTypes()
{
    return { u"first"_s, u"last"_s, u"rndf"_s, u"rnd"_s, u"intf"_s, u"intl"_s };
}

QStringList feeTypes()
{
    return { u"ave"_s, u"first"_s, u"last"_s };
}

} // namespace installment

std::optional<InstallmentSplit> getInstallmentLeftValue(
    double total, int count, const QString &rule)
{
    // `splitUnits` divides by the count, so 0 has to be stopped here; the tips rely on getting a
    // value for each count from 1 up.
    if (count < 1)
        return std::nullopt;
    const auto [a, b] = splitUnits(toUnits(total), count, rule);
    return InstallmentSplit { fromUnits(a), fromUnits(b) };
}

QDateTime installmentPeriodTime(qint64 startInSec, int index)
{
    const QDateTime start = localDateTime(startInSec);
    if (index <= 0)
        return start;
    const QDate startDate = start.date();
    // Month arithmetic from the start, so a short month never pulls later periods' day down.
    const QDate firstOfMonth = QDate(startDate.year(), startDate.month(), 1).addMonths(index);
    // Starting from the 1st lets `addMonths` move without clamping, and the day is limited
    // afterwards for the target month alone: 30 January 2023 gives 28 February, then 30 March.
    const int day = std::min(startDate.day(), firstOfMonth.daysInMonth());
    return makeLocalDateTime(firstOfMonth.year(), firstOfMonth.month(), day);
}

Bill generatePlanBill(qint64 timeInSec, const std::optional<Category> &category,
    const QString &remark, double principal, double interest, const std::optional<QList<Tag>> &tags)
{
    Bill bill;
    bill.type = Bill::kTypeSpend;
    bill.status = Bill::kStatusSynced;
    bill.time = timeInSec;
    bill.money = principal + interest;
    const S &s = S::current();
    const QString principalPart = s.installment_plan_principal() + u' ' + formatMoney(principal);
    const QString interestPart = s.installment_plan_interest() + u' ' + formatMoney(interest);
    if (principal > 0 && interest > 0)
        bill.descinfo = principalPart + u" + "_s + interestPart;
    else if (principal > 0)
        bill.descinfo = principalPart;
    else if (interest > 0)
        bill.descinfo = interestPart;
    bill.category = category;
    bill.cateid = category && category->id ? *category->id : -1;
    bill.remark = remark;
    if (tags)
        bill.setTagList(*tags);
    return bill;
}

InstallmentSplit installmentPeriodAmounts(const Installment &plan, int index)
{
    const int n = plan.totalCount.value_or(0);
    if (n < 1 || index < 0 || index >= n)
        return {};
    const InstallmentData data = plan.data.value_or(InstallmentData());
    const qint64 feeUnits = toUnits(plan.totalFee);
    const auto [principal, interest]
        = periodUnits(index, n, splitUnits(toUnits(plan.totalMoney), n, data.lefttype),
            splitUnits(feeUnits, n, data.lefttype), feeUnits, data.lefttype, data.feetype);
    return { fromUnits(principal), fromUnits(interest) };
}

QList<Bill> generatePlanBills(const Installment &plan)
{
    const int n = plan.totalCount.value_or(0);
    if (n < 1)
        return {};
    const InstallmentData data = plan.data.value_or(InstallmentData());
    const int shown = std::min(n, kInstallmentPreviewLimit);
    const qint64 feeUnits = toUnits(plan.totalFee);
    // Both splits use the full count rather than `shown`: for an uneven total over 360 periods
    // under "last", the 120 bills each show the cut amount and the remainder stays outside the
    // preview.
    const auto money = splitUnits(toUnits(plan.totalMoney), n, data.lefttype);
    const auto fee = splitUnits(feeUnits, n, data.lefttype);
    const qint64 start = plan.startInSec.value_or(0);
    QList<Bill> bills;
    bills.reserve(shown);
    for (int i = 0; i < shown; ++i) {
        const auto [principal, interest]
            = periodUnits(i, n, money, fee, feeUnits, data.lefttype, data.feetype);
        bills.append(generatePlanBill(secondsOf(installmentPeriodTime(start, i)), data.category,
            data.remark, fromUnits(principal), fromUnits(interest), data.tagList));
    }
    return bills;
}

std::optional<QDateTime> getInstallmentNextRepeatDate(
    qint64 startInSec, const QDateTime &now, std::optional<int> totalCount)
{
    const QDate startDate = localDateTime(startInSec).date();
    const QDate today = now.toLocalTime().date();
    // The period of today's month (before or in the start's month: the start), or the one after
    // it when that one has come; every earlier period lies in an earlier month.
    int index
        = std::max(0, (today.year() - startDate.year()) * 12 + today.month() - startDate.month());
    // A plan begun on 15 January and seen on 10 March starts at index 2, 15 March, which is still
    // ahead. Seen on 20 March that date has passed, so index 3 gives 15 April. For a start in a
    // later month the index is held at 0.
    if (installmentPeriodTime(startInSec, index) <= now)
        ++index;
    // Indexes count from 0, so a plan of 3 periods ends at index 2 and index 3 means it has run
    // out.
    if (totalCount && *totalCount > 0 && index >= *totalCount)
        return std::nullopt;
    return installmentPeriodTime(startInSec, index);
}

int getInstallmentExecutedCount(std::optional<qint64> startInSec, std::optional<int> totalCount)
{
    if (!startInSec)
        return 0;
    const qint64 today = getStartOfDay(Clock::nowSeconds());
    const int cap = totalCount && *totalCount > 0 ? *totalCount : -1;
    int count = 0;
    // Period dates grow by a month each time, so the loop ends at today even without a cap. For 15
    // January seen on 15 March it counts January and February and stops, since midnight today is
    // not before itself.
    while ((cap < 0 || count < cap) && secondsOf(installmentPeriodTime(*startInSec, count)) < today)
        ++count;
    return count;
}

QString installmentPrincipalTip(double principal, int periods, const QString &leftType)
{
    if (periods <= 0 || !(principal > 0))
        return QString();
    const InstallmentSplit split = *getInstallmentLeftValue(principal, periods, leftType);
    const S &s = S::current();
    // This must come before the equality test: the {0, 0} of an unknown rule has equal halves and
    // would read as an average of 0.
    if (isUnknownSplit(split, leftType))
        return u"--"_s;
    if (split.first == split.second)
        return joinWords({ s.installment_ave_money_tips_average(), formatMoney(split.first) });
    if (installment::isFirstFamily(leftType))
        return joinWords({ s.installment_ave_money_tips_first_1(), formatMoney(split.first),
            s.installment_ave_money_tips_first_2(), formatMoney(split.second) });
    if (installment::isLastFamily(leftType))
        return joinWords({ s.installment_ave_money_tips_last_1(), formatMoney(split.first),
            s.installment_ave_money_tips_last_2(), formatMoney(split.second) });
    return u"--"_s;
}

QString installmentInterestTip(
    double interest, int periods, const QString &feeType, const QString &leftType)
{
    if (periods <= 0 || !(interest > 0))
        return QString();
    const S &s = S::current();
    // The whole interest in one period needs no split, so the remainder rule is not consulted and
    // may even be unknown.
    if (feeType == "first"_L1)
        return joinWords({ s.installment_ave_fee_tips_first_1(), formatMoney(interest),
            s.installment_ave_fee_tips_first_2() });
    // The whole interest in the last period: the title of the rule, its closing phrase (shared
    // with the first-period rule) and then the amount.
    if (feeType == "last"_L1)
        return joinWords({ s.installment_ave_fee_tips_last_1(),
            s.installment_ave_fee_tips_first_2(), formatMoney(interest) });
    if (feeType != "ave"_L1)
        return u"--"_s;
    const InstallmentSplit split = *getInstallmentLeftValue(interest, periods, leftType);
    if (isUnknownSplit(split, leftType))
        return u"--"_s;
    if (split.first == split.second)
        return joinWords({ s.installment_ave_fee_tips_average(), formatMoney(split.first) });
    if (installment::isFirstFamily(leftType))
        return joinWords({ s.installment_ave_fee_tips_average_first_1(), formatMoney(split.first),
            s.installment_ave_fee_tips_average_first_2(), formatMoney(split.second) });
    if (installment::isLastFamily(leftType))
        return joinWords({ s.installment_ave_fee_tips_average_last_1(), formatMoney(split.first),
            s.installment_ave_fee_tips_average_last_2(), formatMoney(split.second) });
    return u"--"_s;
}
