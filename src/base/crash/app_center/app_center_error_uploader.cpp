/*
 * Turns the name of a handled error into a complete log and hands it to `AppCenterUploadHttp`.
 * `onReport` takes a log with process, device and user facts from `newLog`, adds the error type
 * and the install id, and waits for the upload. Two values are shared between calls: the install
 * id, read once and kept until `resetCaches`, and a session pointer that `setSession` replaces.
 */
#include "base/crash/app_center/app_center_error_uploader.h"

#include "base/book/user_session.h"
#include "base/config/configs.h"
#include "base/crash/app_center/app_center_configs.h"
#include "base/crash/app_center/app_center_upload_http.h"
#include "base/kv/kv.h"
#include "base/utils/app_config.h"
#include "base/utils/clock.h"
#include "base/utils/event_log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QUuid>

#include <optional>

namespace {

std::optional<QString> &cachedInstallId()
{
    static std::optional<QString> id;
    return id;
}

QString eventParam(const EventLog::Params &params, const char *name)
{
    // Takes the first entry of that name; an absent one gives an empty text, so the log is still
    // built.
    for (const auto &[key, value] : params)
        if (key == QLatin1String(name))
            return value;
    return QString();
}

} // namespace

QCoro::Task<bool> AppCenterErrorUploader::onReport(QString type)
{
    // Checked before anything is built, so an unconfigured service never causes an install id to
    // be made and stored.
    if (!AppCenterConfigs::isConfigured()) {
        qDebug().noquote() << "=====AppCenter: not configured; not reporting" << type;
        co_return false;
    }
    AppCenterLog log = newLog();
    qDebug().noquote() << "=====AppCenter ExceptionType= " + type;
    log.exceptionType = type;
    const QString installId = getInstallID();
    const bool accepted = co_await AppCenterUploadHttp::post(log, installId);
    qDebug() << (accepted ? "=====AppCenter: error log accepted"
                          : "=====AppCenter: error log not sent");
    co_return accepted;
}

AppCenterLog AppCenterErrorUploader::newLog()
{
    AppCenterLog log;
    log.timestamp = Clock::now();
    const QDateTime launch = Configs::startTime();
    // Without a known launch time the log's own time stands in, because `AppCenterLog::formatTime`
    // would turn an invalid one into a bare "Z".
    log.appLaunchTimestamp = launch.isValid() ? launch : log.timestamp;
    log.device = getDeviceInfo();
    log.userId = getUserId();
    log.processId = QString::number(QCoreApplication::applicationPid());
    log.processName = log.device.appNamespace.isEmpty() ? log.processId : log.device.appNamespace;
    log.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    log.fatal = true;
    return log;
}

AppCenterLogDevice AppCenterErrorUploader::getDeviceInfo()
{
    const AppConfig &config = AppConfig::current();
    const QDateTime now = Clock::now().toLocalTime();
    const EventLog::Params facts = EventLog::defaultParams();
    AppCenterLogDevice device;
    device.appVersion = config.versionName;
    device.appBuild = config.buildNumberText();
    device.appNamespace = config.applicationId;
    device.locale = QLocale::system().name();
    // `offsetFromUtc` counts seconds: 19800 for UTC+5:30 becomes "330".
    device.timeZoneOffset = QString::number(now.offsetFromUtc() / 60);
    device.timeZone = now.timeZoneAbbreviation();
    device.screenSize = eventParam(facts, "screenSize");
    return device;
}

QString AppCenterErrorUploader::getInstallID()
{
    std::optional<QString> &cached = cachedInstallId();
    if (cached)
        return *cached;
    QString id;
    try {
        id = KV::getSysString(QString::fromLatin1(kInstallIdKey), QString());
    } catch (const KvTypeError &e) {
        // The id stays empty here, so the step below makes and saves a new one instead of failing
        // the report.
        qWarning() << "=====AppCenter: the stored install id is not a text:" << e.what();
    }
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        KV::saveSysString(QString::fromLatin1(kInstallIdKey), id);
    }
    // Kept in memory even when just made, so later reports of this run carry the same id without
    // reading the store.
    cached = id;
    return id;
}

namespace {

// Borrowed, not owned: `getUserId` reads through it for each log, so it must stay valid until
// `setSession` replaces it.
const UserSession *reportSession = nullptr;

} // namespace

QString AppCenterErrorUploader::getUserId()
{
    return reportSession && reportSession->signedIn() ? reportSession->userId() : QString();
}

void AppCenterErrorUploader::setSession(const UserSession *session)
{
    reportSession = session;
}

void AppCenterErrorUploader::resetCaches()
{
    cachedInstallId().reset();
}
