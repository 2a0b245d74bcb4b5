/*
 * Turns bills into the flat rows that a list view paints, from a grouped list, plain bills, import
 * bills or an installment plan. The functions that take a list replace `rows_` as a whole inside a
 * model reset, so row numbers and row pointers from before it no longer hold. A bill row keeps its
 * data in `content`, an import or plan row in `side`, and a group header in its own texts, which
 * is why lookups branch on the kind first. Ticks are stored in the rows: asked from the options
 * when a row is built, then flipped by `toggleCheck`.
 */
#include "gui/bill_list/bill_list_model.h"

#include "base/account/account_manager.h"
#include "base/bill/bill_image_address.h"
#include "base/config/local_configs.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/bill_group_debt.h"
#include "base/utils/clock.h"
#include "base/utils/device_utils.h"

#include <QHash>

namespace {

// The first row of a run rounded at the top, the last at the bottom.
void roundRun(std::vector<BillListRowData> &rows)
{
    // An empty vector has no front or back to touch. A single row is both ends of the run and gets
    // both roundings.
    if (!rows.empty()) {
        rows.front().roundTop = true;
        rows.back().roundBottom = true;
    }
}

BillListRowData sideRow(BillListRowData::Kind kind, BillSideRowContent side)
{
    BillListRowData row;
    row.kind = kind;
    // The key has to be read before `side` is moved into the row below. Without a key the row
    // keeps its default thumbnail address.
    if (!side.imageKey.isEmpty())
        row.thumbnailUrl = BillImageAddress::imageUrl(side.imageKey, true);
    row.side = std::move(side);
    return row;
}

} // namespace

BillListModel::BillListModel(BillListViewOptions options, QObject *parent)
    : QAbstractListModel(parent)
    , options_(std::move(options))
{
    fillApplicationFacts();
}

// The icon style is the user's setting, read once for the run; the signed-in user and the peak
// period change while a list lives and are asked each time rows are built (`currentRowOptions`),
// never kept in the options.
void BillListModel::fillApplicationFacts()
{
    // A negative style means the caller chose none; zero and above are kept as given.
    if (options_.iconStyle < 0)
        options_.iconStyle = LocalConfigs::getBillCategoryIconStyle();
}

BillRowOptions BillListModel::currentRowOptions() const
{
    BillRowOptions row = options_.row;
    // Null, not empty, is the test: an empty but non-null id given by the caller stays as it is
    // and is not replaced by the signed-in user.
    if (row.signedInUserId.isNull())
        row.signedInUserId = AccountManager::accountManager().signedInUserId();
    // This moment, not the run's first answer: a list that outlives a peak period marks its
    // unsent bills again once the period is over.
    row.peakPeriod = row.peakPeriod || NetworkPeakPeriod::check(Clock::now());
    return row;
}

// Applies to rows built from now on. Rows already in the model keep their content and ticks until
// a list is set again.
void BillListModel::setOptions(const BillListViewOptions &options)
{
    options_ = options;
    fillApplicationFacts();
}

BillListRowData BillListModel::commonGroup(
    const QString &title, const QString &rightText, const QString &hint)
{
    BillListRowData row;
    row.kind = BillListRowData::Kind::Group;
    row.title = title;
    row.rightText = rightText;
    row.hint = hint;
    return row;
}

BillListRowData BillListModel::billRow(const Bill &bill) const
{
    return billRow(bill, currentRowOptions());
}

// Takes ready-made row options, so that a caller building many rows works them out once.
BillListRowData BillListModel::billRow(const Bill &bill, const BillRowOptions &options) const
{
    BillListRowData row;
    row.kind = BillListRowData::Kind::Bill;
    row.content = buildBillRowContent(bill, options);
    if (!row.content.imageKey.isEmpty())
        row.thumbnailUrl = BillImageAddress::imageUrl(row.content.imageKey, true);
    // Without an `isChecked` callback the row starts unticked; calling an empty std::function
    // would throw.
    row.checked = options_.isChecked && options_.isChecked(row.content.bill);
    return row;
}

void BillListModel::setList(const AbsRangeBillList &list)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(size_t(list.rowCount()));
    // Worked out once before the loop, so that the whole list is built for one user and one
    // moment.
    const BillRowOptions rowOptions = currentRowOptions();
    // The list names a row's group by pointer, while the row stores the group's position. The map
    // gives that position without a search through the groups for each header.
    QHash<const AbsBillGroup *, qsizetype> groupIndex;
    for (size_t g = 0; g < list.groups().size(); ++g)
        groupIndex.insert(list.groups()[g].get(), qsizetype(g));
    for (qsizetype i = 0; i < list.rowCount(); ++i) {
        // A position that holds neither a group nor a bill adds no row.
        if (const AbsBillGroup *group = list.groupAt(i)) {
            // Debt groups show no total at the right of their header.
            const bool debt = dynamic_cast<const BillGroupDebt *>(group) != nullptr;
            BillListRowData row = commonGroup(group->getTitle(), debt ? QString() : group->getTotal());
            row.groupIndex = groupIndex.value(group, -1);
            rows_.push_back(std::move(row));
        } else if (const Bill *bill = list.billAt(i)) {
            BillListRowData row = billRow(*bill, rowOptions);
            // The rows here form several runs, one per group, so the rounding comes from the
            // bill's own mark and not from `roundRun`, which would round just the ends of the
            // whole list.
            row.roundBottom = bill->isLastInGroup;
            rows_.push_back(std::move(row));
        }
    }
    endResetModel();
}

void BillListModel::setBills(const QList<Bill> &bills)
{
    beginResetModel();
    rows_.clear();
    const BillRowOptions rowOptions = currentRowOptions();
    for (const Bill &bill : bills)
        rows_.push_back(billRow(bill, rowOptions));
    roundRun(rows_);
    endResetModel();
}


void BillListModel::setImportBills(const QList<ImportBill> &bills)
{
    beginResetModel();
    rows_.clear();
    for (const ImportBill &bill : bills)
        rows_.push_back(sideRow(BillListRowData::Kind::ImportBill, buildImportBillRowContent(bill)));
    roundRun(rows_);
    endResetModel();
}

void BillListModel::setInstallmentBills(const QList<Bill> &bills, qint64 nowSeconds)
{
    beginResetModel();
    rows_.clear();
    for (qsizetype i = 0; i < bills.size(); ++i) {
        // The last argument is true for a bill strictly later than `nowSeconds`: with 1000, a bill
        // at 1000 gives false and one at 1001 gives true.
        rows_.push_back(sideRow(BillListRowData::Kind::PlanBill,
            buildInstallmentPlanRowContent(bills[i], int(i), bills[i].time > nowSeconds)));
    }
    roundRun(rows_);
    endResetModel();
}

void BillListModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

const BillListRowData *BillListModel::rowAt(int row) const
{
    // An invalid index has row -1 and so gets null here. The pointer holds until the rows are
    // replaced.
    return row >= 0 && size_t(row) < rows_.size() ? &rows_[size_t(row)] : nullptr;
}

// Gives the first row with this bill id, or -1. Group headers are passed over because they carry
// no bill.
int BillListModel::rowOfBill(qint64 billId) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        const BillListRowData &row = rows_[i];
        if ((row.kind == BillListRowData::Kind::Bill && row.content.bill.id == billId)
            || (row.kind != BillListRowData::Kind::Group && row.kind != BillListRowData::Kind::Bill
                && row.side.bill.id == billId))
            return int(i);
    }
    return -1;
}

bool BillListModel::toggleCheck(int row)
{
    if (!selectionMode() || row < 0 || size_t(row) >= rows_.size()
        || rows_[size_t(row)].kind != BillListRowData::Kind::Bill)
        return false;
    // Copied: the callbacks may replace the rows or the options.
    const Bill bill = rows_[size_t(row)].content.bill;
    // No callback, or an answer without a value, lets the tick go on; an explicit false stops it.
    if (options_.onPreCheckClicked) {
        const std::optional<bool> allowed = options_.onPreCheckClicked(bill);
        if (allowed.has_value() && !*allowed)
            return false;
    }
    // If the callback replaced the rows, the old position may show another bill. A bill with id 7
    // tapped at row 3 and now at row 4 fails the id test at 3 and is found again by its id.
    int at = row;
    if (size_t(at) >= rows_.size() || rows_[size_t(at)].kind != BillListRowData::Kind::Bill
        || rows_[size_t(at)].content.bill.id != bill.id)
        at = rowOfBill(bill.id);
    // The bill left the list during the callback, so there is nothing to tick.
    if (at < 0)
        return false;
    rows_[size_t(at)].checked = !rows_[size_t(at)].checked;
    const QModelIndex changed = index(at);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
    // The copy keeps the function alive while it runs, even if it sets new options. The row is
    // already flipped by then, so the callback sees the new state in the model.
    const auto onCheck = options_.onCheckClicked;
    onCheck(bill);
    return true;
}

int BillListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant BillListModel::data(const QModelIndex &index, int role) const
{
    const BillListRowData *row = rowAt(index.row());
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return int(row->kind);
    case Qt::CheckStateRole:
        if (row->kind != BillListRowData::Kind::Bill || !selectionMode())
            return {};
        return row->checked ? Qt::Checked : Qt::Unchecked;
    case BillIdRole:
        switch (row->kind) {
        case BillListRowData::Kind::Group:
            return {};
        case BillListRowData::Kind::Bill:
            return row->content.bill.id;
        default:
            return row->side.bill.id;
        }
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (row->kind) {
        case BillListRowData::Kind::Group:
            return row->title + QLatin1Char(' ') + row->rightText;
        case BillListRowData::Kind::Bill:
            return row->content.title + QLatin1Char(' ') + row->content.moneyText;
        default:
            return row->side.title + QLatin1Char(' ') + row->side.moneyText;
        }
    default:
        return {};
    }
}
