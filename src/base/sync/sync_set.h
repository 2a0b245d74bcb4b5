#pragma once

#include "base/records/bill.h"

#include <QList>

// The bills of one push pass, in the order the database gave them (newest first): the changed
// ones (status 2) and the deleted ones (status 0).
struct SyncSet
{
    QList<Bill> changed;
    QList<Bill> deleted;

    bool isEmpty() const { return changed.isEmpty() && deleted.isEmpty(); }
    int size() const { return int(changed.size() + deleted.size()); }
};
