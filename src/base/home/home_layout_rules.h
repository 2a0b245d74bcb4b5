#pragma once

#include "base/records/filter/date_filter.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class AbsRangeBillList;
class AbsBillGroup;

// The rules of the phone, tablet and desktop homes that need no widget: which header cards the
// phone list shows, the titles and labels by period, the day header's editor time, and the
// arithmetic of the home calendar cards.
namespace HomeLayoutRules {

// How the home views read a period: a month (year and month above 0), a year (year above 0,
// month below 1), otherwise the unrestricted period (all time, also a free range).
enum class PeriodKind { Month, Year, All };
PeriodKind periodKind(const DateFilter &period);

// The header cards of the phone list, by their kind numbers. The activity banner's slot has a
// number of its own after the others (25).
enum class HeadItem {
    LoginTipsLine = 17,
    TopHeader = 18,
    BudgetCard = 19,
    BaoxiaoCard = 20,
    EmptyState = 21,
    LoginTipsCard = 22,
    WeeklyCard = 23,
    SyncEntry = 24,
    ActivitySlot = 25,
};
// Signed out and empty: the sign-in card alone. Otherwise the top header, the activity slot
// (signed in), the sign-in line (signed out) or the sync entry (signed in), the budget card, the
// weekly card when there are rows, the reimbursement card when the period's reimbursable total with
// refunds is above 0, and the empty state when there are no rows.
QList<HeadItem> mainListHeadItems(bool signedIn, bool empty, double baoxiaoWithRefund);

// Whether bill rows show their date: on the phone only for a year period, on the desktop for
// every period but a month.
bool mobileRowsShowDate(const DateFilter &period);
bool pcRowsShowDate(const DateFilter &period);

// The period chooser's title: "All" for all time, the year ("y" pattern of `locale`) for a
// year, "yM" for a month, "--" for anything else (a free range, a year of 0 or less).
QString chooseMonthTitle(const DateFilter &period, const QLocale &locale);

// The three labels of the home header card in the display language.
struct HeaderLabels
{
    QString balance;
    QString income;
    QString spend;
    bool operator==(const HeaderLabels &) const = default;
};
HeaderLabels mainHeaderLabels(const DateFilter &period);
// The reimbursement card's title: this month's for a month period, else the summary's.
QString baoxiaoEntryTitle(const DateFilter &period);

// The time at which a tap on a day header opens the editor: two seconds after the group's newest
// bill, kept within that bill's local day (a bill at 23:59:58 or later gives 23:59:59).
qint64 dayHeaderBillTime(qint64 groupTime);
// The time of a double tap on a calendar day: that date at the current local time of day.
qint64 doubleTapDayTime(int year, int month, int day, const QDateTime &now);

// The first day of the week of the home calendar cards and of the date picker (1 Monday ... 7
// Sunday, as QDate::dayOfWeek), so that both show a week alike.
inline constexpr int kCalendarWeekStart = 1;
// Calendar cards. The month grid starts on `kCalendarWeekStart`: the empty cells before the 1st
// (0 when it is a Monday, 6 on a Sunday).
int calendarLeadingEmptyCells(int year, int month);
// The width-to-height ratio of a day cell at window width `width`.
double calendarCellRatio(double width);
// The header's step: a year period moves by a year; any other period moves by a month from its
// own month, or from today's month when it has none (all time).
DateFilter calendarHeaderStep(const DateFilter &period, int direction, const QDate &today);
// A year card amount: the shortest decimal text of the value ("0.0", "12.5").
QString yearCellAmount(double value);

// The day groups of a day list under their local day number (a later group of the same day
// number replaces an earlier one), and the month groups of a month list under their month.
QMap<int, const AbsBillGroup *> dayGroups(const AbsRangeBillList *list);
QMap<int, const AbsBillGroup *> monthGroups(const AbsRangeBillList *list);

} // namespace HomeLayoutRules
