#pragma once

#include "base/database/base_dao.h"
#include "base/records/key_value.h"

// The key-value cache of server lists (`key_value`): one row per key, so storing a value under
// a key replaces what was stored there. Callers read with findById(key) and store with
// insertOrReplace.
class KVDao : public BaseDao<KeyValue>
{
public:
    explicit KVDao(Database *db = nullptr)
        : BaseDao("key_value", db)
    { }

    std::optional<KeyValue> parseFromDB(const Json &row) const override
    {
        return KeyValue::fromJson(row);
    }
};
