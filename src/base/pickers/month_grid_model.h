#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The layout and limits of the month chooser (a list of years beside a grid of twelve months).
class MonthGridModel
{
public:
    static constexpr int kFirstYear = 1990;
    static constexpr int kRowHeight = 52;

    struct Layout
    {
        int columns = 2;
        int rows = 6; // rows shown: the panel is rows x 52 high
        int margin = 16; // side margin of list and grid, space above each month cell
        int spacing = 16; // between month columns
        int yearShare = 1; // width share of the year list against the month grid
        int gridShare = 2;
    };
    // The layout of a normal window, or of a small phone.
    static Layout layoutFor(bool smallPhone);

    // The years of the list, `maxYear` first down to `minYear`.
    static QList<int> years(int maxYear, int minYear = kFirstYear);
    // The first scroll offset of the year list: the chosen year about four entries below the
    // top; 0 when there is no chosen year (below 1) or it lies within four years of `maxYear`.
    static int initialOffset(int maxYear, int chosenYear);
    // The label of month cell `month`: the number and the month word ("1" in English, "1月").
    static QString monthLabel(int month);
    // Month cell `month` is marked when the shown year is the chosen one and the month chosen.
    static bool isMarked(int shownYear, int chosenYear, int chosenMonth, int month);
    // The width of one month cell in a grid of `width`.
    static double cellWidth(double width, const Layout &layout);
};

// The layout and limits of the year chooser (a three-column grid of years, newest first).
class YearGridModel
{
public:
    static constexpr int kColumns = 3;
    static constexpr int kSpacing = 16;
    static constexpr int kRowsShown = 6;
    // The grid scrolls to the selected year only from this many years on.
    static constexpr int kScrollFromYears = 18;

    static int rowHeight(bool smallPhone) { return smallPhone ? 38 : 52; }
    // The years from the last date's year down to the first date's year.
    static QList<int> years(const QDate &first, const QDate &last);
    // The first scroll offset: the selected year in the third row from the top when there are
    // at least 18 years, never above the top (0 near the last year); 0 with fewer years.
    static int initialOffset(
        const QDate &first, const QDate &last, int selectedYear, int rowHeight);
    static bool isDisabled(int year, const QDate &first, const QDate &last);
    // What a tap on `year` reports: the first day of the current date's month in that year.
    static QDate chosenDate(int year, const QDate &currentDate);
};
