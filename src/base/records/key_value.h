#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// A generic key-value row (the `key_value` table).
class KeyValue : public IBean
{
public:
    QString key;
    QString value;

    // None for null or a map without the key "key"; "key" and "value" are texts or null.
    static std::optional<KeyValue> fromJson(const Json &map);
    // "key", "value"; the table form is the same map.
    Json toJson() const override;
};
