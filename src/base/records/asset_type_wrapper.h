#pragma once

#include "base/records/asset_type.h"
#include "base/records/ibean.h"

#include <QString>

#include <optional>

// One entry of the server's flat type list: a group header (no type) or a sub-type.
class AssetTypeWrapper : public IBean
{
public:
    QString name; // group name of a header
    std::optional<AssetType> type;

    bool isHeader() const { return !type.has_value(); }

    // "type" may be an object or its JSON text.
    static AssetTypeWrapper fromJson(const Json &map);
    // The one form of server list and table: "type" is always a JSON text ("null" for a header).
    Json toJson() const override;
};
