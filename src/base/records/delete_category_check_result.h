#pragma once

#include "base/utils/json.h"

#include <optional>

// The server's answer before a category is deleted: how many bills use it ("count") and how many
// of them lie in other books or belong to other members ("other").
class DeleteCategoryCheckResult
{
public:
    int count = 0;
    int other = 0;

    // A missing map, key or null value counts 0; a value that is not an integer throws
    // JsonTypeError.
    static DeleteCategoryCheckResult fromJson(const std::optional<Json> &map);
};
