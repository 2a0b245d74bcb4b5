/*
 * Reads, writes and builds monthly balance snapshots of accounts. Computed ones go through
 * newSnap, which derives the id from the account and the local date of the time and embeds the
 * account; newRealtimeSnap adds the live balance and its mark. getDisplayValue depends on that
 * embedded account to settle the sign.
 */
#include "base/records/asset_snapshot.h"

#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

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

const char *AssetSnapshot::missingKey(const Json &map)
{
    // A non-object gives null here, so fromJson does not skip it as an incomplete entry.
    if (!map.is_object())
        return nullptr;
    for (const char *key : { "dataid", "userid", "assetid", "time", "value" }) {
        if (!map.contains(key))
            return key;
    }
    return nullptr;
}

std::optional<AssetSnapshot> AssetSnapshot::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "AssetSnapshot");
    if (missingKey(map))
        return std::nullopt;
    AssetSnapshot snap;
    snap.dataid = r.requireText("dataid");
    snap.userid = r.requireText("userid");
    snap.assetId = r.requireInt("assetid");
    snap.time = r.requireTime("time");
    snap.value = r.requireNumber("value");
    // find cannot give null here, because missingKey has already seen the key.
    snap.valueIsInteger = r.find("value")->is_number_integer();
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
    // Whole doubles up to 2^53 convert to an integer exactly.
    if (valueIsInteger && std::trunc(value) == value && std::abs(value) <= 9007199254740992.0)
        json["value"] = static_cast<qint64>(value);
    else
        json["value"] = value;
    return json;
}

QString AssetSnapshot::toString() const
{
    return jsonDump(toJson());
}

QString AssetSnapshot::newDataId(const Asset &asset, qint64 timeInSec)
{
    // Account 42 on 31 March 2024 gives "4220240331"; the day is the local one, so the zone can
    // change the id.
    const QDate day = localDate(timeInSec);
    return QString::number(asset.assetId) + fourDigits(day.year()) + twoDigits(day.month())
        + twoDigits(day.day());
}

qint64 AssetSnapshot::getDataTimeInSec(const DateFilter &monthFilter)
{
    // Stepping a month on and a day back fits any month length: February 2024 goes to 1 March,
    // then 29 February.
    const QDate lastDay
        = QDate(monthFilter.year(), monthFilter.month(), 1).addMonths(1).addDays(-1);
    return LocalZone::secondsOfWall(lastDay, 0);
}

AssetSnapshot AssetSnapshot::newSnap(const Asset &asset, qint64 timeInSec, double value,
    double diff, std::optional<double> valueInBase)
{
    // valueIsInteger keeps its default of false, so a computed 0 is written as 0.0.
    AssetSnapshot snap(
        asset.assetId, newDataId(asset, timeInSec), true, timeInSec, asset.userid, value);
    snap.asset = asset;
    snap.diff = diff;
    snap.valueInBase = valueInBase;
    return snap;
}

AssetSnapshot AssetSnapshot::newRealtimeSnap(const Asset &asset)
{
    const QDate today = localDate(Clock::nowSeconds());
    // The first of the month keeps the live id apart from the month-end one: in May 2024 it ends
    // in 20240501, not 20240531.
    const qint64 time = LocalZone::secondsOfWall(QDate(today.year(), today.month(), 1), 0);
    AssetSnapshot snap = newSnap(asset, time, asset.getMoneyWithInstalment(), 0.0, std::nullopt);
    snap.isRealtimeValue = true;
    return snap;
}

double AssetSnapshot::getDisplayValue() const
{
    if (adjustedValue)
        return *adjustedValue;
    // The sign comes from the sub-type, whatever was stored: a debt of 200 shows as -200, a loan
    // of -200 as 200. Without an embedded account the stored value is shown unchanged.
    if (asset && asset->type == Asset::kTypeDebtLoan) {
        if (asset->stype == Asset::kSubTypeDebt)
            return -std::abs(value);
        if (asset->stype == Asset::kSubTypeLoan)
            return std::abs(value);
    }
    return value;
}
