/*
 * Keeps an account's bill groups as parts and flattens them into rows of headers and bills. A
 * layout comes in through set() or extend(), partsToRead() names the parts whose bills are
 * missing, and setBills() takes the answers. Collapse states are stored by key apart from the
 * parts, so they outlive a reload. Rows hold only indexes into the parts, so a change to parts,
 * bills or states has to end in layOut().
 */
#include "base/asset/asset_detail_list.h"

AssetDetailList::Layout AssetDetailList::layoutOf(
    QList<AccountBillRun> runs, AbsRangeBillList &rule)
{
    Layout layout;
    layout.groups.reserve(size_t(runs.size()));
    for (const AccountBillRun &run : std::as_const(runs)) {
        // A group is made from the bill that opens it: only its time matters to the header.
        Bill first;
        first.time = run.newest;
        std::unique_ptr<AbsBillGroup> group = rule.buildNewGroup(first);
        group->statSet = run.figures;
        group->getCollapseKey(); // made here, where the read runs, and kept
        layout.groups.push_back(std::move(group));
    }
    layout.runs = std::move(runs);
    return layout;
}

std::vector<bool> AssetDetailList::openGroups(
    const std::vector<QString> &keys, OrderedMap<QString, bool> &states, bool *created)
{
    std::vector<bool> open;
    open.reserve(keys.size());
    bool stateCreated = created && *created;
    for (const QString &key : keys) {
        // Only a key without a state changes the pass: with A stored as open, new keys B and C
        // give B open and C collapsed, since A's known state does not count as the first new one.
        if (!states.contains(key)) {
            states.insert(key, stateCreated);
            stateCreated = true;
        }
        open.push_back(!states.value(key, false));
    }
    if (created)
        *created = stateCreated;
    return open;
}

void AssetDetailList::set(Layout layout, std::vector<std::optional<BillsRead>> bills,
    const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList)
{
    parts_.clear();
    parts_.reserve(layout.groups.size());
    std::vector<QString> keys;
    keys.reserve(layout.groups.size());
    for (qsizetype i = 0; i < layout.runs.size(); ++i)
        appendPart(layout.runs[i], std::move(layout.groups[size_t(i)]), keys);
    // A new layout starts a new pass; extend() leaves this flag alone so that older groups
    // continue the same pass.
    passCreated_ = false;
    openGroups(keys, states_, &passCreated_);
    for (size_t i = 0; i < parts_.size() && i < bills.size(); ++i) {
        if (bills[i])
            adoptBills(parts_[i], std::move(*bills[i]), makeList);
    }
    layOut();
}

bool AssetDetailList::extend(Layout whole)
{
    if (size_t(whole.runs.size()) < parts_.size())
        return false;
    // Compared in full before anything is moved out of `whole`, so a mismatch leaves this list as
    // it was.
    for (size_t i = 0; i < parts_.size(); ++i) {
        const AccountBillRun &held = parts_[i].run;
        const AccountBillRun &read = whole.runs[qsizetype(i)];
        if (held.newest != read.newest || held.oldest != read.oldest || held.count != read.count
            || parts_[i].group->getCollapseKey() != whole.groups[i]->getCollapseKey())
            return false;
    }
    std::vector<QString> keys;
    keys.reserve(whole.groups.size() - parts_.size());
    for (qsizetype i = qsizetype(parts_.size()); i < whole.runs.size(); ++i)
        appendPart(whole.runs[i], std::move(whole.groups[size_t(i)]), keys);
    openGroups(keys, states_, &passCreated_);
    layOut();
    return true;
}

void AssetDetailList::appendPart(
    const AccountBillRun &run, std::unique_ptr<AbsBillGroup> group, std::vector<QString> &keys)
{
    Part part;
    part.run = run;
    part.group = std::move(group);
    if (!parts_.empty()) {
        const AccountBillRun &before = parts_.back().run;
        // Neighbours with equal bounds are numbered 0, 1, 2, which tells layOut() which group of
        // the shared span belongs to each part.
        if (before.newest == run.newest && before.oldest == run.oldest)
            part.ordinal = parts_.back().ordinal + 1;
    }
    keys.push_back(part.group->getCollapseKey());
    parts_.push_back(std::move(part));
}

bool AssetDetailList::setBills(qsizetype part, const AccountBillRun &run, BillsRead bills,
    const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList)
{
    if (part < 0 || size_t(part) >= parts_.size())
        return false;
    Part &p = parts_[size_t(part)];
    // The index may mean another group after a new layout, so the bounds must match too.
    if (p.run.newest != run.newest || p.run.oldest != run.oldest)
        return false;
    // Read on from the bill the part holds last, or from the start into a part holding none.
    const bool goesOn = p.bills && p.more && p.last && bills.after == p.last->id;
    // A first read is refused once bills are held, and a repeated one as well: after a read on
    // from id 7 moved `last` to id 3, a second answer for 7 no longer fits.
    if (!goesOn && (p.bills || bills.after))
        return false;
    adoptBills(p, std::move(bills), makeList);
    layOut();
    return true;
}

void AssetDetailList::adoptBills(
    Part &part, BillsRead read, const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList)
{
    const bool goesOn = read.after && part.bills;
    if (!goesOn)
        part.last.reset();
    // Taken before the bills are moved into the list below. An empty further read keeps the
    // earlier `last`.
    if (!read.bills.isEmpty())
        part.last = read.bills.constLast();
    // Without a last bill there is no place to read on from, so `more` cannot stay set.
    part.more = read.more && part.last;
    part.moreWanted = false;
    if (goesOn) {
        part.bills->append(read.bills);
        return;
    }
    part.bills = makeList();
    part.bills->refresh(std::move(read.bills));
}

bool AssetDetailList::isGroupCollapsed(const AbsBillGroup &group) const
{
    return states_.value(group.getCollapseKey(), false);
}

bool AssetDetailList::toggle(const AbsBillGroup &group)
{
    const QString key = group.getCollapseKey();
    const bool open = states_.value(key, false); // collapsed now: opens
    states_.insert(key, !open);
    if (!open && !keepEveryBill_) {
        // Parts can share a key and then fold together, so the search does not stop at the first
        // match.
        for (Part &part : parts_) {
            if (part.group->getCollapseKey() == key) {
                part.bills.reset();
                part.more = false;
                part.last.reset();
                part.moreWanted = false;
            }
        }
    }
    // Rows left from before would point into bills just released, which billAt() would
    // dereference.
    layOut();
    return open;
}

std::vector<qsizetype> AssetDetailList::partsToRead() const
{
    std::vector<qsizetype> wanted;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part &part = parts_[i];
        if (!keepEveryBill_ && isGroupCollapsed(*part.group))
            continue;
        if (!part.bills || (part.more && part.moreWanted))
            wanted.push_back(qsizetype(i));
    }
    return wanted;
}

bool AssetDetailList::wantRowsUntil(qsizetype row)
{
    bool wanted = false;
    for (Part &part : parts_) {
        if (part.lastRow > row)
            break; // the parts come in the order of their rows
        // A part already marked is passed over, so repeated calls while scrolling report nothing
        // new until its next bills have been adopted.
        if (part.bills && part.more && !part.moreWanted && !isGroupCollapsed(*part.group)) {
            part.moreWanted = true;
            wanted = true;
        }
    }
    return wanted;
}

bool AssetDetailList::endsGroup(qsizetype row) const
{
    const Bill *bill = billAt(row);
    // The flag alone is not enough: with older bills still unread, the last bill held is not the
    // group's end.
    return bill && bill->isLastInGroup && !parts_[size_t(rows_.at(size_t(row)).part)].more;
}

void AssetDetailList::layOut()
{
    rows_.clear();
    for (size_t p = 0; p < parts_.size(); ++p) {
        Part &part = parts_[p];
        rows_.push_back({ qint32(p), -1 });
        // Stands for a part without bill rows; an open part with bills gets its final value after
        // the loop.
        part.lastRow = qsizetype(rows_.size()) - 1;
        if (!part.bills || isGroupCollapsed(*part.group))
            continue;
        // The rows of the part's own group in the list of its span.
        const AbsRangeBillList &list = *part.bills;
        int headers = 0;
        for (qsizetype row = 0; row < list.rowCount(); ++row) {
            if (list.groupAt(row)) {
                ++headers;
                // For ordinal 1 and list rows header, bill, header, bill, header, only row 3 is
                // taken: the first bill has one header before it, and the third header ends the
                // search.
                if (headers > part.ordinal + 1)
                    break;
                continue;
            }
            if (headers == part.ordinal + 1)
                rows_.push_back({ qint32(p), qint32(row) });
        }
        part.lastRow = qsizetype(rows_.size()) - 1;
    }
}

const AbsBillGroup *AssetDetailList::groupAt(qsizetype row) const
{
    const Row &r = rows_.at(size_t(row));
    return r.row < 0 ? parts_[size_t(r.part)].group.get() : nullptr;
}

const Bill *AssetDetailList::billAt(qsizetype row) const
{
    const Row &r = rows_.at(size_t(row));
    // Bill rows exist only for parts holding bills, so the list is not null here.
    return r.row < 0 ? nullptr : parts_[size_t(r.part)].bills->billAt(r.row);
}

QList<Bill> AssetDetailList::bills() const
{
    QList<Bill> all;
    for (const Part &part : parts_) {
        if (part.bills && part.ordinal == 0) // the later runs of a span hold the same bills
            all.append(part.bills->bills());
    }
    return all;
}
