#pragma once

#include <QWidget>

class AppBarChoseMonthWidget;
class HomeTimeProvider;
class IconButton;
class UserSession;

// The header of the home calendar cards (`DashBoardCalendarHeaderView`): a left button, the
// period chooser over the home period and a right button. The buttons step the home period
// (HomeLayoutRules::calendarHeaderStep: a year by a year, a month by a month, all time from
// today's month); a chosen period replaces it. The chooser shows `session`'s current book.
class DashBoardCalendarHeaderView : public QWidget
{
    Q_OBJECT
public:
    DashBoardCalendarHeaderView(
        HomeTimeProvider &homeTime, UserSession &session, QWidget *parent = nullptr);

    void onLeft();
    void onRight();
    AppBarChoseMonthWidget *chooser() const { return chooser_; }
    IconButton *leftButton() const { return left_; }
    IconButton *rightButton() const { return right_; }

private:
    void step(int direction);

    HomeTimeProvider &homeTime_;
    IconButton *left_;
    AppBarChoseMonthWidget *chooser_;
    IconButton *right_;
};

// The all-time calendar card (`CalendarDashBoardAll`): the header alone.
class CalendarDashBoardAll : public QWidget
{
    Q_OBJECT
public:
    CalendarDashBoardAll(
        HomeTimeProvider &homeTime, UserSession &session, QWidget *parent = nullptr);
};
