#pragma once

#include "base/records/asset.h"
#include "base/records/ibean.h"

#include <QString>

#include <optional>

class DateFilter;

// The balance of one account at the end of one month (or, for the live snapshot, now).
// Server replies, request bodies and table rows share one five-key form.
class AssetSnapshot : public IBean
{
public:
    AssetSnapshot() = default;
    AssetSnapshot(qint64 assetId, QString dataid, bool isCalculated, qint64 time, QString userid,
        double value);

    QString dataid; // account id followed by the local date of `time` as yyyyMMdd
    qint64 time = 0; // seconds: the month's last day (the live snapshot: its first day), 00:00
    qint64 assetId = 0;
    QString userid;
    double value = 0; // balance in the account's currency, signed as the account stores it
    // "value" came as a JSON integer: it is written back as one while it stays whole, so a
    // stored 0 goes back to the server as 0, not 0.0.
    bool valueIsInteger = false;
    std::optional<double> valueInBase;
    double diff = 0; // the month's net flow, set by the derivation from bills
    std::optional<Asset> asset;
    bool isCalculated = false;
    std::optional<double> adjustedValue; // typed by the user, not yet saved
    bool isRealtimeValue = false;

    // None for null or a map that lacks one of the five keys (`missingKey` names it); the
    // readers of lists skip such an entry. "dataid", "userid" (texts), "assetid", "time"
    // (integers) and "value" (a number) of another kind throw JsonTypeError, and so does a map
    // that is no object. "asset" may embed the account (an absent or empty object gives none).
    static std::optional<AssetSnapshot> fromJson(const Json &map);
    // The first of "dataid", "userid", "assetid", "time", "value" that an object lacks; null
    // when it has them all or is no object.
    static const char *missingKey(const Json &map);
    Json toJson() const override;
    QString toString() const;

    static QString newDataId(const Asset &asset, qint64 timeInSec);
    // The last day of a month filter's month at 00:00 local time.
    static qint64 getDataTimeInSec(const DateFilter &monthFilter);
    // A computed snapshot of `asset`.
    static AssetSnapshot newSnap(const Asset &asset, qint64 timeInSec, double value, double diff,
        std::optional<double> valueInBase);
    // The live snapshot of the current month: the balance less the remaining installments.
    static AssetSnapshot newRealtimeSnap(const Asset &asset);

    // What views show and balance sheets add up: the typed value, else a debt as negative and a
    // loan as positive, else the stored value.
    double getDisplayValue() const;
};
