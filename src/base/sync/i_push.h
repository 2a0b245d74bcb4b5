#pragma once

#include "base/sync/sync_worker.h"

#include <QCoro/QCoroTask>

// The bill pusher as the synchroniser sees it.
class IPush : public SyncWorker
{
public:
    // Runs one push and gives the number of bills sent in the passes that succeeded (never
    // negative; 0 when a push is already in progress or nobody is signed in). Never throws for a
    // failed push. `fromUser` tells a push after a local change from the end of a full run; it
    // changes nothing in what is sent.
    virtual QCoro::Task<int> start(bool fromUser) = 0;
};
