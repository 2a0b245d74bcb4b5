#include "base/config/local_configs.h"

#include "base/kv/kv.h"

#include <optional>

namespace {

struct LocalCaches
{
    // The user scope the values were read in: another scope (a sign-in, a sign-out, another
    // user) reads them again from its own keys.
    std::optional<QString> scope;
    std::optional<int> iconStyle;
    std::optional<bool> vibrate;
};

LocalCaches &localCaches()
{
    static LocalCaches c;
    if (c.scope != KV::userScope())
        c = LocalCaches { KV::userScope(), std::nullopt, std::nullopt };
    return c;
}

} // namespace

int LocalConfigs::getBillCategoryIconStyle()
{
    std::optional<int> &cache = localCaches().iconStyle;
    if (!cache) {
        try {
            cache = int(KV::getUserInt(QStringLiteral("BillCategoryIconStyle"), 0));
        } catch (const KvTypeError &) {
            cache = 0;
        }
    }
    return *cache;
}

bool LocalConfigs::isVibrateOn()
{
    std::optional<bool> &cache = localCaches().vibrate;
    if (!cache) {
        try {
            cache = KV::getUserBool(QStringLiteral("isVibrateOpen"));
        } catch (const KvTypeError &) {
            cache = false;
        }
    }
    return *cache;
}

void LocalConfigs::resetCaches()
{
    localCaches() = LocalCaches {};
}
