/*
 * Turns a budget's limit and used amount into the figures and lines of text that budget views
 * show. BudgetProgress::of derives the figures once, and the daily average and the status and
 * total lines read them from there. The desktop card works from the whole-book budget directly,
 * through the same wholeBookUsed rule. No state is kept here: the day or time to judge by comes in
 * as an argument.
 */
#include "base/budget/budget_figures.h"

#include "base/intl/s.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"

#include <algorithm>
#include <cmath>

double BudgetProgress::filled() const
{
    if (overrun)
        return 1;
    // Written as a negated test so that a NaN fraction also draws nothing; std::min below would
    // pass the NaN on.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

BudgetProgress BudgetProgress::of(double used, double limit)
{
    BudgetProgress p;
    p.limit = limit;
    p.used = used;
    p.left = limit - used;
    p.exceeded = p.left < 0;
    // The meaning flips at the limit: 150 used of 200 gives 50 / 200 = 0.25, exactly 200 gives 0,
    // and 300 gives 300 / 200 = 1.5, which then counts as overrun.
    if (limit > 0)
        p.fraction = (p.exceeded ? used : p.left) / limit;
    p.overrun = p.fraction > 1 || (!(limit > 0) && used > 0);
    return p;
}

double wholeBookUsed(const UserBudget &full)
{
    return full.limit > full.totalCateLimit ? full.used : full.totalCateUsed;
}

std::optional<BudgetProgress> wholeBookProgress(const BudgetSetV2 &set)
{
    const UserBudget *full = set.getFullBudget();
    if (!full)
        return std::nullopt;
    return BudgetProgress::of(wholeBookUsed(*full), full->limit);
}

std::optional<double> remainingDailyAverage(
    const BudgetProgress &progress, qint64 startSec, qint64 endSec, qint64 nowSec)
{
    if (!(progress.limit > 0) || nowSec < startSec || nowSec > endSec)
        return std::nullopt;
    // Calendar days, not spans of 86,400 s: a day of 23 or 25 hours at a clock change is one day.
    const qint64 days = localDateTime(nowSec).date().daysTo(localDateTime(endSec).date());
    if (progress.exceeded)
        return 0.0;
    // The period check above keeps days at 0 or more, so the divisor is at least 1: with 1800 left
    // on the 21st and an end on the 30th, 1800 / (9 + 1) = 180.
    return progress.left / double(days + 1);
}

double dailyAllowance(double limit, double used, const QDate &today)
{
    if (!(limit > used) || !today.isValid())
        return 0;
    const int daysLeft = today.daysInMonth() - today.day();
    return (limit - used) / double(daysLeft + 1);
}

DesktopBudgetCard desktopBudgetCard(
    const BudgetSetV2 &set, const DateFilter &home, const QDate &today)
{
    DesktopBudgetCard card;
    const UserBudget *full = set.getFullBudget();
    if (!full || !(full->limit > 0))
        return card;
    card.budgetSet = true;
    card.limit = full->limit;
    card.used = wholeBookUsed(*full);
    card.showToday = home.year() == today.year() && home.month() == today.month();
    card.allowance = dailyAllowance(card.limit, card.used, today);
    return card;
}

QString budgetMoneyText(double amount)
{
    return formatMoney(amount);
}

QString budgetRingAmountText(double left)
{
    const double amount = std::abs(left);
    // The last argument is false for an amount of 0, which is how that one keeps its decimals.
    return formatMoney(amount, -1, QString(), 2, amount != 0);
}

QString budgetStatusText(
    const std::optional<BudgetProgress> &progress, const std::optional<double> &average)
{
    const S &s = S::current();
    if (!progress)
        return s.budget_not_set();
    QString text = (progress->exceeded ? s.budget_money_overflow() : s.budget_money_left())
        + s.common_label_colon() + budgetMoneyText(std::abs(progress->left));
    if (average)
        text += QStringLiteral(" | ") + s.budget_left_average() + s.common_label_colon()
            + budgetMoneyText(*average);
    return text;
}

QString budgetTotalText(const std::optional<BudgetProgress> &progress)
{
    const S &s = S::current();
    if (!progress)
        return s.budget_not_set();
    return s.budget_total_prefix() + s.common_label_colon() + budgetMoneyText(progress->limit);
}
