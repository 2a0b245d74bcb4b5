#pragma once

#include "base/network/parser/abs_parser.h"

#include <QList>

#include <optional>

// The server's verdicts on one push of bills; every member may be missing (none).
class SyncDataSet
{
public:
    std::optional<QList<qint64>> updateIds; // "update_ids": bills the server updated
    std::optional<QList<qint64>> newIds; // "new_ids": bills the server created
    std::optional<QList<qint64>> delIds; // "del_ids": bills the server deleted
    std::optional<QList<qint64>> confIds; // "conf_ids": ids that clash; sent again under new ids
    std::optional<bool> hasFailed; // "has_failed": true stops the push after these verdicts

    // The lists must be lists of integer ids or null, "has_failed" a bool or null; anything
    // else throws JsonTypeError.
    static SyncDataSet fromJson(const Json &map);
};

// The parsed answer of "bill" / "syncall".
class SyncDataAll
{
public:
    std::optional<SyncDataSet> bill;

    // Uses the member "bill" when present (null there gives no set), otherwise `map` itself.
    static SyncDataAll fromJson(const Json &map);
};

// Reads the answer of "bill" / "syncall" in any of its shapes: {"sync_result": {"bill": {...}}},
// {"bill": {...}} or the set itself. An answer without data is malformed and throws.
class SyncResultParser : public AbsParser<SyncDataAll>
{
public:
    std::optional<SyncDataAll> parseFromJson(const std::optional<Json> &data) const override;
};
