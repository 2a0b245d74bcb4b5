#include "base/sync/sync_state.h"

StateHolder<SyncState> &syncStateProvider()
{
    // Lives for the whole run (views watch it until the end).
    static StateHolder<SyncState> *const holder = new StateHolder<SyncState>();
    return *holder;
}

void refreshSyncStatus(bool syncing)
{
    syncStateProvider().set(SyncState { syncing, 0 });
}
