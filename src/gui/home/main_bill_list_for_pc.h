#pragma once

#include "base/book/user_session.h"
#include "gui/home/calendar_dashboard_daily.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <memory>

class BillListView;
class CalendarDashBoardAll;
class CalendarDashBoardMonth;
class HomeTimeProvider;
class MainBillListEmptyWidget;
class PartQueue;
class QScrollArea;
class QVBoxLayout;

// The desktop list of the home period (`MainBillListForPC`): a calendar card of the period (the
// month grid, the year's months, or the header alone for all time) above the period's groups
// and bills on the shared bill rows (with their full date unless the period is a month) and a
// tall footer; the empty state instead of rows when there are none. While the home data are
// loading (`setLoading`) it shows the calendar card's grid alone: no rows, no empty state. It only
// reads `data` (the desktop home's `homeDataProvider`) and rebuilds whenever it changes; the
// calendar cards and their header read and write the run's home period.
//
// The rows end 12 from the window's right edge, as the calendar card does, with a scroll bar or
// without: the bar runs in those 12. The tall footer comes only when the rows do not fit, so
// rows that fit show no scroll bar. A long period's rows after the first screens are built in
// parts and come out together once built, or as the user scrolls: the rows on show are not
// laid out and painted again for each part.
//
// A tap on a day of the month card scrolls to that day's group (animated, 600 ms, the
// fast-out-slow-in curve; nothing for a day without bills); a double click opens the bill
// editor on that date at the current time of day; a day header opens it two seconds after the
// day's newest bill, within that day.
class MainBillListForPC : public QWidget
{
    Q_OBJECT
public:
    // The calendar cards follow `session`.
    explicit MainBillListForPC(
        StateHolder<HomePageDataList> &data, UserSession &session, QWidget *parent = nullptr);
    // Tests: the home period and where the month card reads a calendar month of its own.
    MainBillListForPC(StateHolder<HomePageDataList> &data, HomeTimeProvider &homeTime,
        CalendarCardSource source, UserSession &session, QWidget *parent = nullptr);
    ~MainBillListForPC() override;

    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    // The rows after the first take their turns in `parts` (not owned; null: timers of their own).
    void setPartQueue(PartQueue *parts);
    // Scrolls to the first row in 1 s (ease-out circular).
    void scrollToTop();
    void scrollToDay(int year, int month, int day);
    void doubleTapDay(int year, int month, int day);
    void onGroupTapped(qsizetype groupIndex);

    // Views (tests).
    CalendarDashBoardDaily *dailyCard() const { return daily_; }
    CalendarDashBoardMonth *monthCard() const { return month_; }
    CalendarDashBoardAll *allCard() const { return all_; }
    BillListView *billList() const { return bills_; }
    QScrollArea *scrollArea() const { return scroll_; }
    QWidget *emptyState() const { return empty_; }
    // The running scroll animation, if any.
    QPropertyAnimation *scrollAnimation() const { return scrollAnim_; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainBillListForPC(StateHolder<HomePageDataList> &data, HomeTimeProvider *homeTime,
        CalendarCardSource source, QWidget *parent, UserSession &session);
    void rebuild();
    void fitFooter();
    void fitGutter();

    StateHolder<HomePageDataList> &data_;
    std::unique_ptr<HomeTimeProvider> ownHomeTime_;
    HomeTimeProvider *homeTime_;
    CalendarDashBoardDaily *daily_;
    CalendarDashBoardMonth *month_;
    CalendarDashBoardAll *all_;
    QWidget *empty_;
    QScrollArea *scroll_;
    BillListView *bills_;
    QWidget *footer_;
    QVBoxLayout *column_;
    QPointer<QPropertyAnimation> scrollAnim_;
    bool loading_ = false;
};
