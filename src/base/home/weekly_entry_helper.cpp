/*
 * Turns a numeric statistic code into what the weekly card shows: a date range, a title, a total
 * and one chart point per day. A load first computes the range from the code and the clock, then
 * queries the book's bills for it, groups them by day and derives the points. Later changes to
 * single bills patch the day list and derive the points again, without a new query. The range is
 * not stored: each check or recomputation takes it afresh from the current time. The code for the
 * current book is published whenever the home period changes.
 */
#include "base/home/weekly_entry_helper.h"

#include "base/book/book_manager.h"
#include "base/database/bill_dao.h"
#include "base/home/check_month.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include <exception>

namespace {

// Packs a date into one decimal number that can serve as a hash key: 5 March 2024 gives 20240000 +
// 300 + 5 = 20240305. Month and day each keep two digits, so two different dates cannot share a
// key.
int weeklyDayKey(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

qint64 weeklySeconds(const QDateTime &time)
{
    return time.toSecsSinceEpoch();
}

} // namespace

// The day list is held by a shared pointer, so copies of this object share one list while each has
// its own `chartData`. It starts without points; `refresh` fills both.
WeeklyEntryData::WeeklyEntryData(int type, qint64 bookId, int weekStart)
    : type(type)
    , bookId(bookId)
    , weekStart(weekStart)
    , dayList(std::make_shared<RangeBillListDay>(false))
{ }

void WeeklyEntryData::refresh(QList<Bill> bills)
{
    dayList->refresh(std::move(bills));
    recompute();
}

bool WeeklyEntryData::belongs(const Bill &bill, qint64 currentBookId) const
{
    // The bill must be of the book now open and also of the book this data was loaded for; after a
    // switch of book the two can differ.
    if (bill.bookId != currentBookId || bill.bookId != bookId)
        return false;
    const auto [start, end] = WeeklyEntryHelper::rangeInSeconds(type, weekStart);
    return bill.time >= start && bill.time <= end;
}

bool WeeklyEntryData::listed(qint64 billId) const
{
    for (const Bill &b : dayList->bills()) {
        if (b.id == billId)
            return true;
    }
    return false;
}

bool WeeklyEntryData::add(const Bill &bill, qint64 currentBookId)
{
    if (!belongs(bill, currentBookId))
        return false;
    // An id already listed is replaced, never counted twice.
    if (listed(bill.id))
        dayList->update(bill);
    else
        dayList->append({ bill });
    recompute();
    return true;
}

bool WeeklyEntryData::update(const Bill &bill, qint64 currentBookId)
{
    // Both answers are taken before the list is touched, as they choose between four cases. A
    // listed bill whose date moves from this week to last month gives true and false, so it is
    // removed; with false and false nothing changes and no points are recomputed.
    const bool wasListed = listed(bill.id);
    const bool nowBelongs = belongs(bill, currentBookId);
    if (wasListed && nowBelongs)
        dayList->update(bill);
    else if (wasListed)
        dayList->remove(bill);
    else if (nowBelongs)
        dayList->append({ bill });
    else
        return false;
    recompute();
    return true;
}

bool WeeklyEntryData::remove(const Bill &bill)
{
    // No check of book or range is made here: a bill that is in the list has to leave it wherever
    // it now belongs.
    if (!dayList->remove(bill))
        return false;
    recompute();
    return true;
}

void WeeklyEntryData::recompute()
{
    chartData = WeeklyEntryHelper::processData(type, *dayList, weekStart);
}

namespace WeeklyEntryHelper {

QString storeKey(qint64 bookId)
{
    return QStringLiteral("main_week_entry_") + QString::number(bookId);
}

int showWeeklyEntry(qint64 bookId)
{
    try {
        return int(KV::getUserInt(storeKey(bookId), WeeklyEntryStatParams::kTypeDefault));
    } catch (const std::exception &) {
        // A setting that cannot be read counts as the default, so the caller gets a usable code
        // and no standard exception.
        return WeeklyEntryStatParams::kTypeDefault;
    }
}

bool setWeeklyEntry(qint64 bookId, int code)
{
    return KV::saveUserInt(storeKey(bookId), code);
}

std::pair<QDateTime, QDateTime> getWeeklyDateRange(int code, int weekStart)
{
    switch (code) {
    case 1:
    case 12:
    case 13: {
        // Only the first day depends on `weekStart`. With a week starting on Monday 4 March 2024,
        // adding 6 days gives Sunday 10 March, whose last second closes the range.
        const QDate start = getStartOfWeek(weekStart).date();
        return { localDateTime(LocalZone::startOfDay(start)),
            localDateTime(LocalZone::endOfDay(start.addDays(6))) };
    }
    case 2:
    case 22:
    case 23: {
        // The clock is read once, so both ends derive from the same day even if midnight passes
        // meanwhile.
        const QDate today = Clock::now().date();
        return { localDateTime(LocalZone::startOfDay(today.addDays(-6))),
            localDateTime(LocalZone::endOfDay(today)) };
    }
    default: {
        const QDateTime now = Clock::now();
        return { now, now };
    }
    }
}

std::pair<qint64, qint64> rangeInSeconds(int code, int weekStart)
{
    const auto [start, end] = getWeeklyDateRange(code, weekStart);
    return { weeklySeconds(start), weeklySeconds(end) };
}

Figure figureOf(int code)
{
    switch (code) {
    case 1:
    case 2:
        return Figure::Spend;
    case 12:
    case 22:
        return Figure::Income;
    case 13:
    case 23:
        return Figure::Balance;
    default:
        return Figure::None;
    }
}

QString figureName(Figure figure)
{
    switch (figure) {
    case Figure::Spend:
        return QStringLiteral("spend");
    case Figure::Income:
        return QStringLiteral("income");
    case Figure::Balance:
        return QStringLiteral("balance");
    case Figure::None:
        break;
    }
    return QString();
}

QString title(int code)
{
    const S &s = S::current();
    switch (code) {
    case 1:
        return s.weekly_stat_title_week_spend();
    case 12:
        return s.weekly_stat_title_week_income();
    case 13:
        return s.weekly_stat_title_week_balance();
    case 14:
        return s.weekly_stat_title_week_both();
    case 2:
        return s.weekly_stat_title_latest7days_spend();
    case 22:
        return s.weekly_stat_title_latest7days_income();
    case 23:
        return s.weekly_stat_title_latest7days_balance();
    case 24:
        return s.weekly_stat_title_latest7days_both();
    default:
        return QString();
    }
}

double total(int code, const StatSet &stat)
{
    switch (figureOf(code)) {
    case Figure::Spend:
        return stat.totalSpend();
    case Figure::Income:
        return stat.totalIncome();
    case Figure::Balance:
        return stat.jieYu();
    case Figure::None:
        break;
    }
    return 0;
}

QList<WeeklyChartPoint> processData(int code, const RangeBillListDay &list, int weekStart)
{
    const Figure figure = figureOf(code);
    if (figure == Figure::None)
        return {};
    const auto [start, end] = getWeeklyDateRange(code, weekStart);
    // The map borrows pointers to groups that `list` owns, so it is valid only while the list
    // stays unchanged, here until the function returns.
    QHash<int, const AbsBillGroup *> groups;
    for (const auto &group : list.groups()) {
        const auto *day = dynamic_cast<const BillGroupDay *>(group.get());
        if (day)
            groups.insert(weeklyDayKey(QDateTime::fromSecsSinceEpoch(day->time).date()), day);
    }
    const StatSet empty;
    // `daysTo` counts steps between dates, so 1 is added to include both ends: 4 to 10 March is 6
    // steps but 7 points.
    const qint64 days = start.date().daysTo(end.date()) + 1;
    QList<WeeklyChartPoint> points;
    for (qint64 j = 0; j < days; ++j) {
        const QDate date = start.date().addDays(j);
        const AbsBillGroup *group = groups.value(weeklyDayKey(date), nullptr);
        // A day without a group takes its figure from the empty set, so the chart has no gaps.
        const StatSet &stat = group ? group->statSet : empty;
        points.append({ .index = int(j),
            .type = figureName(figure),
            .value = total(code, stat),
            .day = date.dayOfWeek() });
    }
    return points;
}

std::optional<WeeklyEntryData> loadData(
    int code, qint64 bookId, const QString &userId, int weekStart, Database *db)
{
    // Only the hidden code ends here. A code without a figure, such as 14, still gives data, with
    // a range of now to now and no chart points.
    if (code == WeeklyEntryStatParams::kTypeHidden)
        return std::nullopt;
    const auto [start, end] = getWeeklyDateRange(code, weekStart);
    const BookFilter books(Book(bookId, userId));
    DateFilter date;
    date.setTimeRangeFilter(start, end);
    BillListOptions options;
    options.order = { OrderByCol { "time", true } };
    WeeklyEntryData data(code, bookId, weekStart);
    data.refresh(BillDao(db).listByTime(userId, books, date, nullptr, options));
    return data;
}

WeeklyEntryStatParams paramsForPeriod(
    const DateFilter &period, const BookConfig *config, qint64 bookId)
{
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(period, config);
    const qint64 now = Clock::nowSeconds();
    // Both bounds belong to the period: the card is hidden only strictly before the start or after
    // the end.
    if (now < start || now > end)
        return { WeeklyEntryStatParams::kTypeHidden, 0 };
    return { showWeeklyEntry(bookId), 0 };
}

void followHomePeriod(HomeTimeProvider &homeTime, QObject *context)
{
    const auto apply = [&homeTime] {
        // The current book is looked up at each call, not captured, so a later period change uses
        // the book open by then.
        const Book &book = BookManager::bookManager().currentBook();
        weeklyEntryParamProvider().set(
            paramsForPeriod(homeTime.get(), book.config ? &*book.config : nullptr, book.bookId));
    };
    QObject::connect(&homeTime, &StateHolderBase::changed, context, apply);
    // The connection covers only later changes, so the present period is applied by hand once.
    apply();
}

} // namespace WeeklyEntryHelper

WeeklyEntrySettingState WeeklyEntrySettingState::fromCode(int code)
{
    switch (code) {
    case 1:
        return { 1, 0 };
    case 12:
        return { 1, 1 };
    case 13:
        return { 1, 2 };
    case 14:
        return { 1, 3 };
    case 2:
        return { 2, 0 };
    case 22:
        return { 2, 1 };
    case 23:
        return { 2, 2 };
    case 24:
        return { 2, 3 };
    default:
        return { 0, 0 };
    }
}

int WeeklyEntrySettingState::toCode() const
{
    static constexpr int kWeek[] = { 1, 12, 13 };
    static constexpr int kLast7[] = { 2, 22, 23 };
    // Keeps the index inside the three-entry tables below. Figure 3, which `fromCode` gives for 14
    // and 24, ends here as hidden, so those two codes do not survive a round trip; range 2 with
    // figure 1 gives 22.
    if (figure < 0 || figure > 2)
        return WeeklyEntryStatParams::kTypeHidden;
    if (range == 1)
        return kWeek[figure];
    if (range == 2)
        return kLast7[figure];
    return WeeklyEntryStatParams::kTypeHidden;
}
