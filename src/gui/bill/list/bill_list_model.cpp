/*
 * Turns bills from several sources into display rows for a Qt item view and tells the view of
 * changes through the model's signals. Whole lists and plain runs are set inside a model reset; a
 * long list can be built over several turns of the event loop, and a paged one grows at its end as
 * pages arrive. `rows_` is what the view sees. For rows set from a list, `keys_` runs parallel to
 * it, and `patchList` walks those keys beside a newer list to change single rows. Setting or
 * clearing rows raises `partsGeneration_`, so a part scheduled for earlier rows does nothing.
 */
#include "gui/bill/list/bill_list_model.h"

#include "base/bill/bill_image_address.h"
#include "base/config/local_configs.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/bill_group_debt.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/clock.h"
#include "base/utils/device_utils.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/part_queue.h"
#include "base/utils/timers.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The first row of a run rounded at the top, the last at the bottom.
void roundRun(std::vector<std::unique_ptr<BillListRowData>> &rows)
{
    // `front` and `back` need at least one row. In a run of one, both flags land on the same row.
    if (!rows.empty()) {
        rows.front()->roundTop = true;
        rows.back()->roundBottom = true;
    }
}

BillListRowData sideRow(BillListRowData::Kind kind, BillSideRowContent side)
{
    BillListRowData row;
    row.kind = kind;
    // The key is read here, before `side` is moved into the shared content below and left without
    // a dependable value.
    if (!side.imageKey.isEmpty())
        row.thumbnailUrl = BillImageAddress::imageUrl(side.imageKey, true);
    row.side = std::make_shared<const BillSideRowContent>(std::move(side));
    return row;
}

} // namespace

BillListModel::BillListModel(UserSession &session, BillListViewOptions options, QObject *parent)
    : QAbstractListModel(parent)
    , options_(std::move(options))
    , session_(session)
{
    fillApplicationFacts();
}

// The icon style is the user's setting, read once for the run; the signed-in user and the peak
// period change while a list lives and are asked each time rows are built (`currentRowOptions`),
// never kept in the options.
void BillListModel::fillApplicationFacts()
{
    // A negative style stands for "not chosen"; a style of 0 or more given by the caller is kept.
    if (options_.iconStyle < 0)
        options_.iconStyle = LocalConfigs::getBillCategoryIconStyle();
}

BillRowOptions BillListModel::currentRowOptions() const
{
    BillRowOptions row = options_.row;
    // Works on a copy, so `options_` keeps its null user and the session is asked again at the
    // next call.
    if (row.signedInUserId.isNull())
        row.signedInUserId = session_.userId();
    // This moment, not the run's first answer: a list that outlives a peak period marks its
    // unsent bills again once the period is over.
    row.peakPeriod = row.peakPeriod || NetworkPeakPeriod::check(Clock::now());
    return row;
}

// Leaves `rows_` alone: callers empty it themselves, inside the same model reset. Keys, paging and
// pending parts must go together with the rows, or a later patch or page would be matched against
// rows that are gone.
void BillListModel::forgetList()
{
    keys_.clear();
    fromList_ = false;
    paging_.reset();
    pending_.reset();
    ++partsGeneration_;
}

// Changes no row and emits nothing: rows on show keep the content and ticks they were built with
// until they are set or patched again.
void BillListModel::setOptions(const BillListViewOptions &options)
{
    options_ = options;
    fillApplicationFacts();
}

BillListRowData BillListModel::commonGroup(
    const QString &title, const QString &rightText, const QString &hint)
{
    // `groupIndex` keeps its -1 here; `headerRow` and the paging methods fill it in for headers
    // that belong to a group.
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

BillListRowData BillListModel::billRow(const Bill &bill, const BillRowOptions &options) const
{
    BillListRowData row;
    row.kind = BillListRowData::Kind::Bill;
    row.content = buildBillRowContent(bill, options);
    if (!row.content.imageKey.isEmpty())
        row.thumbnailUrl = BillImageAddress::imageUrl(row.content.imageKey, true);
    row.checked = options_.isChecked && options_.isChecked(row.content.bill);
    return row;
}

// Header keys are all equal, so two headers match by their position between bills and not by
// title. A pack is known by its pack and account together, which keeps apart packs sharing a pack
// id under different accounts.
BillListModel::RowKey BillListModel::keyOf(const AbsRangeBillList &list, qsizetype row)
{
    const BillListRow &r = list.rows()[size_t(row)];
    switch (r.kind) {
    case BillListRow::Kind::Group:
        return {};
    case BillListRow::Kind::Bill:
        return { RowKey::Kind::Bill, list.bills()[r.index].id, 0 };
    case BillListRow::Kind::Pack: {
        const Bill &pack = list.packs()[size_t(r.index)];
        return { RowKey::Kind::Pack, pack.packId, pack.assetid };
    }
    }
    return {};
}

// `row` must be a group row, as the group is used without a null check. The `dynamic_cast` picks
// out debt groups, which get a null right-hand text.
BillListRowData BillListModel::headerRow(const AbsRangeBillList &list, qsizetype row)
{
    const AbsBillGroup *group = list.groupAt(row);
    const bool debt = dynamic_cast<const BillGroupDebt *>(group) != nullptr;
    BillListRowData header = commonGroup(group->getTitle(), debt ? QString() : group->getTotal());
    header.groupIndex = list.rows()[size_t(row)].index;
    return header;
}

BillListRowData BillListModel::listBillRow(
    const AbsRangeBillList &list, qsizetype row, const BillRowOptions &rowOptions) const
{
    const Bill *bill = list.billAt(row);
    BillListRowData data = billRow(*bill, rowOptions);
    // `roundTop` stays false, unlike in a plain run, where `roundRun` or `appendBills` sets it.
    data.roundBottom = bill->isLastInGroup;
    return data;
}

void BillListModel::setList(const AbsRangeBillList &list)
{
    beginResetModel();
    rows_.clear();
    keys_.clear();
    paging_.reset();
    pending_.reset();
    ++partsGeneration_;
    rows_.reserve(size_t(list.rowCount()));
    keys_.reserve(size_t(list.rowCount()));
    // Kept for the life of these rows: `patchList` compares them with the options of its own
    // moment to tell whether the shown rows can stay.
    listRowOptions_ = currentRowOptions();
    fromList_ = true;
    for (qsizetype i = 0; i < list.rowCount(); ++i) {
        rows_.push_back(std::make_unique<BillListRowData>(
            list.groupAt(i) ? headerRow(list, i) : listBillRow(list, i, listRowOptions_)));
        // One key per row, pushed in step, so the same index serves `rows_` and `keys_`.
        keys_.push_back(keyOf(list, i));
    }
    endResetModel();
}

// Copies what later parts need into `pending_`, then builds the first part within the reset. With
// `firstRows` at 0 or below the reset ends without rows, and a list no longer than `firstRows` is
// complete at once, with nothing scheduled.
void BillListModel::setListInParts(const AbsRangeBillList &list, int firstRows, int rowsPerTurn)
{
    beginResetModel();
    rows_.clear();
    keys_.clear();
    paging_.reset();
    pending_.reset();
    ++partsGeneration_;
    listRowOptions_ = currentRowOptions();
    fromList_ = true;
    PendingRows pending;
    pending.bills = list.bills();
    pending.packs = list.packs();
    // At least one row a turn; with 0 the parts would be scheduled for ever without moving on.
    pending.rowsPerTurn = std::max(1, rowsPerTurn);
    pending.rows.reserve(size_t(list.rowCount()));
    for (qsizetype i = 0; i < list.rowCount(); ++i) {
        // The list's row entry is copied too: its `index` later finds the bill in `pending.bills`
        // or the pack in `pending.packs`, without the list itself.
        PendingRow row { list.rows()[size_t(i)], nullptr, keyOf(list, i) };
        if (list.groupAt(i))
            row.header = std::make_unique<BillListRowData>(headerRow(list, i));
        pending.rows.push_back(std::move(row));
    }
    rows_.reserve(pending.rows.size());
    keys_.reserve(pending.rows.size());
    // Must be in place before the first part is built, since `buildPendingRows` returns at once
    // when nothing is pending.
    pending_ = std::move(pending);
    // The first part belongs to the reset: the view lays out and paints it with its first frame.
    buildPendingRows(size_t(std::max(0, firstRows)), true);
    endResetModel();
}

void BillListModel::buildPendingRows(size_t count, bool inReset)
{
    if (!pending_)
        return;
    PendingRows &pending = *pending_;
    // Clamped to the rows there are. With 100 rows, `next` at 30 and a count of 20, this part ends
    // before row 50; `finishRows` passes the full 100, and 130 is cut to 100.
    const size_t end = std::min(pending.rows.size(), pending.next + count);
    for (; pending.next < end; ++pending.next) {
        PendingRow &row = pending.rows[pending.next];
        std::unique_ptr<BillListRowData> data;
        if (row.header) {
            // Moving the header out leaves a null pointer in the entry, which does no harm because
            // `next` has gone past it and does not come back.
            data = std::move(row.header);
        } else {
            // Read through a const list: the bills are shared with the list they came from, and
            // a write access would copy them all.
            const Bill &bill = row.source.kind == BillListRow::Kind::Pack
                ? pending.packs[size_t(row.source.index)]
                : std::as_const(pending.bills)[row.source.index];
            // Uses the options stored when the list was set, not those of this moment, so that
            // every part agrees with the first even if a peak period starts or ends in between.
            data = std::make_unique<BillListRowData>(billRow(bill, listRowOptions_));
            data->roundBottom = bill.isLastInGroup;
        }
        // The reset's own part goes straight into the rows; the later ones wait beside them.
        if (inReset) {
            rows_.push_back(std::move(data));
            keys_.push_back(row.key);
        } else {
            pending.built.push_back(std::move(data));
        }
    }
    // When the reset's own part was the whole list, `built` is empty here, so `showBuiltRows`
    // opens no insertion inside the reset and just drops `pending_`.
    if (pending.next >= pending.rows.size()) {
        showBuiltRows();
        return;
    }
    // The next part later: the event loop rests in between.
    const quint64 generation = partsGeneration_;
    // Both tests are needed. A new list set in parts leaves `pending_` filled but has raised the
    // generation; `finishRows` leaves the generation as it was but has emptied `pending_`.
    auto next = [this, generation] {
        if (generation == partsGeneration_ && pending_)
            buildPendingRows(size_t(pending_->rowsPerTurn), false);
    };
    PartQueue::addOrDelay(partQueue_, Timers::kNextPartMs, this, std::move(next));
}

void BillListModel::showBuiltRows()
{
    if (!pending_)
        return;
    PendingRows &pending = *pending_;
    if (!pending.built.empty()) {
        // The rows built so far all follow the shown ones, in the list's order.
        const size_t from = rows_.size();
        // Qt wants the first and last new row, both included: 30 rows shown and 20 built give 30
        // to 49.
        beginInsertRows({}, int(from), int(from + pending.built.size()) - 1);
        for (std::unique_ptr<BillListRowData> &row : pending.built) {
            // The two pushes go together because the size of `keys_` is also the place of the next
            // key in `pending.rows`. With 30 rows shown, the first pass reads entry 30, the next
            // entry 31.
            rows_.push_back(std::move(row));
            keys_.push_back(pending.rows[keys_.size()].key);
        }
        pending.built.clear();
        endInsertRows();
    }
    // Only when every row is built and shown does the pending state go, and with it the copies of
    // bills and packs; until then the scheduled parts still need it.
    if (pending.next >= pending.rows.size())
        pending_.reset();
}

void BillListModel::setPartQueue(PartQueue *queue)
{
    // Read each time a part is scheduled, so a new queue counts from the next part on. The
    // `QPointer` turns null if the queue is destroyed first.
    partQueue_ = queue;
}

void BillListModel::finishRows()
{
    // The total number of rows is more than enough as a count, since `buildPendingRows` stops at
    // the end and then appends what was held back.
    if (pending_)
        buildPendingRows(pending_->rows.size(), false);
}

namespace {

// Tells `patchList` whether rows it keeps and rows it builds now would look alike. An option that
// changes a row's content must be compared here, or patched lists would mix two forms.
bool sameRowOptions(const BillRowOptions &a, const BillRowOptions &b)
{
    return a.showDate == b.showDate && a.fullDate == b.fullDate && a.showBookName == b.showBookName
        && a.signedInUserId == b.signedInUserId && a.peakPeriod == b.peakPeriod;
}

} // namespace

// Works in two passes: the first turns both key sequences into a list of steps without touching a
// row, the second carries the steps out. Any doubt in the first pass ends in `setList`.
void BillListModel::patchList(const AbsRangeBillList &list, const QList<qint64> &changedBillIds)
{
    // The walk below compares `keys_` with the whole list, so rows still pending would look like
    // missing ones and force a reset.
    finishRows();
    const BillRowOptions rowOptions = currentRowOptions();
    if (!fromList_ || keys_.size() != rows_.size()
        || !sameRowOptions(rowOptions, listRowOptions_)) {
        setList(list);
        return;
    }

    // Plan: walk the shown rows and the list's rows side by side. Every row that is not one of
    // the changed bills, nor the header of a group holding only changed bills, is the same on
    // both sides and in the same order; anything else means another change than the one named.
    enum class Op : quint8 { Keep, Remove, Insert };
    struct Step
    {
        Op op;
        qsizetype row; // the list's row for Keep and Insert
        bool packChanged = false; // a kept pack row that holds a changed bill
    };
    const auto changed = [&changedBillIds](const RowKey &key) {
        return key.kind == RowKey::Kind::Bill && changedBillIds.contains(key.id);
    };
    // Whether the group opened at `at` holds rows, all of them changed bills.
    const auto onlyChanged = [&changed](qsizetype at, qsizetype count, const auto &keyAt) {
        qsizetype next = at + 1;
        for (; next < count; ++next) {
            const RowKey key = keyAt(next);
            if (key.kind == RowKey::Kind::Group)
                break;
            if (!changed(key))
                return false;
        }
        return next > at + 1;
    };
    // Whether a pack bill (or the one record a pack of one shows) holds a changed bill.
    const auto packHolds = [&changedBillIds](const Bill &pack) {
        if (!pack.packBills)
            return changedBillIds.contains(pack.id);
        return std::any_of(pack.packBills->cbegin(), pack.packBills->cend(),
            [&changedBillIds](const Bill &member) { return changedBillIds.contains(member.id); });
    };
    const auto oldKey = [this](qsizetype row) { return keys_[size_t(row)]; };
    const auto newKey = [&list](qsizetype row) { return keyOf(list, row); };

    const qsizetype oldCount = qsizetype(keys_.size());
    const qsizetype newCount = list.rowCount();
    // An edited bill takes two steps, a removal of its old row and an insertion of its new one, so
    // there can be more steps than rows in the list; the extra 8 merely spares a reallocation in
    // small edits.
    std::vector<Step> steps;
    steps.reserve(size_t(newCount) + 8);
    // Holds row numbers of the new list. A header may be entered more than once; the list is only
    // searched, so that costs nothing but room.
    std::vector<qsizetype> dirtyHeaders; // kept headers whose group lost or gained a bill
    qsizetype header = -1; // the list's last header met, when kept
    qsizetype o = 0;
    qsizetype n = 0;
    // Each pass moves `o`, `n` or both forward, or leaves the method. Editing bill 2 in a group of
    // 1, 2, 3 gives Keep header, Keep 1, Remove, Insert, Keep 3, with the header dirty.
    while (o < oldCount || n < newCount) {
        // Changed bills are taken off both sides before anything is matched. Even an edited bill
        // that stayed in place must not be kept, as its key is the same while its content may
        // differ.
        if (o < oldCount && changed(keys_[size_t(o)])) {
            steps.push_back({ Op::Remove, -1 });
            if (header >= 0)
                dirtyHeaders.push_back(header);
            ++o;
            continue;
        }
        const RowKey next = n < newCount ? keyOf(list, n) : RowKey();
        if (n < newCount && changed(next)) {
            steps.push_back({ Op::Insert, n });
            if (header >= 0)
                dirtyHeaders.push_back(header);
            ++n;
            continue;
        }
        // When a group's sole bill is edited, its header goes as well: Remove, Remove on the old
        // side, then Insert, Insert on the new one. The second pass turns these four steps into
        // two rows changed in place.
        if (o < oldCount && keys_[size_t(o)].kind == RowKey::Kind::Group
            && onlyChanged(o, oldCount, oldKey)) {
            steps.push_back({ Op::Remove, -1 });
            ++o;
            continue;
        }
        if (n < newCount && next.kind == RowKey::Kind::Group && onlyChanged(n, newCount, newKey)) {
            steps.push_back({ Op::Insert, n });
            // With -1, the bills inserted under this header mark no kept header as dirty.
            header = -1; // a new header is worked out anyway
            ++n;
            continue;
        }
        // Both the pack as shown and the pack in the new list are asked: a bill that left the pack
        // is found only in the first, one that joined only in the second.
        if (o < oldCount && n < newCount && keys_[size_t(o)] == next) {
            const bool packChanged = next.kind == RowKey::Kind::Pack
                && (packHolds(rows_[size_t(o)]->content.bill) || packHolds(*list.billAt(n)));
            steps.push_back({ Op::Keep, n, packChanged });
            if (next.kind == RowKey::Kind::Group)
                header = n;
            if (packChanged && header >= 0)
                dirtyHeaders.push_back(header);
            ++o;
            ++n;
            continue;
        }
        // Reached when neither side can be explained by the changed ids. No row has been altered
        // so far, so the reset starts from a consistent model.
        setList(list);
        return;
    }

    // Apply: a run of removed and inserted rows changes as many rows in place as it can and
    // removes or inserts the rest; kept rows take their new group index, rounding and check
    // state, dirty headers their new figures, pack rows their new content.
    const auto rowFor = [&](qsizetype row) {
        return list.groupAt(row) ? headerRow(list, row) : listBillRow(list, row, rowOptions);
    };
    // The model row being worked on. Rows above it already equal the new list's rows, so at each
    // kept step `r` and the step's list row are the same number.
    int r = 0;
    int changedFrom = -1; // the open run of kept rows whose content changed
    // Gathers neighbouring changes into one signal: if rows 3, 4 and 5 differ and row 6 does not,
    // a single `dataChanged` for 3 to 5 goes out when row 6 is reached.
    const auto flushChanged = [&](int end) {
        if (changedFrom >= 0 && end > changedFrom)
            emit dataChanged(index(changedFrom), index(end - 1));
        changedFrom = -1;
    };
    for (size_t s = 0; s < steps.size();) {
        if (steps[s].op == Op::Keep) {
            const qsizetype row = steps[s].row;
            BillListRowData &shown = *rows_[size_t(r)];
            bool differs = false;
            switch (keys_[size_t(r)].kind) {
            case RowKey::Kind::Group:
                if (std::find(dirtyHeaders.cbegin(), dirtyHeaders.cend(), row)
                    != dirtyHeaders.cend()) {
                    BillListRowData fresh = headerRow(list, row);
                    // A dirty header is repainted only if its text came out different; moving a
                    // bill may leave the figures equal.
                    differs = fresh.title != shown.title || fresh.rightText != shown.rightText;
                    shown = std::move(fresh);
                } else {
                    // A group inserted or removed further up shifts the indexes of those below.
                    // The new index is stored without a signal, since `differs` stays false.
                    shown.groupIndex = list.rows()[size_t(row)].index;
                }
                break;
            case RowKey::Kind::Bill: {
                // Removing the last bill of a group, or adding one after it, changes which row is
                // last, so a bill that was not itself changed may need its corner redrawn.
                const bool last = list.billAt(row)->isLastInGroup;
                const bool checked = options_.isChecked && options_.isChecked(shown.content.bill);
                differs = last != shown.roundBottom || checked != shown.checked;
                shown.roundBottom = last;
                shown.checked = checked;
                break;
            }
            case RowKey::Kind::Pack:
                // A pack sums its records: built again when the changed bill was or is one.
                if (steps[s].packChanged) {
                    shown = listBillRow(list, row, rowOptions);
                    differs = true;
                }
                break;
            }
            if (differs && changedFrom < 0)
                changedFrom = r;
            else if (!differs)
                flushChanged(r);
            ++r;
            ++s;
            continue;
        }
        flushChanged(r);
        int removed = 0;
        std::vector<qsizetype> inserted;
        // Takes in the whole run up to the next kept row. How removals and insertions alternate
        // does not matter; `inserted` holds the new rows in the list's order.
        for (; s < steps.size() && steps[s].op != Op::Keep; ++s) {
            if (steps[s].op == Op::Remove)
                ++removed;
            else
                inserted.push_back(steps[s].row);
        }
        // With `r` at 4, three removals and one insertion change row 4 in place and remove rows 5
        // and 6. With the numbers swapped, row 4 is changed and rows 5 and 6 are inserted.
        const int replaced = qMin(removed, int(inserted.size()));
        for (int k = 0; k < replaced; ++k) {
            *rows_[size_t(r + k)] = rowFor(inserted[size_t(k)]);
            keys_[size_t(r + k)] = keyOf(list, inserted[size_t(k)]);
        }
        if (replaced > 0)
            emit dataChanged(index(r), index(r + replaced - 1));
        if (removed > replaced) {
            beginRemoveRows({}, r + replaced, r + removed - 1);
            rows_.erase(rows_.begin() + r + replaced, rows_.begin() + r + removed);
            keys_.erase(keys_.begin() + r + replaced, keys_.begin() + r + removed);
            endRemoveRows();
        } else if (int(inserted.size()) > replaced) {
            const int extra = int(inserted.size()) - replaced;
            // Built before the insertion is opened, because building a row may call the
            // `isChecked` callback, which should not run between `beginInsertRows` and
            // `endInsertRows`.
            std::vector<std::unique_ptr<BillListRowData>> fresh;
            std::vector<RowKey> freshKeys;
            for (int k = replaced; k < int(inserted.size()); ++k) {
                fresh.push_back(std::make_unique<BillListRowData>(rowFor(inserted[size_t(k)])));
                freshKeys.push_back(keyOf(list, inserted[size_t(k)]));
            }
            beginInsertRows({}, r + replaced, r + replaced + extra - 1);
            rows_.insert(rows_.begin() + r + replaced, std::make_move_iterator(fresh.begin()),
                std::make_move_iterator(fresh.end()));
            keys_.insert(keys_.begin() + r + replaced, freshKeys.cbegin(), freshKeys.cend());
            endInsertRows();
        }
        // Steps over the new rows in both cases: surplus old rows are gone by now, and surplus new
        // ones are in place.
        r += int(inserted.size());
    }
    // Sends the run of changed rows that reaches the end of the list, which no later step would
    // close.
    flushChanged(r);
}

void BillListModel::setBills(const QList<Bill> &bills)
{
    beginResetModel();
    // Also marks the rows as not coming from a list: `patchList` will then reset, and
    // `removeBillRow` is allowed.
    forgetList();
    rows_.clear();
    const BillRowOptions rowOptions = currentRowOptions();
    for (const Bill &bill : bills)
        rows_.push_back(std::make_unique<BillListRowData>(billRow(bill, rowOptions)));
    roundRun(rows_);
    endResetModel();
}

void BillListModel::setImportBills(const QList<ImportBill> &bills)
{
    beginResetModel();
    forgetList();
    rows_.clear();
    for (const ImportBill &bill : bills)
        rows_.push_back(std::make_unique<BillListRowData>(
            sideRow(BillListRowData::Kind::ImportBill, buildImportBillRowContent(bill))));
    roundRun(rows_);
    endResetModel();
}

void BillListModel::setInstallmentBills(const QList<Bill> &bills, qint64 nowSeconds)
{
    beginResetModel();
    forgetList();
    rows_.clear();
    for (qsizetype i = 0; i < bills.size(); ++i) {
        // A bill timed exactly at `nowSeconds` does not count as still to come. The position
        // handed on starts from 0.
        rows_.push_back(std::make_unique<BillListRowData>(sideRow(BillListRowData::Kind::PlanBill,
            buildInstallmentPlanRowContent(bills[i], int(i), bills[i].time > nowSeconds))));
    }
    roundRun(rows_);
    endResetModel();
}

void BillListModel::clear()
{
    beginResetModel();
    forgetList();
    rows_.clear();
    endResetModel();
}

void BillListModel::startPages(std::function<void()> requestMore, const QString &currency)
{
    beginResetModel();
    forgetList();
    rows_.clear();
    // One set of options for all pages to come, so a sign-out or a peak period between two pages
    // does not give the run two kinds of rows.
    listRowOptions_ = currentRowOptions();
    // Has to follow `forgetList`, which drops any paging. The fresh state is waiting with no page
    // to follow, so `canFetchMore` refuses until the caller has appended the first page.
    paging_.emplace();
    paging_->requestMore = std::move(requestMore);
    paging_->currency = currency;
    endResetModel();
}

void BillListModel::appendRows(std::vector<std::unique_ptr<BillListRowData>> fresh)
{
    // An empty insertion would hand Qt a last row before the first.
    if (fresh.empty())
        return;
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    rows_.insert(
        rows_.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
}

BillListModel::Paging *BillListModel::pageArrived(bool empty, const std::optional<Bill> &next)
{
    if (!paging_)
        return nullptr;
    paging_->waiting = false;
    // An empty page ends the paging even when `next` is given; otherwise the view could ask again
    // and again without a row being added.
    paging_->more = next.has_value() && !empty;
    return empty ? nullptr : &*paging_;
}

void BillListModel::appendPage(const QList<Bill> &bills, const std::optional<Bill> &next,
    const QHash<int, StatSet> &monthFigures, bool newestFirst)
{
    Paging *arrived = pageArrived(bills.isEmpty(), next);
    if (!arrived)
        return;
    Paging &paging = *arrived;

    // The page grouped on its own gives the rows, packs and group ends within it; what joins it
    // to the pages around it (an open month, the end of the last month) is set here.
    RangeBillListMonth page;
    page.currency = paging.currency;
    // This grouping knows nothing but the page's own bills, so its totals cover part of a month at
    // worst and are not used for the headers.
    page.refresh(bills, newestFirst);
    LocalDayCache days;
    const int nextMonth = next ? days.of(next->time).monthKey() : 0;
    std::vector<std::unique_ptr<BillListRowData>> fresh;
    fresh.reserve(size_t(page.rowCount()));
    for (qsizetype i = 0; i < page.rowCount(); ++i) {
        if (const AbsBillGroup *group = page.groupAt(i)) {
            const qint64 time = static_cast<const BillGroupMonth *>(group)->time;
            const int month = days.of(time).monthKey();
            // If the last page ended in month 202403 and this one begins in it, the header is
            // dropped. Only the first row can continue a month, and the starting value 0 equals no
            // real month.
            if (i == 0 && month == paging.lastMonth)
                continue; // the month the last page left open goes on
            BillGroupMonth header(time, group->currency);
            // Figures of the whole month from the caller; a month missing from the hash gets a
            // default `StatSet`.
            header.statSet = monthFigures.value(month);
            BillListRowData row = commonGroup(header.getTitle(), header.getTotal());
            // Counted only for headers really appended, so a month continued over two pages takes
            // one index.
            row.groupIndex = paging.groups++;
            fresh.push_back(std::make_unique<BillListRowData>(std::move(row)));
            continue;
        }
        fresh.push_back(std::make_unique<BillListRowData>(listBillRow(page, i, listRowOptions_)));
    }
    paging.lastBill = bills.last();
    paging.lastMonth = days.of(paging.lastBill->time).monthKey();
    // Replaces the page's own answer, which takes its last bill for the end of the month. With a
    // last bill in 202403, a next bill in 202403 leaves the bottom open, while one in 202402 or
    // none at all rounds it.
    if (!fresh.empty() && fresh.back()->kind != BillListRowData::Kind::Group)
        fresh.back()->roundBottom = !next || nextMonth != paging.lastMonth;

    appendRows(std::move(fresh));
}

void BillListModel::appendGroupedPage(const AbsRangeBillList &page, const std::optional<Bill> &next)
{
    Paging *arrived = pageArrived(page.bills().isEmpty(), next);
    if (!arrived)
        return;
    Paging &paging = *arrived;
    std::vector<std::unique_ptr<BillListRowData>> fresh;
    fresh.reserve(size_t(page.rowCount()));
    for (qsizetype i = 0; i < page.rowCount(); ++i) {
        if (page.groupAt(i)) {
            BillListRowData header = headerRow(page, i);
            // The page numbers its groups from 0. After a page of 3 groups, groups 0 and 1 of the
            // next become 3 and 4.
            header.groupIndex += paging.groups;
            fresh.push_back(std::make_unique<BillListRowData>(std::move(header)));
        } else {
            fresh.push_back(
                std::make_unique<BillListRowData>(listBillRow(page, i, listRowOptions_)));
        }
    }
    // Raised after the loop, since the loop uses the old count as its offset.
    paging.groups += qsizetype(page.groups().size());
    paging.lastBill = page.bills().last();

    appendRows(std::move(fresh));
}

void BillListModel::appendBills(const QList<Bill> &bills, const std::optional<Bill> &next)
{
    Paging *arrived = pageArrived(bills.isEmpty(), next);
    if (!arrived)
        return;
    Paging &paging = *arrived;
    std::vector<std::unique_ptr<BillListRowData>> fresh;
    fresh.reserve(size_t(bills.size()));
    for (const Bill &bill : bills)
        fresh.push_back(std::make_unique<BillListRowData>(billRow(bill, listRowOptions_)));
    // `fresh` has rows here, as `pageArrived` answers null for an empty page. The previous page's
    // last row needs no correction: it was left open because a bill followed it.
    fresh.front()->roundTop = rows_.empty();
    fresh.back()->roundBottom = !next;
    paging.lastBill = bills.last();

    appendRows(std::move(fresh));
}

// The paging state is not touched: `lastPagedBill` still names the last bill read, even if its row
// is the one removed, so the place to read on from is kept.
bool BillListModel::removeBillRow(qint64 billId)
{
    if (fromList_)
        return false;
    // `rowOfBill` also finds import and plan rows; the check of the kind below keeps those from
    // being removed.
    const int row = rowOfBill(billId);
    if (row < 0 || rows_[size_t(row)]->kind != BillListRowData::Kind::Bill)
        return false;
    // Worked out before the row goes, while `row` and the size still belong together.
    const bool wasLast = size_t(row) + 1 == rows_.size();
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    if (rows_.empty())
        return true;
    if (row == 0 && !rows_.front()->roundTop) {
        rows_.front()->roundTop = true;
        Q_EMIT dataChanged(index(0), index(0));
    }
    // A paged run whose next page has not come keeps its last row open at the bottom.
    const bool ends = !paging_ || !paging_->more;
    if (wasLast && ends && !rows_.back()->roundBottom) {
        rows_.back()->roundBottom = true;
        const int last = int(rows_.size()) - 1;
        Q_EMIT dataChanged(index(last), index(last));
    }
    return true;
}

const std::optional<Bill> &BillListModel::lastPagedBill() const
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::optional<Bill> none;
    return paging_ ? paging_->lastBill : none;
}

bool BillListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && paging_ && paging_->more && !paging_->waiting;
}

void BillListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before the callback, which may append the page before it returns and so clear the flag.
    // Set afterwards, it would stay true and no further page would be asked for.
    paging_->waiting = true;
    if (paging_->requestMore)
        paging_->requestMore();
}

// The row lives on the heap, so the pointer survives insertions and removals of other rows, but
// not a reset or the removal of this row; `patchList` may overwrite what it points to.
const BillListRowData *BillListModel::rowAt(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].get() : nullptr;
}

// Searches from the top and answers the first match. Headers have no bill, and rows built but
// still held back are not found. The order of the tests matters: `side` is null on headers and
// bill rows.
int BillListModel::rowOfBill(qint64 billId) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        const BillListRowData &row = *rows_[i];
        if ((row.kind == BillListRowData::Kind::Bill && row.content.bill.id == billId)
            || (row.kind != BillListRowData::Kind::Group && row.kind != BillListRowData::Kind::Bill
                && row.side->bill.id == billId))
            return int(i);
    }
    return -1;
}

bool BillListModel::toggleCheck(int row)
{
    if (!selectionMode() || row < 0 || size_t(row) >= rows_.size()
        || rows_[size_t(row)]->kind != BillListRowData::Kind::Bill)
        return false;
    // Copied: the callbacks may replace the rows or the options.
    const Bill bill = rows_[size_t(row)]->content.bill;
    if (options_.onPreCheckClicked) {
        const std::optional<bool> allowed = options_.onPreCheckClicked(bill);
        if (allowed.has_value() && !*allowed)
            return false;
    }
    // The callback may have moved or replaced the rows, so the old position is trusted only if it
    // still holds the same bill; otherwise the bill is looked up again, and the toggle is dropped
    // if it is gone.
    int at = row;
    if (size_t(at) >= rows_.size() || rows_[size_t(at)]->kind != BillListRowData::Kind::Bill
        || rows_[size_t(at)]->content.bill.id != bill.id)
        at = rowOfBill(bill.id);
    if (at < 0)
        return false;
    rows_[size_t(at)]->checked = !rows_[size_t(at)]->checked;
    const QModelIndex changed = index(at);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
    // Called through a copy, so the function is not destroyed while it runs if it sets new
    // options. The box is already changed and the view told by then.
    const auto onCheck = options_.onCheckClicked;
    onCheck(bill);
    return true;
}

int BillListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children. Rows of `setListInParts` still held back are not counted
    // until they are inserted.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant BillListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which `rowAt` answers null.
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
        // Import and plan rows, which `sideRow` builds with `side` filled in.
        default:
            return row->side->bill.id;
        }
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (row->kind) {
        case BillListRowData::Kind::Group:
            return row->title + QLatin1Char(' ') + row->rightText;
        case BillListRowData::Kind::Bill:
            return row->content.title + QLatin1Char(' ') + row->content.moneyText;
        default:
            return row->side->title + QLatin1Char(' ') + row->side->moneyText;
        }
    default:
        return {};
    }
}
