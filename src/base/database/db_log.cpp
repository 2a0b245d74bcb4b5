/*
 * Defines the database's log category: debug lines off by default, info and above shown.
 */
#include "base/database/db_log.h"

Q_LOGGING_CATEGORY(lcDb, "nelvox.db", QtInfoMsg)
