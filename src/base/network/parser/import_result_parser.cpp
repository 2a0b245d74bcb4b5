/*
 * Collects the categories under "cates" into a result, which is returned even when it stays empty.
 */
#include "base/network/parser/import_result_parser.h"

std::optional<ImportResult> ImportResultParser::parseFromJson(const std::optional<Json> &data) const
{
    ImportResult result;
    // `contains` is false for data that is not an object, so `at` is only reached on an object.
    if (!data || !data->contains("cates") || data->at("cates").is_null())
        return result;
    const Json &cates = data->at("cates");
    if (!cates.is_array())
        throw JsonTypeError("\"cates\": expected a list, got " + std::string(cates.type_name()));
    for (const Json &element : cates) {
        if (!element.is_object() || element.empty() || !element.contains("id"))
            continue;
        if (std::optional<Category> category = Category::fromJson(element))
            result.categories.append(std::move(*category));
    }
    return result;
}
