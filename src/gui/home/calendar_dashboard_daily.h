#pragma once

#include "base/home/home_page_data_loader.h"

#include <QMap>
#include <QWidget>

#include <functional>

class DashBoardCalendarHeaderView;
class Database;
class HomeTimeProvider;
class UserSession;

// What the home calendar cards read when they load a calendar month themselves (books whose
// months do not follow the calendar): the database (null: the application's) and who and which
// book (null: the user and the current book of the card's session).
struct CalendarCardSource
{
    Database *db = nullptr;
    std::function<HomeLoadContext()> context {};
};

// The month card of the desktop list (`CalendarDashBoardDaily`): the header, the weekday heads
// in the display language ("Mon" to "Sun", "周一" to "周日"), and a grid of seven columns starting
// on Monday: empty cells before the 1st, then each day with its number and its expense ("-", whole
// amounts without decimals) and income ("+") lines. The cells' width-to-height ratio follows the
// window width (HomeLayoutRules::calendarCellRatio).
//
// The days' figures are the home data's day groups while the current book counts its months by
// the calendar; a book with a range setting (a custom month start, quarters, years) has its
// calendar month read from the database instead. They are worked out again whenever the home
// data or the home period change.
//
// A tap selects a day (or clears the selection when it was selected) and calls `onTap`; a double
// tap does the same and calls `onDoubleTap`, each with (year, month, day) of the home period. A
// double click is its first click's tap, then the double tap's call-back (the selection changes
// once).
// The selection starts on today in the current month, else on the 1st, and stays on the same
// day number when the period changes.
class CalendarDashBoardDaily : public QWidget
{
    Q_OBJECT
public:
    using DayAction = std::function<void(int year, int month, int day)>;

    CalendarDashBoardDaily(StateHolder<HomePageDataList> &data, HomeTimeProvider &homeTime,
        UserSession &session, DayAction onTap, DayAction onDoubleTap,
        CalendarCardSource source = {}, QWidget *parent = nullptr);

    // While the home data are loading the grid shows the days' numbers alone (and reads no
    // calendar month of its own).
    void setLoading(bool loading);
    int selectedDay() const { return selected_; }
    // The weekday heads over the columns, Monday first, in the display language.
    QStringList weekHeads() const;
    // Empty cells before the 1st, and all cells.
    int leadingEmptyCells() const;
    int cellCount() const;
    // The amount lines of a day ("-1,200", "+35"); none for a day without expense or income.
    // `compact`: in thousands or millions past 1000 ("-15.1K"), for a cell too narrow for the
    // whole figure.
    QStringList cellLines(int day, bool compact = false) const;
    // A day's lines as drawn in its cell at the present width, each with its pixel size: the
    // whole figure at 9 pixels, or as small as 7 where only that keeps it whole, else its
    // compact form at the largest of those sizes it fits at. A figure is never cut.
    struct ShownLine
    {
        QString text;
        int pixels = 9;
    };
    QList<ShownLine> shownCellLines(int day) const;
    double cellRatio() const;
    // The rectangle of a day's cell, in this widget.
    QRect dayRect(int day) const;
    // How often the calendar month was read from the database.
    int monthReads() const { return monthReads_; }
    DashBoardCalendarHeaderView *header() const { return header_; }

    // What a tap and a double click on `day` do.
    void tapDay(int day);
    void doubleTapDay(int day);

    // The figures of one day.
    struct DayFigures
    {
        double spend = 0;
        double income = 0;
    };

private:
    void reload();
    // The double tap's call-back alone (a double click whose first click tapped the day).
    void callDoubleTap(int day);

    StateHolder<HomePageDataList> &data_;
    HomeTimeProvider &homeTime_;
    UserSession &session_;
    DayAction onTap_;
    DayAction onDoubleTap_;
    CalendarCardSource source_;
    DashBoardCalendarHeaderView *header_;
    QWidget *grid_;
    QMap<int, DayFigures> days_;
    int selected_ = 1;
    bool loading_ = false;
    int monthReads_ = 0;

    friend class CalendarDailyGrid;
};
