#include "base/calendar/calendar_hub_presenter.h"

#include "base/calendar/calendar_grid.h"
#include "base/calendar/calendar_log.h"
#include "base/calendar/lunar_day.h"
#include "base/config/user_api_configs.h"
#include "base/database/bill_dao.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/user_api.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/local_zone.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

std::shared_ptr<const CalendarMonth> CalendarMonth::make(int year, int month, QList<Bill> bills)
{
    auto made = std::make_shared<CalendarMonth>();
    made->year = year;
    made->month = month;
    made->list.refresh(std::move(bills), true);
    for (const auto &group : made->list.groups()) {
        const auto *day = dynamic_cast<const BillGroupDay *>(group.get());
        if (!day)
            continue;
        const QDate date = localDateTime(day->time).date();
        if (date.year() != year || date.month() != month || made->days.contains(date.day()))
            continue;
        made->days.insert(date.day(), { day->statSet.totalSpend(), day->statSet.totalIncome() });
    }
    made->lunarTexts = LunarDay::namesOfMonth(year, month);
    return made;
}

std::shared_ptr<const CalendarMonth> CalendarMonth::empty(int year, int month)
{
    return make(year, month, {});
}

CalendarHubPresenter::CalendarHubPresenter(
    Database *db, std::function<HomeLoadContext()> context, QObject *parent)
    : QObject(parent)
    , focusedDay(Clock::now())
    , month(std::make_shared<const CalendarMonth>())
    , db_(db)
    , context_(std::move(context))
{ }

void CalendarHubPresenter::open(int year, int month)
{
    focusedDay.set(CalendarGrid::initialFocusedDay(year, month, Clock::now()));
    slideGuideShown.set(KV::getSysBool(kSlideGuideKey, false));
    refreshStartOfWeek();
}

void CalendarHubPresenter::autoRefresh()
{
    const QDate day = focusedDay.get().date();
    loadMonthData(day.year(), day.month(), day.day());
}

void CalendarHubPresenter::loadMonthData(int year, int month, int day)
{
    requestRead(QDate(year, month, day), true);
}

void CalendarHubPresenter::loadBillsByDay(int year, int month, int day)
{
    requestRead(QDate(year, month, day), false);
}

namespace {

// What one read of the calendar gives: the month (none for a day read) and the day's bills.
struct CalendarRead
{
    std::shared_ptr<const CalendarMonth> month;
    std::optional<QList<Bill>> dayBills;
};

} // namespace

void CalendarHubPresenter::requestRead(QDate day, bool withMonth)
{
    // A day asked for while a month read waits reads its month too (the focused day moved within
    // or to the month that waits).
    withMonth = withMonth || monthWaiting_;
    monthWaiting_ = withMonth;
    const int year = day.year();
    const int month = day.month();
    const auto read = [this, day, year, month, withMonth] {
        const HomeLoadContext context = context_();
        CalendarRead answer;
        if (!withMonth) {
            answer.dayBills = readDay(context, day);
            return answer;
        }
        ++monthReads_;
        qCDebug(lcCalendar) << "month load" << year << month << day.day() << "book"
                            << context.book.bookId;
        BookFilter books(context.book);
        // The calendar month, also for books whose month starts on another day.
        const QList<Bill> bills = BillDao(db_).listByTime(
            context.userId, books, DateFilter::newMonthFilter(year, month), nullptr);
        qCDebug(lcCalendar) << "month bills" << bills.size();
        answer.month = CalendarMonth::make(year, month, bills);
        if (!bills.isEmpty())
            answer.dayBills = readDay(context, day);
        return answer;
    };
    const auto show = [this, day, year, month](CalendarRead answer) {
        if (!answer.month)
            return onGetBillsOfDay(year, month, day.day(), answer.dayBills.value_or(QList<Bill>()));
        monthWaiting_ = false;
        onGetData(year, month, std::move(answer.month), std::move(answer.dayBills));
    };
    // A failed read is told on a red toast; the loader reports it and shows the failed state.
    whenDone(loader_.reload<CalendarRead>({ .read = read, .show = show, .toastOnFailure = false }),
        this, [](ReloadOutcome outcome) {
            if (outcome == ReloadOutcome::Failed)
                toastError(S::current().common_load_error());
        });
}

EmptyReason CalendarHubPresenter::dayEmptyReason() const
{
    return EmptyReason::of(loadState.get(), !dayBills.get().isEmpty());
}

QList<Bill> CalendarHubPresenter::readDay(const HomeLoadContext &context, QDate day)
{
    ++dayReads_;
    if (!day.isValid())
        return {};
    DateFilter filter;
    filter.setSingleDayFilter(LocalZone::startOfDay(day));
    BookFilter books(context.book);
    QList<Bill> bills = BillDao(db_).listByDay(context.userId, filter, books);
    qCDebug(lcCalendar) << "day bills" << bills.size() << day;
    return bills;
}

namespace {

// The day bills as the list shows them: the last one closes its group.
QList<Bill> markedDayBills(QList<Bill> bills)
{
    if (!bills.isEmpty())
        bills.last().isLastInGroup = true;
    return bills;
}

} // namespace

void CalendarHubPresenter::onGetData(int year, int month, std::shared_ptr<const CalendarMonth> list,
    std::optional<QList<Bill>> bills)
{
    const QDate focused = focusedDay.get().date();
    if (year != focused.year() || month != focused.month() || !list)
        return;
    dayBills.set(markedDayBills(bills.value_or(QList<Bill>())));
    this->month.set(std::move(list));
}

void CalendarHubPresenter::onGetBillsOfDay(int year, int month, int day, QList<Bill> bills)
{
    if (focusedDay.get().date() != QDate(year, month, day))
        return;
    dayBills.set(markedDayBills(std::move(bills)));
}

bool CalendarHubPresenter::chooseDay(QDate day)
{
    if (!day.isValid() || day == focusedDay.get().date())
        return false;
    const bool otherMonth = day.year() != focusedDay.get().date().year()
        || day.month() != focusedDay.get().date().month();
    hideSlideGuide();
    if (otherMonth) {
        changePage(day);
        return true;
    }
    focusedDay.set(CalendarGrid::changeDate(day, Clock::now()));
    loadBillsByDay(day.year(), day.month(), day.day());
    return true;
}

void CalendarHubPresenter::resetMonth()
{
    const QDate day = focusedDay.get().date();
    dayBills.set({});
    month.set(CalendarMonth::empty(day.year(), day.month()));
}

void CalendarHubPresenter::changePage(QDate day)
{
    if (!day.isValid())
        return;
    hideSlideGuide();
    focusedDay.set(CalendarGrid::changeDate(day, Clock::now()));
    resetMonth();
    autoRefresh();
}

void CalendarHubPresenter::changePeriod(int year, int month)
{
    if (year <= 0 || month < 1 || month > 12)
        return;
    focusedDay.set(CalendarGrid::dayInMonth(year, month, focusedDay.get(), Clock::now()));
    resetMonth();
    autoRefresh();
}

void CalendarHubPresenter::jumpToToday()
{
    const bool sameMonth = showsCurrentMonth();
    const QDateTime now = Clock::now();
    if (!sameMonth) {
        focusedDay.set(now);
        resetMonth();
        autoRefresh();
        return;
    }
    focusedDay.set(now);
    loadBillsByDay(now.date().year(), now.date().month(), now.date().day());
}

bool CalendarHubPresenter::showsCurrentMonth() const
{
    const QDate today = Clock::now().date();
    const QDate focused = focusedDay.get().date();
    return today.year() == focused.year() && today.month() == focused.month();
}

void CalendarHubPresenter::setStartOfWeek(int weekStartNumber)
{
    const Json configs
        = { { "weekstart", CalendarGrid::valueOfWeekStart(weekStartNumber).toStdString() } };
    UserApiConfigs::saveConfigs(configs);
    refreshStartOfWeek();
    // Signed out the switch lives on this device only, as the settings page's switches do: a
    // request for nobody would only show a network failure.
    const QString userId = context_().userId;
    if (!userId.isEmpty())
        whenDone(UserAPI::updateConfig(userId, configs), this, [](const ApiResult<void> &) {});
    weeklyEntryParamProvider().refresh();
}

void CalendarHubPresenter::refreshStartOfWeek()
{
    const int stored = UserApiConfigs::getWeekStart();
    weekStart.set(stored == 7 || stored == 6 ? stored : 1);
}

void CalendarHubPresenter::hideSlideGuide()
{
    if (slideGuideShown.get())
        return;
    slideGuideShown.set(true);
    KV::saveSysBool(kSlideGuideKey, true);
}
