/*
 * Flattens the presenter's month list into rows that are ready to draw: months, their bills and a
 * closing space. rebuild() takes over a new list or a changed fold state, while refreshChecks()
 * only updates the ticks on the rows already there. Month rows keep a pointer to the presenter's
 * group, so rebuild() has to run after the groups are replaced and before refreshChecks() reads
 * them again.
 */
#include "gui/reimburse/baoxiao_list_model.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/reimburse/bx_manage_presenter.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

namespace {

BillListViewOptions baoxiaoRowOptions()
{
    BillListViewOptions options;
    options.row.showDate = true;
    options.onCheckClicked = [](const Bill &) {};
    return options;
}

} // namespace

BaoxiaoListModel::BaoxiaoListModel(
    BxManagePresenter &presenter, UserSession &session, QObject *parent)
    : QAbstractListModel(parent)
    , presenter_(presenter)
    , billRows_(session, baoxiaoRowOptions())
{ }

BaoxiaoListRow BaoxiaoListModel::monthRow(const AbsBillGroup &group, bool collapsed) const
{
    const S &s = S::current();
    const BxMonthFigures figures = presenter_.monthFigures(group.statSet);
    const QString sign = CurrencySigns::getBaseCurrencySign();
    BaoxiaoListRow row;
    row.kind = BaoxiaoListRow::Kind::Month;
    row.group = &group;
    row.title = group.getTitle();
    row.subtitle = s.common_gong2() + QString::number(figures.count)
        + countUnit(figures.count, s.common_bi(), s.common_bi_one());
    // The total is optional: with 3 bills worth 120 the subtitle gives the count and then the
    // total, without it the count alone.
    if (figures.total)
        row.subtitle += s.common_comma() + s.total_low_case() + QStringLiteral(" ")
            + formatMoney(*figures.total, -1, sign);
    row.amount = formatMoney(figures.amount, -1, sign);
    row.amountLabel = figures.reimbursed ? s.baoxiao_ed() : s.baoxiao_not();
    row.collapsed = collapsed;
    row.ticked = presenter_.tickedMonths.get().contains(group.getCollapseKey());
    return row;
}

void BaoxiaoListModel::rebuild()
{
    // The reset makes views drop their indexes. Pointers from rowAt() also end here, since the
    // rows they point into are destroyed.
    beginResetModel();
    rows_.clear();
    // Without a list the model stays empty and has no closing space either.
    if (const RangeBillListMonth *list = presenter_.monthList()) {
        const BillRowOptions rowOptions = billRows_.currentRowOptions();
        for (qsizetype i = 0; i < list->rowCount(); ++i) {
            const BillListItem item = list->itemAt(i);
            if (item.bill) {
                BaoxiaoListRow row;
                row.kind = BaoxiaoListRow::Kind::Bill;
                row.bill = billRows_.billRow(*item.bill, rowOptions);
                row.billId = item.bill->id;
                row.bill.checked = presenter_.selection.contains(item.bill->id);
                // The last bill before a month header, or at the end of the list, closes the card.
                // For month, A, B, month, A has B after it and stays square, while B gets the
                // round bottom.
                const Bill *next = i + 1 < list->rowCount() ? list->billAt(i + 1) : nullptr;
                row.bill.roundBottom = next == nullptr;
                rows_.push_back(std::move(row));
            } else if (item.group) {
                rows_.push_back(monthRow(*item.group, list->isGroupCollapsed(*item.group)));
            }
        }
        BaoxiaoListRow space;
        space.kind = BaoxiaoListRow::Kind::Space;
        rows_.push_back(space);
    }
    endResetModel();
}

// Changes the rows in place and reports them as changed instead of resetting, so a view keeps its
// scroll position while bills are ticked.
void BaoxiaoListModel::refreshChecks()
{
    const QSet<QString> &ticked = presenter_.tickedMonths.get();
    for (BaoxiaoListRow &row : rows_) {
        if (row.kind == BaoxiaoListRow::Kind::Month)
            row.ticked = ticked.contains(row.group->getCollapseKey());
        else if (row.kind == BaoxiaoListRow::Kind::Bill)
            row.bill.checked = presenter_.selection.contains(row.billId);
    }
    // With no rows the last index would be -1, which is no valid range to report.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
}

const BaoxiaoListRow *BaoxiaoListModel::rowAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}

int BaoxiaoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant BaoxiaoListModel::data(const QModelIndex &index, int role) const
{
    const BaoxiaoListRow *row = rowAt(index.row());
    if (!row)
        return {};
    if (role == Qt::DisplayRole)
        return row->kind == BaoxiaoListRow::Kind::Month ? row->title : row->bill.content.title;
    if (role == Qt::AccessibleTextRole && row->kind == BaoxiaoListRow::Kind::Month)
        return row->title + QStringLiteral(" ") + row->amount;
    return {};
}
