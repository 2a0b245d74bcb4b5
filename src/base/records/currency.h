#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// An entry of the exchange list. The ratio of two currencies' base prices is their rate.
class Currency : public IBean
{
public:
    static constexpr qint64 kCommon = 1;
    static constexpr qint64 kNotCommon = -1;

    QString symbol; // currency code, the key of the currency
    QString name;
    QString sign; // shown before amounts
    qint64 iscommon = 0; // 1 marked common, -1 unmarked, 0 never set
    qint64 type = 0; // kept and written back unchanged
    double baseprice = 0;
    std::optional<qint64> pricetime;
    QString logo;

    // None for null or an empty map. "symbol", "name" and "sign" must be texts; "iscommon",
    // "type" and "baseprice" are read leniently.
    static std::optional<Currency> fromJson(const Json &map);
    // "symbol", "name", "sign", "iscommon", "type", "baseprice", "pricetime", "logo"; the table
    // form is the same map.
    Json toJson() const override;
    QString toString() const;

    void setSelected(bool selected) { iscommon = selected ? kCommon : kNotCommon; }
};
