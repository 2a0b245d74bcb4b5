#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/stat_set.h"
#include "base/records/stat/category_stat.h"
#include "base/records/stat/tag_stat.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/ordered_map.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BillStatItem;

// One row of a range bill list: a group header, a bill of the list, or a pack bill (a run of
// reimbursement records of one pack and account shown as one row).
struct BillListRow
{
    enum class Kind : quint8 { Group, Bill, Pack };
    Kind kind;
    qint32 index; // into groups(), bills() or packs()
};

// What a row shows: a group header or a bill (a list bill or a pack bill); exactly one is set.
struct BillListItem
{
    const AbsBillGroup *group = nullptr;
    const Bill *bill = nullptr;
};

// The bills of a time range as the lists show them: sorted (newest first by default), cut into
// groups (a day, a month, a statement cycle, or one group), each opened by a header row, with
// the totals of every group and of the whole range, category statistics per bill type,
// optional tag statistics, the row of each group's first day and the collapse state of groups.
//
// One pass (`setup`, run by every change) rebuilds all derived data in time linear in the
// number of bills apart from the sort; the local day of each bill is converted once per day
// met. Rows refer to the list's own bills, so a bill is never copied into its row.
class AbsRangeBillList
{
public:
    virtual ~AbsRangeBillList();
    AbsRangeBillList(const AbsRangeBillList &) = delete;
    AbsRangeBillList &operator=(const AbsRangeBillList &) = delete;

    // Category and tag statistics per bill type, in the order first met.
    using CateStatMap = OrderedMap<int, OrderedMap<qint64, CategoryStat>>;
    using TagStatMap = OrderedMap<int, OrderedMap<QString, TagStat>>;

    // Set by the creator.
    std::optional<Asset> asset; // the account whose bills the list shows
    QString currency; // amounts are taken in it; null: the base currency
    // The user's base currency; null: the money settings' (read when the bills are grouped, so
    // only on the window's thread: a list grouped on another thread is given it).
    QString fixedBaseCurrency;
    bool collapsible = false;
    bool defaultCollapsed = false; // state of new groups after the first one of a pass
    bool loadTagStat = false;

    // Replaces the bills and regroups them in the given order (none counts as empty).
    void refresh(QList<Bill> bills, bool sortByTimeDesc = true);
    // Adds bills and regroups them newest first.
    void append(const QList<Bill> &bills);
    // Puts `bill` in the place of the list's bill with its id and regroups; false when none
    // is given or none has its id.
    bool update(const std::optional<Bill> &bill);
    // Removes the first bill with its id and regroups; whether one was removed.
    bool remove(const Bill &bill);
    // Clears the derived data; the bills and collapse states stay.
    void reset();

    bool isGroupCollapsed(const AbsBillGroup &group) const;
    // Collapses an open group or opens a collapsed one and regroups; only for collapsible lists.
    void toggleGroupCollapse(const AbsBillGroup &group);
    void resetGroupCollapsed() { collapseStates_.clear(); }
    // Collapsible groups, the first of a pass open and later new ones collapsed.
    void setCollapseParam();

    // The row of the header of the group whose first bill falls on the local day of `time`.
    std::optional<int> getGroupIndex(qint64 time) const;

    // Whether `bill` belongs to the group of `previous`, the bill before it in display order.
    bool isSameGroup(const Bill &bill, const Bill *previous);
    virtual std::unique_ptr<AbsBillGroup> buildNewGroup(const Bill &bill) = 0;

    // Derived data of the last pass.
    const QList<Bill> &bills() const { return bills_; }
    const std::vector<BillListRow> &rows() const { return rows_; }
    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    // The group of a header row, or null.
    const AbsBillGroup *groupAt(qsizetype row) const;
    // The bill or pack bill of a bill row, or null.
    const Bill *billAt(qsizetype row) const;
    BillListItem itemAt(qsizetype row) const { return { groupAt(row), billAt(row) }; }
    const std::vector<std::unique_ptr<AbsBillGroup>> &groups() const { return groups_; }
    const std::vector<Bill> &packs() const { return packs_; }
    const StatSet &totalStat() const { return totalStat_; }
    const CateStatMap &cateStats() const { return cateStats_; }
    const TagStatMap &tagStats() const { return tagStats_; }
    // Header rows under the yyyymmdd number of their first bill's local day.
    const OrderedMap<int, int> &dayRowIndex() const { return dayRowIndex_; }
    const OrderedMap<QString, bool> &collapseStates() const { return collapseStates_; }
    bool sortByTimeDesc() const { return sortByTimeDesc_; }

    // The list's currency when it has an account: the account's, else the base currency.
    static QString currencyOf(const std::optional<Asset> &asset);
    // The totals a list of `bills` for `account` would hold (`totalStat`), in one pass without
    // sorting or grouping: for views that need an account's figures but show no grouped list.
    static StatSet totalFigures(const QList<Bill> &bills, const std::optional<Asset> &account);
    // Adds the figures of `bill` to `set` as a list for the account `accountId` (-1: none)
    // adds them to its group and total figures, amounts in `listCurrency`: for figures worked
    // out over bills the list does not hold (a list read page by page). Reads no setting, so it
    // may run on any thread.
    static void addBillFigures(StatSet &set, const Bill &bill, qint64 accountId,
        const QString &listCurrency, const QString &baseCurrency);

protected:
    AbsRangeBillList() = default;
    explicit AbsRangeBillList(std::optional<Asset> account);

    // The grouping rule, given the local days of both bills.
    virtual bool sameGroup(
        const Bill &bill, const LocalDay &day, const Bill &previous, const LocalDay &previousDay)
        = 0;
    // Called at every reset (the start of every pass).
    virtual void onReset() { }

    LocalDayCache &dayCache() { return dayCache_; }

private:
    void setup();
    static void addFigures(StatSet &set, const Bill &bill, const StatSet &item, qint64 accountId,
        const QString &listCurrency, const QString &baseCurrency);
    void addCategoryStat(const Bill &bill, double value);

    QList<Bill> bills_;
    std::vector<BillListRow> rows_;
    std::vector<std::unique_ptr<AbsBillGroup>> groups_;
    std::vector<Bill> packs_;
    StatSet totalStat_;
    CateStatMap cateStats_;
    TagStatMap tagStats_;
    OrderedMap<int, int> dayRowIndex_;
    OrderedMap<QString, bool> collapseStates_;
    bool sortByTimeDesc_ = true;
    LocalDayCache dayCache_;
};
