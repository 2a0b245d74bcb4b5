#pragma once

#include "base/records/asset.h"
#include "base/records/filter/base_filter.h"

#include <QList>

#include <optional>

// The chosen accounts, one per account id, in the order given; none chosen means all accounts.
class AssetsFilter final : public TextFilter
{
public:
    explicit AssetsFilter(
        const std::optional<Asset> &asset = std::nullopt, const QList<Asset> &selects = {});

    const QList<Asset> &assets() const { return assets_; }
    bool isAll() const { return assets_.isEmpty(); }
    // The one chosen account (the first), or none.
    std::optional<Asset> getSingle() const;
    QList<qint64> ids() const;

    QString getKey() const override { return QStringLiteral("assets"); }
    QString getValue() const override; // the ids joined by ","

private:
    void add(const Asset &asset);

    QList<Asset> assets_;
};
