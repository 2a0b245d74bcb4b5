/*
 * Builds the result of saving an account from two optional objects; missing data gives an empty
 * wrapper, not none, so callers have to test its members.
 */
#include "base/network/parser/submit_asset_parser.h"

#include "base/records/json_reader.h"

std::optional<SubmitAssetWrapper> SubmitAssetParser::parseFromJson(
    const std::optional<Json> &data) const
{
    SubmitAssetWrapper wrapper;
    if (!data)
        return wrapper;
    JsonReader r(*data, "SubmitAsset");
    if (std::optional<Json> asset = r.objectOrNull("asset"))
        wrapper.asset = Asset::fromJson(*asset);
    if (std::optional<Json> bill = r.objectOrNull("bill"))
        wrapper.bindBill = Bill::fromJson(*bill);
    return wrapper;
}
