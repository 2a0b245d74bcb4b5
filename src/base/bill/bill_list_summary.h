#pragma once

#include <QHash>
#include <QList>
#include <QString>

class AbsRangeBillList;
class StatSet;

// One figure of the summary card above a bill list: its title (with the number of bills of its
// types when the card shows counts) and its value text.
struct BillSummaryFigure
{
    QString title;
    QString value;
    bool operator==(const BillSummaryFigure &) const = default;
};

// The summary card's figures of a grouped bill list, in the card's order: Expense, Income and
// Balance always; then transfers with repayments, reimbursable, reimbursement income and spend,
// refunds, refund income and spend, fees, coupons, the two excluded amounts and the image count,
// each only when above 0. Amounts are money texts after `currencySign` (the sign the list's rows
// show before amounts of the base currency; empty: none); the image count is a number followed
// by the language's counter ("4张", "4"). With `showCounts` the titles of Expense, Income,
// Transfer/Repayment, Reimb. and Refund end in "(n)" when n bills of their types are in the
// list. Empty for no list or a list without bills.
QList<BillSummaryFigure> billListSummaryFigures(
    const AbsRangeBillList *list, bool showCounts, const QString &currencySign = QString());
// The same figures of a list known by its totals `total`, its number of bills by type
// `typeCounts` and its number of bills `count` (a list read page by page): empty for none.
QList<BillSummaryFigure> billListSummaryFigures(const StatSet &total,
    const QHash<int, qint64> &typeCounts, qint64 count, bool showCounts,
    const QString &currencySign = QString());

// The count text of the card's title row: "共12笔 " in Chinese, "12 txns " in English. Every
// bill counts, reimbursement records gathered into one pack row included.
QString billListCountText(const AbsRangeBillList &list);
// The same text for `count` bills.
QString billListCountText(qint64 count);
