#pragma once

#include "base/database/account_runs_dao.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/ordered_map.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What an account's detail list shows: a header for every group of the account's bills, with
// the figures read without the bills (AccountRunsDao), and the bills of the open groups, read
// when a group opens. Groups, their order and figures, the bills in a group and the collapse
// rule (the first group of a pass open, later new ones collapsed, states kept by key) are those
// of a range list of the account's kind holding every bill; only the bills of closed groups
// are not held, and of a long open group only its newest bills until more are wanted (a screen
// and more at a time, as the rows shown come near the end of those held).
class AssetDetailList
{
public:
    // One group: its run of bills, its header and, once read, its bills.
    struct Part
    {
        AccountBillRun run;
        std::unique_ptr<AbsBillGroup> group; // its statSet holds the run's figures
        std::unique_ptr<AbsRangeBillList> bills; // the bills of the run's span; null: not read
        // Which group of `bills` is this one: several runs share a span only when they are
        // bills at time 0 that the list never groups.
        int ordinal = 0;
        // Only the newest bills of the run are held: `last` is the oldest of them, where the
        // next read goes on from; `moreWanted` once the rows shown come near it.
        bool more = false;
        std::optional<Bill> last;
        bool moreWanted = false;
        qsizetype lastRow = -1; // the part's last row in the list
    };

    // Bills read for a part: from its start, or on from its `last` (`after`, by id); `more`
    // when older bills of the run follow them.
    struct BillsRead
    {
        QList<Bill> bills;
        bool more = false;
        std::optional<qint64> after;
    };

    // The runs of the groups as `rule` groups them, each with its header (made by `rule`) and
    // its collapse key.
    struct Layout
    {
        QList<AccountBillRun> runs;
        std::vector<std::unique_ptr<AbsBillGroup>> groups;
    };
    static Layout layoutOf(QList<AccountBillRun> runs, AbsRangeBillList &rule);

    // Which groups of `keys` (newest first) are open under `states` (collapsed by key) as the
    // list opens them: a key without a state is open when it is the first such key, collapsed
    // after. `states` takes the new keys. `created`, where given, goes on from an earlier call
    // of the same pass: whether a state was made before (then every new key is collapsed), and
    // after the call whether one was made by then.
    static std::vector<bool> openGroups(const std::vector<QString> &keys,
        OrderedMap<QString, bool> &states, bool *created = nullptr);

    // `keepEveryBill`: every group's bills are read and kept, open or not (a debt's page shows
    // figures of all its bills).
    explicit AssetDetailList(bool keepEveryBill = false)
        : keepEveryBill_(keepEveryBill)
    { }

    bool keepsEveryBill() const { return keepEveryBill_; }

    // Takes a new layout and the bills read for it (by part; none: not read), each as a list
    // made by `makeList` and refreshed with them; lays the rows out.
    void set(Layout layout, std::vector<std::optional<BillsRead>> bills,
        const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList);
    // Takes the whole layout of a list that holds its newest groups only (the first screen of a
    // long account, read first): the groups after those held are added, collapsed as the pass
    // that laid out the first ones would have them, and the groups held keep their bills. False,
    // with nothing changed, when the groups held are not the first of `whole` (the bills
    // changed between the two reads).
    bool extend(Layout whole);
    // Takes the bills read for part `part`: its first ones, or the next ones after its `last`;
    // ignored when the part is gone, has other bounds, or holds other bills than the read went
    // on from. Whether they were taken.
    bool setBills(qsizetype part, const AccountBillRun &run, BillsRead bills,
        const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList);
    // Whether the bills of `run` may be held a part at a time: not for a list that keeps every
    // bill, nor for the bills at time 0 or before (read whole, as their runs may share a span).
    static bool readsInParts(const AccountBillRun &run, bool keepEveryBill)
    {
        return !keepEveryBill && run.oldest > 0;
    }

    bool isGroupCollapsed(const AbsBillGroup &group) const;
    // Collapses an open group (its bills are let go) or opens a collapsed one; whether it is
    // open now.
    bool toggle(const AbsBillGroup &group);
    // The parts whose bills are wanted and not held: the open ones (every one when it keeps
    // every bill), and the open ones holding their newest bills only whose next bills are
    // wanted.
    std::vector<qsizetype> partsToRead() const;
    // The rows up to `row` are about to be shown: the next bills of every open part that holds
    // only its newest ones and whose last row is at or before `row` are wanted. Whether any
    // were not wanted before.
    bool wantRowsUntil(qsizetype row);
    // Whether the bill row `row` draws the end of its group: the last bill of a group whose
    // bills are all held.
    bool endsGroup(qsizetype row) const;
    const OrderedMap<QString, bool> &collapseStates() const { return states_; }

    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    // The group of a header row, or null.
    const AbsBillGroup *groupAt(qsizetype row) const;
    // The bill or pack bill of a bill row, or null.
    const Bill *billAt(qsizetype row) const;
    const std::vector<Part> &parts() const { return parts_; }
    // Every bill held, newest first.
    QList<Bill> bills() const;

private:
    struct Row
    {
        qint32 part;
        qint32 row; // the row in the part's bills; -1: the header
    };
    void layOut();
    // Adds a part for `run` with its header after those held; its collapse key to `keys`.
    void appendPart(
        const AccountBillRun &run, std::unique_ptr<AbsBillGroup> group, std::vector<QString> &keys);
    void adoptBills(Part &part, BillsRead bills,
        const std::function<std::unique_ptr<AbsRangeBillList>()> &makeList);

    bool keepEveryBill_;
    std::vector<Part> parts_;
    std::vector<Row> rows_;
    OrderedMap<QString, bool> states_;
    bool passCreated_ = false; // the last layout made the state of a new key
};
