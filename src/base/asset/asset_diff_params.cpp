#include "base/asset/asset_diff_params.h"

#include "base/records/json_utils.h"

Json AssetDiffParams::toJson() const
{
    Json map = Json::object();
    map["cateid"] = cateid;
    map["billflag"] = billflag;
    if (!remark.isEmpty())
        map["remark"] = jsonText(remark);
    return map;
}
