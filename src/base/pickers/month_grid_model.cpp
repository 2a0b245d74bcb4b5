/*
 * Computes the sizes, year lists and scroll offsets of the month chooser and the year chooser.
 * Nothing is stored between calls; the caller passes the years, dates and widths each time. Both
 * year lists run newest first, so an offset grows as the chosen year gets older.
 */
#include "base/pickers/month_grid_model.h"

#include "base/intl/s.h"

#include <algorithm>

MonthGridModel::Layout MonthGridModel::layoutFor(bool smallPhone)
{
    if (smallPhone)
        return {
            .columns = 3, .rows = 4, .margin = 8, .spacing = 8, .yearShare = 2, .gridShare = 5
        };
    return {};
}

QList<int> MonthGridModel::years(int maxYear, int minYear)
{
    QList<int> list;
    for (int year = maxYear; year >= minYear; --year)
        list.append(year);
    return list;
}

int MonthGridModel::initialOffset(int maxYear, int chosenYear)
{
    // Without this, year 0 with maxYear 2024 would scroll by 2020 rows.
    if (chosenYear < 1)
        return 0;
    // With maxYear 2024, the year 2010 gives (14 - 4) * 52 = 520; 2022 would come out negative and
    // becomes 0.
    return std::max(0, (maxYear - chosenYear - 4) * kRowHeight);
}

QString MonthGridModel::monthLabel(int month)
{
    return QString::number(month) + S::current().common_month();
}

bool MonthGridModel::isMarked(int shownYear, int chosenYear, int chosenMonth, int month)
{
    return shownYear == chosenYear && month == chosenMonth;
}

double MonthGridModel::cellWidth(double width, const Layout &layout)
{
    const double inner = width - 2.0 * layout.margin;
    return (inner - (layout.columns - 1) * layout.spacing) / layout.columns;
}

QList<int> YearGridModel::years(const QDate &first, const QDate &last)
{
    QList<int> list;
    for (int year = last.year(); year >= first.year(); --year)
        list.append(year);
    return list;
}

int YearGridModel::initialOffset(
    const QDate &first, const QDate &last, int selectedYear, int rowHeight)
{
    const int count = last.year() - first.year() + 1;
    if (count < kScrollFromYears)
        return 0;
    // Integer division gives the year's row, counted from 0 at the newest; two less leaves it
    // third from the top. For 2010 with last year 2024, 14 / 3 = 4, so 2 rows are scrolled past.
    const int rows = (last.year() - selectedYear) / kColumns - 2;
    return std::max(0, rows) * rowHeight;
}

bool YearGridModel::isDisabled(int year, const QDate &first, const QDate &last)
{
    return year < first.year() || year > last.year();
}

QDate YearGridModel::chosenDate(int year, const QDate &currentDate)
{
    // Day 1 exists in every month, so a current date of 29 February still gives a valid date in
    // any year.
    return QDate(year, currentDate.month(), 1);
}
