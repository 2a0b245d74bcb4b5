#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// One account sub-type the user can choose when adding an account, from the server's list.
class AssetType : public IBean
{
public:
    QString icon; // copied into a new account's icon
    QString name;
    std::optional<int> type; // account kind 1 to 5
    std::optional<int> stype; // sub-type
    QString c; // colour, copied into a new account's colour

    static AssetType fromJson(const Json &map);
    Json toJson() const override;

    // The sub-types for which the account editor asks for a bank.
    bool needBank() const;
};
