/*
 * Marks rows of a home list already in memory as synchronised, once the table confirms them.
 * settle marks at once and, while loads run, also keeps the ids; the end of the last load marks
 * again, as a load may have published rows read earlier. Calls to loadStarted and loadEnded must
 * pair up, since they share one counter.
 */
#include "base/home/settled_marks.h"

#include "base/database/bill_sync_dao.h"
#include "base/database/db_error.h"
#include "base/records/bill_list/abs_range_bill_list.h"

#include <QDebug>
#include <QSet>

#include <utility>

SettledMarks::SettledMarks(StateHolder<HomePageDataList> &list, Database *db)
    : list_(list)
    , db_(db)
{ }

void SettledMarks::loadEnded()
{
    // With two loads running, the first end leaves the counter at 1 and the ids wait for the
    // second.
    if (--loads_ == 0 && !pending_.isEmpty())
        mark(std::exchange(pending_, {}));
}

void SettledMarks::settle(const QList<qint64> &ids)
{
    mark(ids);
    if (loads_ > 0)
        pending_ += ids;
}

void SettledMarks::mark(const QList<qint64> &ids)
{
    const AbsRangeBillList *range = list_.get().rangeList();
    if (!range || ids.isEmpty())
        return;
    // Only the listed bills that show as waiting are asked about.
    const QSet<qint64> settled(ids.cbegin(), ids.cend());
    QList<qint64> waiting;
    for (const Bill &bill : range->bills()) {
        if (bill.status != Bill::kStatusSynced && settled.contains(bill.id))
            waiting.append(bill.id);
    }
    if (waiting.isEmpty())
        return;
    QList<qint64> synced;
    try {
        synced = BillSyncDao(db_).syncedAmong(waiting);
    } catch (const DbError &e) {
        // The marks stay off: the next load shows the rows as stored.
        qWarning() << "=====SettledMarks: sync marks not read:" << e.what();
        return;
    }
    list_.updateIf([&synced](HomePageDataList &list) { return list.markSynced(synced); });
}
