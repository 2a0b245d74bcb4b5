#pragma once

#include "base/sync/sync_set.h"

#include <QList>
#include <QtGlobal>

#include <utility>

class Database;
class SyncDataSet;

// What applying the server's verdicts on one pass did.
struct AppliedVerdicts
{
    int synced = 0; // marked synchronised
    QList<qint64> syncedIds; // the bills marked synchronised
    int adopted = 0; // of those, bills saved while nobody was signed in: now the pass's user's
    int removed = 0; // rows deleted
    QList<std::pair<qint64, qint64>> moved; // conflicting bills: (old id, new id)
    int keptBack = 0; // verdicts not applied: the bill changed here while the pass travelled
};

// Applies the verdicts on the pass `sent` in one transaction, only to what the pass carried and
// only where the local row is still what was sent:
// - a new or updated bill becomes synchronised only when its row is unchanged since the pass was
//   loaded (a bill saved while nobody was signed in then belongs to the pass's user); a bill edited
//   or deleted while the request travelled keeps its status and goes with the next pass (marking it
//   would lose that edit, or bring a deleted bill back);
// - a conflicting bill moves to a new id with its refund and reimbursement links, unless it was
//   deleted meanwhile: then it never reached the server and its row simply goes; so does the row
//   of a conflicting deletion (the service holds another bill under that id);
// - a bill the server deleted (a deletion sent, or a change of a bill deleted there) goes;
// - what the user's pulls kept unread of the bills synchronised or removed is forgotten.
// Ids the pass did not carry are ignored. A database failure throws and changes nothing.
AppliedVerdicts applyPushVerdicts(Database *db, const SyncSet &sent, const SyncDataSet &verdicts);
