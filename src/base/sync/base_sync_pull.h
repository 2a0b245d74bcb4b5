#pragma once

#include "base/sync/sync_worker.h"

#include <QCoro/QCoroTask>

struct PullResult;

// The base of the bill and tag pullers: one run at a time, stopped between requests.
class BaseSyncPull : public SyncWorker
{
public:
    // Runs one pull. Never throws for a failed pull; a second start while a run is in progress,
    // or with nobody signed in, gives (0, false) at once.
    virtual QCoro::Task<PullResult> start() = 0;
};
