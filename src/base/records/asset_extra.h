#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// Extra data of an account: initial amount, bank, and when a debt or loan was finished.
class AssetExtra : public IBean
{
public:
    std::optional<double> initmoney;
    QString bank; // for the sub-types that carry a bank
    std::optional<qint64> ftime; // seconds

    static AssetExtra fromJson(const Json &map);
    // "initmoney" always; "bank" when set; "ftime" when set and above 0.
    Json toJson() const override;
};
