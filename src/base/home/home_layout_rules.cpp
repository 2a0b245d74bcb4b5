/*
 * Decides what the home list, its header and the calendar show for a given period, as plain
 * functions without widgets or stored state. Most of them first reduce the period to month, year
 * or all through periodKind and choose labels, dates or steps from that. The last two index a
 * list's groups by calendar cell.
 */
#include "base/home/home_layout_rules.h"

#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/functions.h"
#include "base/utils/local_zone.h"

namespace HomeLayoutRules {

PeriodKind periodKind(const DateFilter &period)
{
    if (period.year() > 0 && period.month() > 0)
        return PeriodKind::Month;
    if (period.year() > 0)
        return PeriodKind::Year;
    // Also reached by a period without a positive year that is not all time, so such a period gets
    // the all-time labels; chooseMonthTitle tells the two apart with "--".
    return PeriodKind::All;
}

QList<HeadItem> mainListHeadItems(bool signedIn, bool empty, double baoxiaoWithRefund)
{
    // Signed out with nothing to show, the card stands alone, and a positive baoxiaoWithRefund is
    // ignored.
    if (!signedIn && empty)
        return { HeadItem::LoginTipsCard };
    QList<HeadItem> items { HeadItem::TopHeader };
    if (signedIn)
        items << HeadItem::ActivitySlot;
    items << (signedIn ? HeadItem::SyncEntry : HeadItem::LoginTipsLine);
    items << HeadItem::BudgetCard;
    if (!empty)
        items << HeadItem::WeeklyCard;
    if (baoxiaoWithRefund > 0)
        items << HeadItem::BaoxiaoCard;
    // Because of the early return, an empty list gets here only when signed in. With an amount of
    // 0 the result is TopHeader, ActivitySlot, SyncEntry, BudgetCard, EmptyState.
    if (empty)
        items << HeadItem::EmptyState;
    return items;
}

bool mobileRowsShowDate(const DateFilter &period)
{
    return periodKind(period) == PeriodKind::Year;
}

bool pcRowsShowDate(const DateFilter &period)
{
    return periodKind(period) != PeriodKind::Month;
}

QString chooseMonthTitle(const DateFilter &period, const QLocale &locale)
{
    if (period.isAll())
        return S::current().all();
    if (period.year() <= 0)
        return QStringLiteral("--");
    if (period.month() <= 0)
        return DateTimeExtension::formattedYear(QDate(period.year(), 1, 1), locale);
    return DateTimeExtension::formattedMonth(QDate(period.year(), period.month(), 1), locale);
}

HeaderLabels mainHeaderLabels(const DateFilter &period)
{
    const S &s = S::current();
    switch (periodKind(period)) {
    case PeriodKind::Year:
        return { s.annual_balance(), s.annual_income(), s.annual_spend() };
    case PeriodKind::Month:
        return { s.month_balance(), s.month_income(), s.month_spend() };
    case PeriodKind::All:
        break;
    }
    return { s.all_default_balance(), s.all_default_income(), s.all_default_spend() };
}

QString baoxiaoEntryTitle(const DateFilter &period)
{
    return periodKind(period) == PeriodKind::Month ? S::current().baoxiao_title_month()
                                                   : S::current().baoxiao_title_all();
}

qint64 dayHeaderBillTime(qint64 groupTime)
{
    // Two seconds after the newest bill puts a new bill at the top of the day, but never into
    // the next day, whose group the user did not tap.
    return std::min(groupTime + 2, getEndOfDay(groupTime));
}

qint64 doubleTapDayTime(int year, int month, int day, const QDateTime &now)
{
    // The tapped day gets the present time of day: a tap on 3 May at 14:05:09 gives 3 May,
    // 14:05:09.
    const QTime time = now.toLocalTime().time();
    return secondsOf(
        makeLocalDateTime(year, month, day, time.hour(), time.minute(), time.second()));
}

int calendarLeadingEmptyCells(int year, int month)
{
    // Qt numbers Monday 1 to Sunday 7. Adding 7 keeps the difference from going negative: for a
    // week start of 7 and a month beginning on Monday, (1 - 7 + 7) % 7 leaves 1 empty cell.
    return (QDate(year, month, 1).dayOfWeek() - kCalendarWeekStart + 7) % 7;
}

double calendarCellRatio(double width)
{
    if (width < 930)
        return 0.7;
    if (width < 960)
        return 0.75;
    // The wide limits are tested from the largest down, since a width of 1600 also exceeds 1300
    // and 1100. Limits are exclusive: 1100 itself falls through to 0.85.
    if (width > 1500)
        return 1.35;
    if (width > 1300)
        return 1.1;
    if (width > 1100)
        return 1.0;
    return 0.85;
}

DateFilter calendarHeaderStep(const DateFilter &period, int direction, const QDate &today)
{
    if (periodKind(period) == PeriodKind::Year)
        return DateFilter::create(period.year() + direction);
    const bool month = periodKind(period) == PeriodKind::Month;
    // All time has no month to step from, so it starts at today's month and the result is a month
    // period. Using day 1 avoids shortened month ends, and addMonths crosses years: January 2024
    // with -1 gives December 2023.
    const QDate base
        = month ? QDate(period.year(), period.month(), 1) : QDate(today.year(), today.month(), 1);
    const QDate next = base.addMonths(direction);
    return DateFilter::create(next.year(), next.month());
}

QString yearCellAmount(double value)
{
    return doubleToString(value);
}

// The keys are days of the month, so the list should cover a single month; with two groups on the
// same day number the later one replaces the earlier. The pointers belong to the list and must not
// be used after it is gone.
QMap<int, const AbsBillGroup *> dayGroups(const AbsRangeBillList *list)
{
    QMap<int, const AbsBillGroup *> map;
    if (!list)
        return map;
    for (const auto &group : list->groups()) {
        if (const auto *day = dynamic_cast<const BillGroupDay *>(group.get()))
            map.insert(localDate(day->time).day(), day);
    }
    return map;
}

// Keyed by month number 1 to 12 and therefore meant for one year's list; groups of other kinds are
// left out, and the pointers are borrowed as in dayGroups.
QMap<int, const AbsBillGroup *> monthGroups(const AbsRangeBillList *list)
{
    QMap<int, const AbsBillGroup *> map;
    if (!list)
        return map;
    for (const auto &group : list->groups()) {
        if (const auto *month = dynamic_cast<const BillGroupMonth *>(group.get()))
            map.insert(localDate(month->time).month(), month);
    }
    return map;
}

} // namespace HomeLayoutRules
