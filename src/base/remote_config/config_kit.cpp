#include "base/remote_config/config_kit.h"

#include "base/config/server_host_config.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/http_client.h"
#include "base/utils/app_config.h"
#include "base/utils/secure_url.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The first pushed host of a list, when it passes the https rule.
std::optional<QString> acceptedHost(const char *what, const QString &url)
{
    if (SecureUrl::isAccepted(url))
        return url.trimmed();
    qWarning().noquote() << "=====configkit: ignoring" << what
                         << "that is not an https URL:" << url;
    return std::nullopt;
}

QStringList acceptedUrls(const char *what, const QStringList &urls)
{
    QStringList accepted;
    for (const QString &url : urls) {
        if (const std::optional<QString> ok = acceptedHost(what, url))
            accepted.append(*ok);
    }
    return accepted;
}

void applyHosts(const ConfigKitData &data)
{
    if (data.apiHost && !data.apiHost->isEmpty()) {
        if (const auto host = acceptedHost("an API host", data.apiHost->first()))
            ServerHostConfig::updateConfigHost(*host);
    }
    if (data.overseasHost && !data.overseasHost->isEmpty()) {
        if (const auto host = acceptedHost("an overseas API host", data.overseasHost->first()))
            ServerHostConfig::updateOverSeasConfigHost(*host);
    }
    if (!data.resHost.isEmpty()) {
        if (const auto host = acceptedHost("a resource host", data.resHost))
            ServerHostConfig::updateResHost(*host);
    }
}

} // namespace

QCoro::Task<std::optional<ConfigKitData>> ConfigKit::pull()
{
    try {
        const qint64 interval = KV::getSysInt(key(kIntervalKey), -1);
        if (interval > 0 && !isExpired(key(kStampKey), interval, false))
            co_return std::nullopt;
    } catch (const KvTypeError &e) {
        qWarning() << "=====configkit: the stored interval is unreadable:" << e.what();
    }

    std::optional<ConfigKitData> data = co_await doHttpRequest();
    if (!data)
        co_return std::nullopt;

    try {
        const qint64 build = AppConfig::current().buildNumber;
        // Read before anything is stored, so that an unreadable setting stores nothing.
        if (!data->canUpgrade(build))
            data->version.reset();
        const bool noticeDue = data->hasNotice(build);

        KV::Batch batch;
        applyHosts(*data);
        if (noticeDue)
            data->notice->markShow();
        else
            data->notice.reset();
        if (data->upkitUrls && !data->upkitUrls->isEmpty()) {
            const QStringList urls = acceptedUrls("a backup location", *data->upkitUrls);
            if (!urls.isEmpty()) {
                Json list = Json::array();
                for (const QString &url : urls)
                    list.push_back(url.toStdString());
                KV::saveSysString(key(kAllUrlsKey), QString::fromStdString(list.dump()));
            }
        }
        KV::saveSysInt(key(kIntervalKey), data->upkitInterval);
        recordExpire(key(kStampKey), false);
        batch.commit();
    } catch (const std::exception &e) {
        qWarning() << "=====configkit: the file could not be applied:" << e.what();
        co_return std::nullopt;
    }
    co_return data;
}

QCoro::Task<std::optional<ConfigKitData>> ConfigKit::doHttpRequest()
{
    // An absent setting stands for the built-in location, which is then not stored.
    const QString stored = currentUrl();
    QString url = stored;
    std::optional<QStringList> backups;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        // Every failure of a location, also an unreachable host, moves on to the next one:
        // that is what the backup locations are for.
        if (std::optional<ConfigKitData> data = co_await doHttpRequestOnce(url, attempt)) {
            if (url != stored)
                KV::saveSysString(key(kCurrentUrlKey), url);
            co_return data;
        }
        if (!backups || backups->isEmpty())
            backups = backupUrls();
        if (backups->isEmpty())
            co_return std::nullopt;
        const qsizetype index = backups->indexOf(url);
        const QString next = backups->at((index + 1) % backups->size());
        if (next == url)
            co_return std::nullopt;
        url = next;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ConfigKitData>> ConfigKit::doHttpRequestOnce(QString url, int tryNumber)
{
    if (url.isEmpty())
        co_return std::nullopt;
    if (!SecureUrl::isAccepted(url)) {
        qWarning().noquote() << "=====configkit: not fetching a location that is not https:" << url;
        co_return std::nullopt;
    }

    const std::shared_ptr<HttpClient> client = HttpClient::create(QUrl(), kTimeoutMs);
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("user-agent", userAgent().toUtf8());
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = client->manager()->get(request);
    co_await reply;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));

    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    if (status != 200) {
        qWarning().noquote() << "=====configkit: try" << tryNumber << "of" << url << "failed:"
                             << (status > 0 ? QStringLiteral("HTTP status %1").arg(status)
                                            : errorText);
        co_return std::nullopt;
    }
    if (error != QNetworkReply::NoError) {
        qWarning().noquote() << "=====configkit: try" << tryNumber << "of" << url
                             << "failed:" << errorText;
        co_return std::nullopt;
    }
    try {
        const Json root = Json::parse(body.constData(), body.constData() + body.size());
        if (!root.is_object()) {
            qWarning().noquote() << "=====configkit:" << url << "gave no JSON object";
            co_return std::nullopt;
        }
        co_return ConfigKitData::fromJson(root);
    } catch (const std::exception &e) {
        qWarning().noquote() << "=====configkit:" << url << "gave an unreadable file:" << e.what();
    }
    co_return std::nullopt;
}

QString ConfigKit::currentUrl()
{
    QString url;
    try {
        url = KV::getSysString(key(kCurrentUrlKey), QString());
    } catch (const KvTypeError &e) {
        qWarning() << "=====configkit: the stored location is not a text:" << e.what();
    }
    if (url.isEmpty())
        return QString::fromLatin1(kDefaultUrl);
    if (!SecureUrl::isAccepted(url)) {
        qWarning().noquote() << "=====configkit: ignoring a stored location that is not https:"
                             << url;
        return QString::fromLatin1(kDefaultUrl);
    }
    return url;
}

QStringList ConfigKit::backupUrls()
{
    QStringList urls;
    try {
        const QString text = KV::getSysString(key(kAllUrlsKey), QString());
        if (text.isEmpty())
            return urls;
        const Json list = Json::parse(text.toStdString());
        if (!list.is_array())
            return urls;
        for (const Json &entry : list) {
            if (entry.is_string())
                urls.append(QString::fromStdString(entry.get<std::string>()));
        }
    } catch (const std::exception &e) {
        qWarning() << "=====configkit: the stored backup locations are unreadable:" << e.what();
        return {};
    }
    return acceptedUrls("a stored backup location", urls);
}

QString ConfigKit::userAgent()
{
    const AppConfig &config = AppConfig::current();
    return QStringLiteral("Mozilla/5.0;Nelvox/") + config.versionName + u'('
        + config.buildNumberText() + QStringLiteral(");Platform/") + config.osType
        + QStringLiteral(";");
}
