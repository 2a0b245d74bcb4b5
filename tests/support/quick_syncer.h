#pragma once

#include "base/book/user_session.h"
#include "base/sync/data_syncer_v2.h"

#include <memory>

class Database;

// The pull's options of a test: the pages follow one another without the pause between them.
inline DataSyncPullImpl::Options quickPulls()
{
    DataSyncPullImpl::Options options;
    options.pauseMinMs = 0;
    options.pauseSpreadMs = 0;
    return options;
}

// A synchroniser of the application's session over `db` with quickPulls, outside peak periods
// whatever the hour (so its throttle does not follow the clock).
inline std::unique_ptr<DataSyncerV2> quickSyncer(Database *db)
{
    auto syncer = std::make_unique<DataSyncerV2>(UserSession::app(), db, quickPulls());
    syncer->setPeakPeriodTest([] { return false; });
    return syncer;
}
