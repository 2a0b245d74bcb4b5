#pragma once

#include "base/home/home_page_data_loader.h"
#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;

// What one day cell shows of its day group: the day's total spend and income.
struct CalendarDayFigures
{
    double spend = 0;
    double income = 0;

    bool hasAmounts() const { return spend > 0 || income > 0; }
    bool operator==(const CalendarDayFigures &) const = default;
};

// One month as the calendar shows it: the bills grouped by day (titles without year, newest
// first) with the month's totals, each day's figures under its day number, and the lunar day
// name of every day of the month.
struct CalendarMonth
{
    int year = 0;
    int month = 0;
    RangeBillListDay list { false };
    QMap<int, CalendarDayFigures> days;
    QMap<int, QString> lunarTexts;

    // The month of `year`/`month` holding `bills`: grouped, day figures and lunar names made.
    static std::shared_ptr<const CalendarMonth> make(int year, int month, QList<Bill> bills);
    // An empty month (totals 0) with its lunar names, shown while the month loads.
    static std::shared_ptr<const CalendarMonth> empty(int year, int month);
};

// The state and loads of the calendar page (`CalendarHubPresenterImpl` with the view side of
// its page state): the focused day, whose year and month are the month shown, the month's
// bills, the bills of the focused day and the first day of the week.
//
// Loads are reloads of a `PageLoader`: they read the database on the next turn of the event loop,
// once for a burst of requests, and answer with the month (and day) they were asked for; an
// answer for another month or day than the focused one is dropped, so a late answer after a
// swipe never reaches the screen. A day asked for while a month load waits for its turn is read
// with that month. Nothing answers once the presenter is gone.
class CalendarHubPresenter : public QObject
{
public:
    // `context` gives the signed-in user and the current book at each load.
    CalendarHubPresenter(
        Database *db, std::function<HomeLoadContext()> context, QObject *parent = nullptr);

    StateHolder<QDateTime> focusedDay;
    // The shown month; never null.
    StateHolder<std::shared_ptr<const CalendarMonth>> month;
    // The bills of the focused day, the last one marked last in its group.
    StateHolder<QList<Bill>> dayBills;
    // 1 Monday, 6 Saturday, 7 Sunday: the first column of the grid.
    StateHolder<int> weekStart { 1 };
    // Whether the swipe hint has been dismissed on this machine.
    StateHolder<bool> slideGuideShown { false };

private:
    PageLoader loader_ { QStringLiteral("CalendarHubPresenter") };

public:
    // The latest month or day load: busy until it has answered, then loaded, or failed ("Load
    // Error!", also on a red toast) when the database could not be read (reported; what is shown
    // stays).
    StateHolder<LoadState> &loadState = loader_.state;

    // Why the focused day lists no bill: none while it has bills or a load runs; the load
    // failed; or the day has no bill yet.
    EmptyReason dayEmptyReason() const;

    // Opening: focuses `year`/`month` (both above 0; else today) and reads the stored week
    // start and hint flag. Loads nothing: the page starts the first load when it is ready.
    void open(int year, int month);

    // Loads the focused month and, when it has bills, the focused day (`_autoRefresh`).
    void autoRefresh();
    void loadMonthData(int year, int month, int day);
    void loadBillsByDay(int year, int month, int day);

    // The view side: take a month answer or a day answer unless it is for another month or day
    // than the focused one. `dayBills` none: the month has no bills.
    void onGetData(int year, int month, std::shared_ptr<const CalendarMonth> list,
        std::optional<QList<Bill>> dayBills);
    void onGetBillsOfDay(int year, int month, int day, QList<Bill> bills);

    // A day tapped: false, loading nothing, when it is the focused day; else focuses it (at the
    // present time of day), dismisses the hint and loads its bills.
    bool chooseDay(QDate day);
    // The grid paged to the month holding `day` (its 1st after a swipe): focuses it, empties
    // the month and the day bills and loads the month.
    void changePage(QDate day);
    // The period bar chose `year`/`month`: focuses the focused day's day number there (day 1
    // when the month is shorter), empties the month and loads it.
    void changePeriod(int year, int month);
    // Focuses the present moment: loads today's bills, or the current month when another was
    // shown.
    void jumpToToday();
    // Whether the shown month is the current month (the jump button is then hidden).
    bool showsCurrentMonth() const;

    // Stores the week start (1, 6 or 7) as "weekstart", sends it to the server without waiting
    // and asks the weekly card to reload.
    void setStartOfWeek(int weekStartNumber);
    // Reads the stored week start.
    void refreshStartOfWeek();
    // Stores that the swipe hint has been dismissed (once).
    void hideSlideGuide();

    // Month and day reads made (tests).
    int monthReads() const { return monthReads_; }
    int dayReads() const { return dayReads_; }

    static constexpr QLatin1String kSlideGuideKey { "calendar_slide_guide" };

private:
    QList<Bill> readDay(const HomeLoadContext &context, QDate day);
    void resetMonth();
    // Asks for a read of the day's month (with the day's bills) or of the day's bills alone.
    void requestRead(QDate day, bool withMonth);

    Database *db_;
    std::function<HomeLoadContext()> context_;
    int monthReads_ = 0;
    int dayReads_ = 0;
    // A month read has been asked for and not shown yet: a later day request reads the month
    // too, since the loader reads only the last request of a burst and drops a read overtaken
    // by a newer request.
    bool monthWaiting_ = false;
};
