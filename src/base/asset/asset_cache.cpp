/*
 * Holds accounts in memory while a routine changes their balances, then writes them and queues
 * their events. Reads go through one map that also remembers missing rows, while a separate list
 * records which accounts were touched for writing. Callers change balances first, then store, and
 * pass the stored copies on to be announced.
 */
#include "base/asset/asset_cache.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/utils/decimal.h"

#include <QVariant>

#include <string>

AssetCache::AssetCache(Database *db)
    : dao_(db)
{ }

std::optional<Asset> &AssetCache::load(qint64 id)
{
    // Map elements keep their address when more accounts are loaded, so a pointer handed out
    // earlier stays valid for the cache's lifetime.
    auto it = accounts_.find(id);
    if (it == accounts_.end())
        it = accounts_.emplace(id, dao_.findById(id)).first;
    return it->second;
}

const Asset *AssetCache::peek(qint64 id)
{
    if (id < 1)
        return nullptr;
    const std::optional<Asset> &asset = load(id);
    return asset ? &*asset : nullptr;
}

Asset *AssetCache::get(qint64 id)
{
    if (id < 1)
        return nullptr;
    std::optional<Asset> &asset = load(id);
    if (!asset)
        return nullptr;
    // Only ids with a row get this far; `store()` relies on that when it dereferences each entry.
    if (!order_.contains(id))
        order_.append(id);
    return &*asset;
}

bool AssetCache::addMoney(qint64 id, double amount)
{
    Asset *asset = get(id);
    if (!asset)
        return false;
    asset->money = Decimal::add(asset->money, amount);
    return true;
}

QList<Asset> AssetCache::store()
{
    QList<Asset> stored;
    stored.reserve(order_.size());
    for (qint64 id : order_) {
        const Asset &asset = *accounts_.at(id);
        if (!dao_.insertOrReplace(asset))
            throw DbError("account " + std::to_string(id) + " was not written");
        stored.append(asset);
    }
    return stored;
}

void AssetCache::announce(Database &db, const QList<Asset> &accounts, bool refreshLocal)
{
    // The list is captured by value because the callback can run after the cache and the caller's
    // list are gone.
    db.afterCommit([accounts, refreshLocal] {
        EventBus &bus = EventBus::eventBus();
        for (const Asset &asset : accounts)
            AssetEvents::sendDetailChanged(asset);
        if (refreshLocal)
            bus.sendEvent(kEventAssetRefreshLocal);
    });
}
