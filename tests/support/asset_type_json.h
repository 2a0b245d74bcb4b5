#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// The entries of the server's account type and bank lists ("asset/typelist", "asset/banklist"),
// as the fake service answers them.

// A type of `kind` and sub-type `stype` named `name`, or a group header named `name` (no
// sub-type: its "type" is null).
inline Json assetTypeEntry(const QString &name, std::optional<int> stype, int kind = 1,
    const QString &color = QStringLiteral("#3792FA"))
{
    Json entry = Json::object();
    entry["name"] = name.toStdString();
    if (!stype) {
        entry["type"] = nullptr;
        return entry;
    }
    Json type = Json::object();
    type["name"] = name.toStdString();
    type["icon"] = "";
    type["type"] = kind;
    type["stype"] = *stype;
    type["c"] = color.toStdString();
    entry["type"] = type;
    return entry;
}

// A bank (empty `kind`) or a coin ("coin") named `name`, with its short name `name2`.
inline Json bankEntry(const QString &name, const QString &kind, const QString &name2 = {})
{
    Json bank = Json::object();
    bank["name"] = name.toStdString();
    bank["name2"] = name2.toStdString();
    bank["name3"] = "";
    bank["icon"] = "";
    bank["c"] = "";
    bank["type"] = kind.toStdString();
    return bank;
}
