#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

#include <QDate>

class BillListView;
class CalendarHubPresenter;
class CalendarMonthView;
class Database;
class DateFilterPickWidget;
class EmptyListHintWidget;
class IconButton;
class FabButton;
class NXAppBar;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QStackedLayout;

// The calendar of the current book: one month as a grid of day cells with each day's expense
// and income (or its lunar day), the month's totals and the bills of the focused day on the
// shared bill rows. The period bar in the app bar and the grid (swipe, wheel, Page Up/Down) step
// months; the app bar's action sets the first day of the week; the floating buttons jump back to
// today (shown only away from the current month) and add a bill on the focused day. The page
// shows its placeholder for 250 ms before it builds the month and loads it. A day without bills
// says so under the summary, with "Add Bill"; a failed load says so with "Retry".
class CalendarHubPage : public BasePage
{
    Q_OBJECT
public:
    // `year` and `month` are used when both are above 0 (else today); `db` null: the
    // application's database. The month is that of `session`'s user and current book.
    explicit CalendarHubPage(UserSession &session, int year = 0, int month = 0,
        Database *db = nullptr, QWidget *parent = nullptr);
    ~CalendarHubPage() override;

    CalendarHubPresenter *presenter() const { return presenter_; }
    CalendarMonthView *monthView() const { return grid_; }
    BillListView *dayList() const { return dayList_; }
    // In the day list's place when the focused day has no bill: why (hidden while it loads).
    EmptyListHintWidget *dayEmptyView() const { return dayEmpty_; }
    QLabel *summaryLabel() const { return summary_; }
    QWidget *jumpTodayButton() const;
    // The jump button's opacity: it fades in over 250 ms away from the current month and out
    // again (then hidden) when the current month is shown.
    double jumpTodayOpacity() const;
    QWidget *slideGuide() const;
    bool isReady() const { return ready_; }

    // The week-start dialog (Monday, Saturday, Sunday, cancel).
    void showWeekStartPicker();
    // Opens the bill editor on the focused day.
    void addBill();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void becomeReady();
    void showMonth();
    void showDayBills();
    void showDayEmpty();
    void showFocus();
    void placeFloatingButtons();
    void setJumpTodayShown(bool shown, bool animate = true);

    UserSession &session_;
    CalendarHubPresenter *presenter_;
    QStackedLayout *stack_;
    NXAppBar *placeholderBar_ = nullptr;
    NXAppBar *bar_ = nullptr;
    DateFilterPickWidget *period_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    CalendarMonthView *grid_ = nullptr;
    QLabel *guide_ = nullptr;
    QLabel *summary_ = nullptr;
    QLabel *dayHeader_ = nullptr;
    BillListView *dayList_ = nullptr;
    EmptyListHintWidget *dayEmpty_ = nullptr;
    QWidget *floating_ = nullptr;
    IconButton *jumpToday_ = nullptr;
    QGraphicsOpacityEffect *jumpFade_ = nullptr;
    QPropertyAnimation *jumpFadeAnimation_ = nullptr;
    bool jumpShown_ = false;
    FabButton *add_ = nullptr;
    bool ready_ = false;
};
