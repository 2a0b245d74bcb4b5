/*
 * Writes a user-log line for each region switch. install() hands ImageHostConfig a logger that
 * passes both marks to record(), which builds the line and inserts it. The session is held by
 * reference and its user id read at the switch, not at installation, so a line belongs to whoever
 * is signed in then.
 */
#include "base/userlog/location_switch_log.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/database/user_log_dao.h"
#include "base/records/user_log.h"
#include "base/utils/handled_errors.h"

#include <QDebug>

#include <exception>

void LocationSwitchLog::install(const UserSession &session, Database *db)
{
    ImageHostConfig::setLocationLogger(
        [&session, db](const QString &oldMark, const QString &newMark) {
            record(oldMark, newMark, session, db);
        });
}

void LocationSwitchLog::record(
    const QString &oldMark, const QString &newMark, const UserSession &session, Database *db)
{
    // No stored mark is the mainland's mark, the empty text (the record would write a null
    // text as "null").
    const QString before = oldMark.isNull() ? QStringLiteral("") : oldMark;
    const UserLog line = UserLog::newSwitchLocation(before, newMark, session.storedUserId());
    try {
        UserLogDao(db).insertLog(line);
    } catch (const std::exception &e) {
        qWarning() << "=====region switch not written to the user log:" << e.what();
        HandledErrors::report(
            QStringLiteral("SwitchLocation log failed: ") + QString::fromUtf8(e.what()));
    }
}
