/*
 * Reads the two counts of the reply, keeping both at 0 when the reply is absent or a JSON null.
 */
#include "base/records/delete_category_check_result.h"

#include "base/records/json_reader.h"

DeleteCategoryCheckResult DeleteCategoryCheckResult::fromJson(const std::optional<Json> &map)
{
    DeleteCategoryCheckResult result;
    if (!map || map->is_null())
        return result;
    JsonReader r(*map, "DeleteCategoryCheckResult");
    result.count = int(r.intOr("count", 0));
    result.other = int(r.intOr("other", 0));
    return result;
}
