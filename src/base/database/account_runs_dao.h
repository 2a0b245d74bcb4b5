#pragma once

#include "base/records/bill_list/stat_set.h"

#include <QList>
#include <QString>

#include <functional>

class AbsRangeBillList;
class Database;

// A run of an account's bills, newest first, that the account's range list puts in one group.
struct AccountBillRun
{
    qint64 newest = 0; // the time of its newest bill (the bill that opens the group)
    qint64 oldest = 0; // the time of its oldest bill
    qint64 count = 0; // its bills
    StatSet figures; // the group's figures as the list adds them up
};

// The groups of an account's bills with their figures, without the bills: what a list of every
// bill of the account would show in its group headers. Bills whose figures follow from type,
// amount, flags, fee and images are summed by local day; the others are read whole and added as
// the list adds them. The day sums are then joined into runs by the list's own grouping rule,
// so the runs are the list's groups.
//
// The day sums come from the sums the database keeps as bills are written (AccountDaySums)
// when they are current and the whole account is asked for; otherwise from a walk over a few
// columns of each of the account's bills.
class AccountRunsDao
{
public:
    explicit AccountRunsDao(Database &db)
        : db_(db)
    { }

    // The runs of the user's bills that move money on `rule`'s account (the bills
    // BillDao::listByAsset reads, between the same bounds: a start below 0 and an end of 0 or
    // less leave that side open), grouped as `rule` groups neighbouring bills
    // (AbsRangeBillList::isSameGroup), newest run first. The figures are those `rule` would
    // add up: for its account, in its currency (null: `baseCurrency`). `rule` must have an
    // account; it is used for its grouping only and may be a list of its own for this call.
    //
    // With `exactSpans` false a run's newest and oldest are a time of the local day of its
    // newest and oldest bill, for a caller that needs no more than the day (the asset line's
    // months): no time a deletion took from the day sums is looked up in the bills.
    QList<AccountBillRun> runs(const QString &userId, AbsRangeBillList &rule,
        const QString &baseCurrency, qint64 start = -1, qint64 end = 0, bool exactSpans = true);
    // The newest `count` runs of the account's every bill (`runs` with open bounds), read no
    // further than they reach: the first screen of a long account's list without the sums of
    // its older years. `more` tells whether older runs follow them.
    QList<AccountBillRun> newestRuns(const QString &userId, AbsRangeBillList &rule,
        const QString &baseCurrency, int count, bool &more);

private:
    struct Entry;
    struct Days;
    // `runs`, stopping once `maxRuns` runs (0: no limit) are whole; `stopped` when it did.
    QList<AccountBillRun> readRuns(const QString &userId, AbsRangeBillList &rule,
        const QString &baseCurrency, qint64 start, qint64 end, bool exactSpans, int maxRuns,
        bool &stopped);
    // The units of the bills read whole beside the day sums.
    void readRest(const QString &userId, qint64 accountId, Days &days);
    // Hands the units of the day sums to `visit`, newest first, with those of `days` (the bills
    // read whole) in their places, until `visit` returns false.
    void readSums(const QString &userId, qint64 accountId, Days &days,
        const std::function<bool(const Entry &)> &visit);
    void walkBills(const QString &userId, qint64 accountId, qint64 start, qint64 end, Days &days);
    // The newest (or oldest) time of the account's summed bills of `day`, looked up in the bills
    // of that day where a deletion took it from its row.
    qint64 sumsDayTime(const QString &userId, qint64 accountId, int day, bool newest);

    Database &db_;
};
