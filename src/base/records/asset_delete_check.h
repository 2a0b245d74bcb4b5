#pragma once

#include "base/utils/json.h"

#include <optional>

// The server's answer before an account is deleted: plans and tasks that still use it.
class AssetDeleteCheck
{
public:
    int installcount = 0;
    int repeatcount = 0;

    // A missing map, key or null value counts 0; a value that is not an integer throws.
    static AssetDeleteCheck fromJson(const std::optional<Json> &map);
};
