#pragma once

#include "base/crash/crash_report.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

// Sends error reports to the service's log call ("client" / "log"): reports of uncaught errors
// from the trap (`handle`, only while the server keeps crash reports on), handled errors
// (`uploadCrash`) and small usage events (`uploadLog`). Every answer of the log call may switch
// crash reports off or on again ("enable" of its data). Failures are logged and dropped; nothing
// is retried or queued.
class CrashKitHandler
{
public:
    static constexpr auto kCrashKind = "AppErrorLog";

    // Turns the report into its text and starts its upload; completes at once and counts the
    // report as handled (true) in every case. Nothing is sent while crash reports are off
    // (ApiConfigs "crashkit_enable") or when the error is one of the toolkit's layout warnings.
    static bool handle(const CrashReport &report);

    // The text of a report ("CATCHER LOG"), lines ended by CR LF.
    static QString buildReportText(const CrashReport &report);

    // `uploadLog` with the kind "AppErrorLog" and `text` as the log.
    static QCoro::Task<> uploadCrash(QString text);
    // Posts the log call and applies its "enable" switch; never fails.
    static QCoro::Task<> uploadLog(QString kind, QString log = QString(), Json params = Json());
};
