#include "base/sync/push_verdicts.h"

#include "base/database/bill_sync_dao.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/transaction.h"
#include "base/network/parser/sync_result_parser.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <optional>
#include <string>

AppliedVerdicts applyPushVerdicts(Database *db, const SyncSet &sent, const SyncDataSet &verdicts)
{
    BillSyncDao dao(db);
    QHash<qint64, const Bill *> changed;
    for (const Bill &bill : sent.changed)
        changed.insert(bill.id, &bill);
    QSet<qint64> deleted;
    for (const Bill &bill : sent.deleted)
        deleted.insert(bill.id);

    AppliedVerdicts applied;
    // Whether the row of a sent changed bill is still exactly what was sent: its stamp now, read
    // once for the whole pass, against the stamp taken with the pass (the stamp holds the status,
    // so an equal stamp is a row still waiting with status 2). A pass loaded without stamps
    // compares the bills themselves.
    std::optional<QHash<qint64, std::string>> stampsNow;
    const auto unchanged = [&](qint64 id) {
        const auto sentStamp = sent.stamps.constFind(id);
        if (sentStamp == sent.stamps.cend()) {
            const std::optional<Bill> now = dao.findById(id);
            return now && now->status == Bill::kStatusChanged
                && now->toDbJson() == changed.value(id)->toDbJson();
        }
        if (!stampsNow)
            stampsNow = dao.rowStamps(QList<qint64>(sent.stamps.keyBegin(), sent.stamps.keyEnd()));
        const auto now = stampsNow->constFind(id);
        return now != stampsNow->cend() && *now == *sentStamp;
    };

    BillSyncDao::PushVerdicts kept;
    kept.pusher = sent.userId;
    kept.newIds = QList<qint64>();
    kept.updateIds = QList<qint64>();
    kept.confIds = QList<qint64>();
    kept.delIds = QList<qint64>();
    QList<qint64> goneHere;

    // A mark lost in a power cut only sends its bill again: the commit need not wait for the
    // disk. A bill not confirmed is never marked, so nothing here can lose a change.
    const RedoableWriteSettings settings(dao.database());
    Transaction tx(dao.database());
    const auto takeSynced = [&](const std::optional<QList<qint64>> &ids, QList<qint64> &into) {
        if (!ids)
            return;
        for (qint64 id : *ids) {
            if (!changed.contains(id)) {
                qDebug() << "push verdict for a bill the pass did not carry:" << id;
                continue;
            }
            if (unchanged(id)) {
                into.append(id);
                applied.syncedIds.append(id);
                ++applied.synced;
                if (changed.value(id)->userid.isEmpty() && !sent.userId.isEmpty())
                    ++applied.adopted;
            } else {
                ++applied.keptBack;
            }
        }
    };
    takeSynced(verdicts.newIds, *kept.newIds);
    takeSynced(verdicts.updateIds, *kept.updateIds);
    if (verdicts.confIds) {
        for (qint64 id : *verdicts.confIds) {
            const bool sentChanged = changed.contains(id);
            if (!sentChanged && !deleted.contains(id))
                continue;
            const std::optional<Bill> now = dao.findById(id);
            if (!now)
                continue;
            // The service holds another bill under this id, so this one never reached it: a
            // bill deleted here (sent as a deletion, or deleted while the pass travelled) has
            // nothing left to send and its row goes; a deletion whose row is no longer deleted
            // is left for the next pass.
            if (now->status == Bill::kStatusDeleted)
                goneHere.append(id);
            else if (sentChanged)
                kept.confIds->append(id);
        }
    }
    if (verdicts.delIds) {
        for (qint64 id : *verdicts.delIds) {
            if (changed.contains(id) || deleted.contains(id))
                kept.delIds->append(id);
        }
    }
    kept.delIds->append(goneHere);
    applied.removed = int(kept.delIds->size());
    applied.moved = dao.saveSyncResultV1(kept);
    // The service holds these bills as sent from here, or they are gone: what an earlier pull
    // kept of them unread is older and must not replace them when it reads one day.
    PullKeptBillDao(&dao.database())
        .forget(sent.userId, *kept.newIds + *kept.updateIds + *kept.delIds);
    tx.commit();
    return applied;
}
