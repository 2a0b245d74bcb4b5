#pragma once

#include "base/records/stat/category_stat.h"
#include "base/records/stat/member_stat.h"
#include "base/records/time_range_statistics.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class BookFilter;
class DateFilter;

// What the statistics views show of a result, kept out of the widgets so that it is tested
// without them: palettes, shares, slices and the texts of rows.
namespace stat_display {

// The palette colour of entry `index` for a kind (1 income, anything else expense): the n-th
// slice, row and legend dot share a colour, wrapping at the palette's length (11 expense, 13
// income colours).
QColor paletteColor(int kind, qsizetype index);
qsizetype paletteSize(int kind);

// The share of one category row.
struct RowShare
{
    double share = 0; // value / total, 0 for a total of 0 or less
    double barRatio = 0; // the share, at least 0.01 so every row shows a bar
    QString text; // " 12.5%", " 50.0%", " <2%" below 2 %
};
RowShare rowShare(double value, double total);

// One slice of a pie.
struct Slice
{
    QString id; // category id or member user id
    QString label;
    double value = 0;
    QColor color;
};

// The category pie over `list`: one slice per entry, labelled with its name and share of
// `total` ("Food 25.00%") or, with `showValueLabel`, with its amount. An empty list gives the
// grey ring: one unlabelled slice of 12.
QList<Slice> categorySlices(
    const QList<CategoryStat> &list, double total, int kind, bool showValueLabel = false);

// The member pie of a kind (0 expense, 1 income): the members with an amount of that kind, in
// list order, coloured by their position among them, labelled with the share of the result's
// total of the kind.
QList<Slice> memberSlices(const TimeRangeStatistics &result, int kind);
// A member's amount of the kind: total spend for 0, total income for 1.
double memberValue(const MemberStat &member, int kind);

// An amount of the period table: in millions with "M" above 1,000,000 in absolute value, else
// in full, with the currency sign.
QString tableAmount(double value, const QString &sign);
// The balance column: "+" before a positive balance.
QString tableBalance(double value, const QString &sign);

// The category kind to show: the one asked for unless its list is empty, then the other.
int kindToShow(const TimeRangeStatistics &result, int wanted);

// The note for months of several books with different month starts: shown for a month period
// when more than one book is chosen and they share no configuration.
bool showsNaturalMonthNote(const DateFilter &date, const BookFilter &books);

} // namespace stat_display
