#pragma once

#include "bean/user_log.h"
#include "database/base_dao.h"

// The local log of user operations, table `user_log` (key "logid"): lines are inserted one at a
// time (insertOrReplace) and listed by the user log page.
class UserLogDao : public BaseDao<UserLog>
{
public:
    explicit UserLogDao(Database *db = nullptr)
        : BaseDao("user_log", db)
    { }

    std::optional<UserLog> parseFromDB(const Json &row) const override
    {
        return UserLog::fromJson(row);
    }
};
