/*
 * Builds the chooser's groups in one pass over the flat list, keeping the order of the input.
 */
#include "base/records/asset_type_group.h"

void AssetTypeGroup::add(const AssetType &type)
{
    if (!types)
        types.emplace();
    types->append(type);
}

QList<AssetTypeGroup> AssetTypeGroup::group(const QList<AssetTypeWrapper> &entries)
{
    QList<AssetTypeGroup> groups;
    for (const AssetTypeWrapper &entry : entries) {
        if (entry.isHeader()) {
            AssetTypeGroup group;
            group.name = entry.name;
            groups.append(std::move(group));
        } else if (!groups.isEmpty()) {
            // Being no header, the entry has a type, so dereferencing it is valid.
            groups.last().add(*entry.type);
        }
    }
    return groups;
}
