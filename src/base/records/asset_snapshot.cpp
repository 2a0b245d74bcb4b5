#include "base/records/asset_snapshot.h"

#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <QDateTime>

#include <cmath>

AssetSnapshot::AssetSnapshot(
    qint64 assetId, QString dataid, bool isCalculated, qint64 time, QString userid, double value)
    : dataid(std::move(dataid))
    , time(time)
    , assetId(assetId)
    , userid(std::move(userid))
    , value(value)
    , isCalculated(isCalculated)
{ }

std::optional<AssetSnapshot> AssetSnapshot::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "AssetSnapshot");
    if (!r.has("time") || !r.has("assetid"))
        return std::nullopt;
    AssetSnapshot snap;
    snap.dataid = r.requireText("dataid");
    snap.userid = r.requireText("userid");
    snap.assetId = r.requireInt("assetid");
    snap.time = r.requireInt("time");
    snap.value = r.requireNumber("value");
    if (const Json *asset = r.find("asset"); asset && !asset->is_null()) {
        if (!asset->is_object())
            r.fail("asset", "an object or null", *asset);
        snap.asset = Asset::fromJson(*asset);
    }
    return snap;
}

Json AssetSnapshot::toJson() const
{
    Json json = Json::object();
    json["dataid"] = jsonText(dataid);
    json["userid"] = jsonText(userid);
    json["assetid"] = assetId;
    json["time"] = time;
    json["value"] = value;
    return json;
}

QString AssetSnapshot::toString() const
{
    return jsonDump(toJson());
}

QString AssetSnapshot::newDataId(const Asset &asset, qint64 timeInSec)
{
    return QString::number(asset.assetId) + time2Date(timeInSec, QStringLiteral("-")).remove(u'-');
}

qint64 AssetSnapshot::getDataTimeInSec(const DateFilter &monthFilter)
{
    return secondsOf(makeLocalDateTime(monthFilter.year(), monthFilter.month() + 1, 0));
}

AssetSnapshot AssetSnapshot::newSnap(const Asset &asset, qint64 timeInSec, double value,
    double diff, std::optional<double> valueInBase)
{
    AssetSnapshot snap(
        asset.assetId, newDataId(asset, timeInSec), true, timeInSec, asset.userid, value);
    snap.asset = asset;
    snap.diff = diff;
    snap.valueInBase = valueInBase;
    return snap;
}

AssetSnapshot AssetSnapshot::newRealtimeSnap(const Asset &asset)
{
    const QDate today = Clock::now().date();
    const qint64 time = secondsOf(makeLocalDateTime(today.year(), today.month(), 1));
    AssetSnapshot snap = newSnap(asset, time, asset.getMoneyWithInstalment(), 0.0, std::nullopt);
    snap.isRealtimeValue = true;
    return snap;
}

double AssetSnapshot::getDisplayValue() const
{
    if (adjustedValue)
        return *adjustedValue;
    if (asset && asset->type == Asset::kTypeDebtLoan) {
        if (asset->stype == Asset::kSubTypeDebt)
            return -std::abs(value);
        if (asset->stype == Asset::kSubTypeLoan)
            return std::abs(value);
    }
    return value;
}
