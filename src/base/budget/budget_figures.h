#pragma once

#include <QDate>
#include <QString>

#include <optional>

class BudgetSetV2;
class DateFilter;
class UserBudget;

// What a budget bar or ring shows of a limit and the amount spent against it.
struct BudgetProgress
{
    double limit = 0;
    double used = 0;
    double left = 0; // limit - used
    bool exceeded = false; // left < 0
    // left / limit within the limit, used / limit once exceeded; 0 for a limit of 0 or less.
    double fraction = 0;
    // Above the limit: a fraction above 1, or any spending against a limit of 0 or less (which
    // has no fraction but is spent beyond all the same).
    bool overrun = false;

    // The share of the bar or ring drawn: full when overrun, else the fraction within [0, 1].
    double filled() const;

    static BudgetProgress of(double used, double limit);
};

// The amount a whole-book budget counts as used: its own usage when its limit is above the
// summed category limits, else the summed usage of the category budgets (a total equal to the
// category sum means only the budgeted categories count).
double wholeBookUsed(const UserBudget &full);

// The progress of the set's whole-book budget; none when the set has none.
std::optional<BudgetProgress> wholeBookProgress(const BudgetSetV2 &set);

// The remaining daily average of the phone card: none unless the limit is above 0 and `nowSec`
// lies within [startSec, endSec]; then 0 once exceeded, else left / (local calendar days from
// today to the day of `endSec` + 1), so on the period's last day the whole remainder is that
// day's, and a day of 23 or 25 hours at a clock change counts as one day.
std::optional<double> remainingDailyAverage(
    const BudgetProgress &progress, qint64 startSec, qint64 endSec, qint64 nowSec);

// The desktop card's allowance for today: (limit - used) / (calendar days left in `today`'s
// month after today + 1) while the limit is above the used amount, else 0.
double dailyAllowance(double limit, double used, const QDate &today);

// What the desktop budget card shows of a set for the home period `home` on `today`.
struct DesktopBudgetCard
{
    // A whole-book budget above 0: the rings. Otherwise the card says "Not Set" and offers to
    // set one: no ring against a limit of 0, so no alarm about a budget never set.
    bool budgetSet = false;
    // The home period is today's calendar month: the ring of today's allowance too.
    bool showToday = false;
    double limit = 0;
    double used = 0;
    // `dailyAllowance` of the limit and the used amount.
    double allowance = 0;
};
DesktopBudgetCard desktopBudgetCard(
    const BudgetSetV2 &set, const DateFilter &home, const QDate &today);

// An amount of a budget text: money with two decimals in the user's separators ("1,800.00").
QString budgetMoneyText(double amount);
// The amount under a ring: the absolute left amount, a whole one without decimals ("150"), and
// "0.00" for nothing left.
QString budgetRingAmountText(double left);

// The status line of the phone card: "Left:1800.00" or "Exceeded:300.00", then
// " | Remaining Average:180.00" with an average. "Not Set" without a whole-book budget.
QString budgetStatusText(
    const std::optional<BudgetProgress> &progress, const std::optional<double> &average);
// The total line of the phone card: "Total:3000.00", or "Not Set".
QString budgetTotalText(const std::optional<BudgetProgress> &progress);
