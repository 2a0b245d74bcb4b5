#pragma once

#include "base/records/category.h"
#include "base/records/filter/date_filter.h"
#include "base/records/stat/category_stat.h"
#include "base/statistics/single_stat_subject.h"

#include <QList>
#include <QString>

#include <optional>

class AbsRangeBillList;

// What the single-statistics page writes: its title, its headline figures with their averages
// and tips, and what a flag cell opens. Kept out of the widgets so tests read them directly.
namespace single_stat {

// The first title line: the kind's title, "-" and the subject's name ("Tag Statistics-Trip");
// empty for a subject of kind None.
QString title(const SingleStatSubject &subject);
// The second title line: "2026-03-05~2026-04-20" for a period with both dates, "All date" for
// all time, nothing for a year, a month or a range open on one side.
QString periodLine(const DateFilter &period);
// A period other than a year or a month: the filter icon is tinted for it.
bool isCustomPeriod(const DateFilter &period);

enum class CellId {
    TotalSpend,
    TotalIncome,
    Balance,
    TotalCount,
    AveragePerCount,
    AveragePerPeriod,
    Baoxiao,
    BaoxiaoIncome,
    Refund,
    Transfer,
    Repayment,
    Fee,
    Coupon,
    RefundIncome,
    FlagNotCount,
    FlagNotBudget,
    Images,
};

// One headline cell: its label over its value.
struct Cell
{
    CellId id;
    QString label;
    QString value;
};

// An average of a category page and its tip: A / C per bill or A / K per month or day.
struct Average
{
    QString label; // the cell's label and the tip's title
    double amount = 0; // A
    qint64 divisor = 0; // C or K
    double value = 0; // A / divisor, 0 for a divisor of 0
    QString unit; // the divisor's word in the tip: "Bill count", "Months" or "Days"
    // The tip's three lines: the total, the divisor, and "Average: A/d=value".
    QString tipMessage(const QString &baseSign) const;
};

struct Headline
{
    QList<Cell> cells;
    std::optional<Average> perBill; // set when its cell shows
    std::optional<Average> perPeriod;
};

// The headline cells of `list` loaded for `period`, in the page's order, each only when it
// applies. Money in the base sign (`baseSign`), fee and coupon in `commonSign`.
Headline headline(const SingleStatSubject &subject, const DateFilter &period,
    const AbsRangeBillList &list, const QString &baseSign, const QString &commonSign);

// What a flag cell opens: the flagged bills of the period in the subject's book. Only member
// and category pages have one. It opens by name as "BillListByBillFlag" with the arguments
// "totalNotBudget", "totalNotCount", "initialIndex", the period ("year" and "month", and "start"
// and "end" in seconds when it has them), "bookId", "ownerId", "title", and the page's
// "category" or "member" as JSON text.
struct FlagSheet
{
    static constexpr QLatin1StringView kPage { "BillListByBillFlag" };
    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument (a record that does not
    // parse included).
    static std::optional<FlagSheet> fromArgs(const PageArgs &args);

    double totalNotBudget = 0;
    double totalNotCount = 0;
    std::optional<Category> category; // category pages
    std::optional<BookMember> member; // member pages
    int initialTab = 0; // 0 not counted, 1 not in budget
    DateFilter period;
    qint64 bookId = -1;
    QString ownerId; // the book's owner for the book filter ("" for a member page)
    QString title;
};
std::optional<FlagSheet> flagSheet(const SingleStatSubject &subject, const DateFilter &period,
    const AbsRangeBillList &list, CellId cell);

// What the category pie shows: the bill kind, whether the expense/income switch is offered (the
// bills hold two bill types or more), and the category statistics of that kind with the kind's
// total. A category page shows its own type; other pages the kind asked for when the bills hold
// both expense and income, else the one they hold. None when there is nothing to draw.
struct Pie
{
    int kind = 0;
    bool offerSwitch = false;
    QList<CategoryStat> stats;
    double total = 0;
};
std::optional<Pie> pie(const SingleStatSubject &subject, const AbsRangeBillList &list, int wanted);

} // namespace single_stat
