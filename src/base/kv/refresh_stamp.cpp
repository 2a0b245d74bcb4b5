/*
 * Each stamp is one integer in the settings store, so writer and checker must pass the same
 * userKV.
 */
#include "base/kv/refresh_stamp.h"

#include "base/kv/kv.h"
#include "base/utils/clock.h"

bool recordExpire(const QString &key, bool userKV)
{
    const qint64 now = Clock::nowMs();
    return userKV ? KV::saveUserInt(key, now) : KV::saveSysInt(key, now);
}

bool isExpired(const QString &key, qint64 spanMs, bool userKV)
{
    // A stamp stored as another kind throws KvTypeError to the caller.
    const std::optional<qint64> stamp = userKV ? KV::getUserInt(key) : KV::getSysInt(key);
    if (!stamp)
        return true;
    const qint64 age = Clock::nowMs() - *stamp;
    return age < 0 || age > spanMs;
}
