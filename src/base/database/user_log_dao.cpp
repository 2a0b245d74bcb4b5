/*
 * Stores log lines, supplying fresh ids of clock milliseconds plus 0 to 9999.
 */
#include "base/database/user_log_dao.h"

#include "base/utils/clock.h"

#include <QRandomGenerator>

qint64 UserLogDao::insertLog(const UserLog &log)
{
    return insertNew(
        log, [] { return Clock::nowMs() + QRandomGenerator::global()->bounded(10000); });
}
