#pragma once

#include "base/records/bill.h"

#include <QHash>
#include <QList>

#include <string>

// The bills of one push pass, in the order the database gave them (newest first): the changed
// ones (status 2) and the deleted ones (status 0).
struct SyncSet
{
    QList<Bill> changed;
    QList<Bill> deleted;
    // The rows of the changed bills as they were loaded (BillSyncDao::rowStamps), by id: a
    // verdict applies only while the row still has this stamp.
    QHash<qint64, std::string> stamps;
    // The user whose pass it is (the push also sends the bills saved while nobody was signed in,
    // which become his once synchronised).
    QString userId = QString();

    bool isEmpty() const { return changed.isEmpty() && deleted.isEmpty(); }
    int size() const { return int(changed.size() + deleted.size()); }
};
