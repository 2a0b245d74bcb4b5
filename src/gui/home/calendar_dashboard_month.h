#pragma once

#include "base/home/home_page_data_loader.h"

#include <QMap>
#include <QWidget>

class DashBoardCalendarHeaderView;
class HomeTimeProvider;
class UserSession;

// The year card of the desktop list (`CalendarDashBoardMonth`): the header and twelve month
// cells in six columns (ratio 0.9), each with the short month name in bold and the month's
// expense and income as the shortest decimal text ("0.0" without bills), from the home data's
// month groups. The cells take no tap.
class CalendarDashBoardMonth : public QWidget
{
    Q_OBJECT
public:
    CalendarDashBoardMonth(StateHolder<HomePageDataList> &data, HomeTimeProvider &homeTime,
        UserSession &session, QWidget *parent = nullptr);

    // The three lines of month `month` (1..12): name, expense, income.
    QStringList cellTexts(int month) const;
    DashBoardCalendarHeaderView *header() const { return header_; }

private:
    void reload();

    StateHolder<HomePageDataList> &data_;
    DashBoardCalendarHeaderView *header_;
    QWidget *grid_;
    QMap<int, std::pair<double, double>> months_; // month -> (spend, income)

    friend class CalendarMonthGrid;
};
