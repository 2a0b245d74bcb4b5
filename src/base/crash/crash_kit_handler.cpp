/*
 * Turns a crash report into plain text and posts it to the log call, whose answer sets whether
 * crash reports stay on. `handle` checks the switch and the ignore list, filters the error text,
 * builds the report text and starts `uploadCrash`, which passes it to `uploadLog` under its own
 * kind. `uploadLog` hands the "enable" of a successful answer to `ApiConfigs`.
 */
#include "base/crash/crash_kit_handler.h"

#include "base/config/api_configs.h"
#include "base/crash/app_error_white_list.h"
#include "base/network/api/client_api.h"
#include "base/utils/app_config.h"

#include <QDebug>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Local date and time with milliseconds: 2024-01-31 08:05:09.123
QString reportTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

bool CrashKitHandler::handle(const CrashReport &report)
{
    if (!ApiConfigs::getBool())
        return true;
    if (AppErrorWhiteList::shouldIgnore(report.error)) {
        qDebug().noquote() << "AppCenterCrashHandler ignore error:" + report.error;
        return true;
    }
    // Filtering works on a copy, so the caller's report keeps its full error text.
    CrashReport filtered = report;
    filtered.error = AppErrorWhiteList::filterErrorMsg(report.error);
    const QString text = buildReportText(filtered);
    qDebug().noquote() << text;
    // Nobody waits for the upload: the task runs on by itself and logs its own failure.
    uploadCrash(text);
    return true;
}

QString CrashKitHandler::buildReportText(const CrashReport &report)
{
    const AppConfig &config = AppConfig::current();
    QString text;
    const auto line = [&text](const QString &content) { text += content + kCrLf; };

    line(QString(30, u'=') + QStringLiteral(" CATCHER LOG ") + QString(30, u'='));
    line(QStringLiteral(" Crash occured on ") + reportTime(report.time));
    line(QStringLiteral("------- DEVICE INFO -------"));
    for (const auto &[name, value] : report.deviceParams)
        line(u' ' + name + QStringLiteral(": ") + value);
    line(QString());
    line(QStringLiteral("------- APP INFO -------"));
    for (const auto &[name, value] : report.appParams) {
        // The version and build number shown are those of the current `AppConfig`; the other
        // parameters appear as the report holds them.
        QString shown = value;
        if (name == QLatin1String("version"))
            shown = config.versionName;
        else if (name == QLatin1String("buildNumber"))
            shown = config.buildNumberText();
        line(u' ' + name + QStringLiteral(": ") + shown);
    }
    line(QString());
    line(QStringLiteral("---------- ERROR ----------"));
    line(report.error);
    line(QStringLiteral("------- STACK TRACE -------"));
    // Splitting an empty trace would give one empty string, and so a stray blank line.
    if (!report.stackTrace.isEmpty()) {
        for (const QString &frame : report.stackTrace.split(u'\n'))
            line(frame);
    }
    line(QString());
    text += QString(70, u'=');
    return text;
}

// `text` is taken by value because `handle` doesn't wait: its local string is gone by the time the
// upload resumes.
QCoro::Task<> CrashKitHandler::uploadCrash(QString text)
{
    co_await uploadLog(QString::fromLatin1(kCrashKind), text);
}

QCoro::Task<> CrashKitHandler::uploadLog(QString kind, QString log, Json params)
{
    const ApiResult<void> result = co_await ClientAPI::uploadLog(kind, log, params);
    // A failed call ends here, so the stored switch keeps its state.
    if (!result.isSuccess()) {
        qDebug() << "=====crash report upload failed with code" << result.ec;
        co_return;
    }
    // "enable" of the data switches crash reports: 1 (or none) on, anything else off.
    bool enable = true;
    if (result.json && result.json->is_object()) {
        // Only the integer 1 counts as on; the string "1" or a boolean true switches reports off.
        if (const auto it = result.json->find("enable"); it != result.json->end() && !it->is_null())
            enable = it->is_number_integer() && it->get<qint64>() == 1;
    }
    ApiConfigs::updateCrashKit(enable);
}
