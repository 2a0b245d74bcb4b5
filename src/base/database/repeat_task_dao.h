#pragma once

#include "base/database/base_dao.h"
#include "base/records/repeat_task.h"

// The user's repeat tasks, table `user_repeattask` (key "id"). Tasks listed here carry the tag
// records their data names.
class RepeatTaskDao : public BaseDao<RepeatTask>
{
public:
    explicit RepeatTaskDao(Database *db = nullptr)
        : BaseDao("user_repeattask", db)
    { }

    std::optional<RepeatTask> parseFromDB(const Json &row) const override
    {
        return RepeatTask::fromDbJson(row);
    }

    // The tasks as BaseDao::listAll gives them, each task's data holding in `tagList` the stored
    // tags of its tag ids, in their order (ids without a stored tag are skipped; each id is
    // looked up once per call).
    std::vector<RepeatTask> listAll(const Where &where = {},
        const std::vector<OrderByCol> &orderBy = {}, std::optional<qint64> limit = std::nullopt,
        const Filter &dbFilter = {});
};
