#pragma once

#include "base/database/base_dao.h"
#include "base/records/user_log.h"

// The local log of user operations, table `user_log` (key "logid"): lines are inserted one at a
// time and listed by the user log page.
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

    // Stores a new log line without ever replacing another: under its own id when that is
    // free, else under a fresh one of the same form (the clock's milliseconds plus a random
    // number below 10000; two lines of the same moment may draw the same). Gives the id stored.
    qint64 insertLog(const UserLog &log);
};
