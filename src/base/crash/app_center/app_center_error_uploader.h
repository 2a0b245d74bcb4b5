#pragma once

#include "base/crash/app_center/app_center_log.h"

#include <QCoro/QCoroTask>
#include <QString>

class UserSession;

// Handled errors for the outside crash-collection service (the bill push reports its failures
// here): `onReport` builds one JSON error log with the given type and posts it. It completes
// when the upload is done and never fails; without a configured service nothing is sent.
//
// Setting (system scope): "appcenter_install_id", the install id that the service knows this
// installation by: a version 4 UUID made at the first upload and kept.
class AppCenterErrorUploader
{
public:
    static constexpr auto kInstallIdKey = "appcenter_install_id";

    // Whether the service accepted the log.
    static QCoro::Task<bool> onReport(QString type);

    // A log of now: type "managedError", the launch time, the device, the signed-in user, this
    // process and a new id.
    static AppCenterLog newLog();
    static AppCenterLogDevice getDeviceInfo();
    // The install id: kept in memory, else the setting, else a new one that is stored.
    static QString getInstallID();
    // The signed-in user's id of the session given to `setSession`, "" when none.
    static QString getUserId();
    // The session whose user a log names (it outlives the run); start-up gives the
    // application's. None: no user.
    static void setSession(const UserSession *session);

    // Forgets the install id held in memory (a newly opened settings store).
    static void resetCaches();
};
