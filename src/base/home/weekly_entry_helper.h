#pragma once

#include "base/home/weekly_entry_stat_notifier.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_day.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class BookConfig;
class Database;
class DateFilter;
class HomeTimeProvider;
class QObject;

// One bar of the weekly chart: the day's position in the range (0 to 6), the figure's name
// ("spend", "income" or "balance"), its value, and the weekday of that date (1 Monday to 7
// Sunday).
struct WeeklyChartPoint
{
    int index = 0;
    QString type;
    double value = 0;
    int day = 1;

    bool operator==(const WeeklyChartPoint &) const = default;
};

// What the weekly card shows: the code it was loaded for, the range's bills by local day (titles
// without the year, with the range's totals) and the chart points. Patches keep the day list in
// step with single bill changes; the caller then asks the notifier for a reload.
class WeeklyEntryData
{
public:
    WeeklyEntryData(int type, qint64 bookId, int weekStart);

    int type;
    qint64 bookId;
    int weekStart; // the first weekday the range was computed with
    std::shared_ptr<RangeBillListDay> dayList;
    QList<WeeklyChartPoint> chartData;

    // Fills the day list with `bills` and computes the chart points.
    void refresh(QList<Bill> bills);

    // A bill saved in `currentBookId`: taken in (or replaced, when its id is listed already) when
    // it is of this book and lies within the range, ends included. True when the data changed.
    bool add(const Bill &bill, qint64 currentBookId);
    // A bill edited: replaced when it still belongs (this book, within the range), removed when it
    // was listed and no longer belongs, taken in when it was not listed and now belongs. True
    // when the data changed.
    bool update(const Bill &bill, qint64 currentBookId);
    // A bill deleted: removed when listed. True when the data changed.
    bool remove(const Bill &bill);

private:
    bool belongs(const Bill &bill, qint64 currentBookId) const;
    bool listed(qint64 billId) const;
    void recompute();
};

// The rules of the weekly card. The per-user, per-book setting "main_week_entry_<book id>" holds
// its code (absent: 1):
//   -1 hidden; 1, 12, 13, 14 this week's expense, income, balance, expense and income;
//   2, 22, 23, 24 the same of the last 7 days. Codes 14 and 24 are only read: they have a title
//   but no range, no points and no subtotal. Any other code has an empty title.
namespace WeeklyEntryHelper {

enum class Figure { None, Spend, Income, Balance };

QString storeKey(qint64 bookId);
// The stored code of the book (1 when absent or not a number).
int showWeeklyEntry(qint64 bookId);
// Stores the code for the signed-in user (the bare key while nobody is).
bool setWeeklyEntry(qint64 bookId, int code);

// The range of a code in local time, start 00:00:00 and end 23:59:59 of calendar days:
//  - 1, 12, 13: the week that holds today, starting on `weekStart` (1 Monday, 6 Saturday,
//    7 Sunday; another value counts as Monday) and running 7 calendar days;
//  - 2, 22, 23: today and the 6 calendar days before it;
//  - any other code: now to now.
// Days are counted on the calendar, so a clock change inside the range moves no bound; the range
// runs from the first second of its first day to the last of its last (`LocalZone::startOfDay`,
// `endOfDay`), also where a change at midnight repeats that day's last hour.
std::pair<QDateTime, QDateTime> getWeeklyDateRange(int code, int weekStart);
// The range as epoch seconds.
std::pair<qint64, qint64> rangeInSeconds(int code, int weekStart);

Figure figureOf(int code);
// "spend", "income", "balance" or "" for none.
QString figureName(Figure figure);
// The card's title in the display language ("" for an unknown code).
QString title(int code);
// The range total of the code's figure (0 for a code without one).
double total(int code, const StatSet &stat);

// The chart points of a code over a day list: one per calendar day of the range, with the day's
// figure (0 for a day without bills); none for a code without a figure.
QList<WeeklyChartPoint> processData(int code, const RangeBillListDay &list, int weekStart);

// The card's data for the code in the book (for book -1, the bills of `userId` only): none for
// -1, else the range's bills. Database errors throw.
std::optional<WeeklyEntryData> loadData(
    int code, qint64 bookId, const QString &userId, int weekStart, Database *db = nullptr);

// The parameters for a new home period: hidden (-1) when now lies outside the period as the
// book's range setting turns it into seconds, else the book's stored code; counter 0.
WeeklyEntryStatParams paramsForPeriod(
    const DateFilter &period, const BookConfig *config, qint64 bookId);

// Keeps `weeklyEntryParamProvider()` in step with the home period: sets the parameters of the
// current book for the period now and again on every change of `homeTime` (while `context`
// lives).
void followHomePeriod(HomeTimeProvider &homeTime, QObject *context);

} // namespace WeeklyEntryHelper

// The state of the card's settings sheet: range 0 none, 1 this week, 2 last 7 days; figure 0
// expense, 1 income, 2 balance, 3 expense and income.
struct WeeklyEntrySettingState
{
    int range = 0;
    int figure = 0;

    bool operator==(const WeeklyEntrySettingState &) const = default;

    // The state of a code in force (-1 and unknown codes: none).
    static WeeklyEntrySettingState fromCode(int code);
    // The code Confirm gives: 1, 12, 13 or 2, 22, 23 by figure; -1 for the range none and for
    // figures that have no code of their own.
    int toCode() const;
};
