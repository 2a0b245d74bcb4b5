/*
 * Reads the server's two usage counts; without a map both stay 0 and no reader is built.
 */
#include "base/records/asset_delete_check.h"

#include "base/records/json_reader.h"

AssetDeleteCheck AssetDeleteCheck::fromJson(const std::optional<Json> &map)
{
    AssetDeleteCheck check;
    if (!map || map->is_null())
        return check;
    JsonReader r(*map, "AssetDeleteCheck");
    check.installcount = int(r.intOr("installcount", 0));
    check.repeatcount = int(r.intOr("repeatcount", 0));
    return check;
}
