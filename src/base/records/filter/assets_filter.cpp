/*
 * Collects the chosen accounts, the single one ahead of the list, and gives their ids as a list or
 * as text.
 */
#include "base/records/filter/assets_filter.h"

#include <QStringList>

AssetsFilter::AssetsFilter(const std::optional<Asset> &asset, const QList<Asset> &selects)
{
    if (asset)
        add(*asset);
    for (const Asset &a : selects)
        add(a);
}

void AssetsFilter::add(const Asset &asset)
{
    // The first account with an id stays; a later one is dropped even if its other fields differ.
    for (const Asset &a : assets_)
        if (a.assetId == asset.assetId)
            return;
    assets_.append(asset);
}

std::optional<Asset> AssetsFilter::getSingle() const
{
    if (assets_.isEmpty())
        return std::nullopt;
    return assets_.first();
}

QList<qint64> AssetsFilter::ids() const
{
    QList<qint64> list;
    for (const Asset &a : assets_)
        list.append(a.assetId);
    return list;
}

QString AssetsFilter::getValue() const
{
    QStringList parts;
    for (const Asset &a : assets_)
        parts.append(QString::number(a.assetId));
    return parts.join(QLatin1Char(','));
}
