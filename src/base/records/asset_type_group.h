#pragma once

#include "base/records/asset_type.h"
#include "base/records/asset_type_wrapper.h"

#include <QList>
#include <QString>

#include <optional>

// One group of the account type chooser: a header's name and the sub-types that follow it.
class AssetTypeGroup
{
public:
    QString name;
    std::optional<QList<AssetType>> types; // none until the first type is added

    void add(const AssetType &type);

    // Groups the server's flat list: each header opens a group that takes the typed entries up
    // to the next header. Typed entries before the first header belong to no group.
    static QList<AssetTypeGroup> group(const QList<AssetTypeWrapper> &entries);
};
