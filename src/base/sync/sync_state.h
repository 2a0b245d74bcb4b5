#pragma once

#include "base/utils/state_holder.h"

// What the synchroniser publishes: whether a run is in progress and how many records the running
// bill pull has brought so far (0 outside a pull). A new value is set at each change.
struct SyncState
{
    bool syncing = false;
    int count = 0;

    bool operator==(const SyncState &) const = default;
};

// The holder of the synchroniser's state (`syncStateProvider`): the sync entry shows the count,
// an activity indicator shows while `syncing`, the reset dialog stays closed during a run.
StateHolder<SyncState> &syncStateProvider();

// Sets the holder to `syncing` with a count of 0.
void refreshSyncStatus(bool syncing);
