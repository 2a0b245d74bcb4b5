/*
 * Sends one log to the crash-collection service and decides from the answer whether it was
 * accepted. `post` checks the configuration, builds the request on a shared client, waits for the
 * reply and passes status and body to `parseResponse`. Failures come back as false with a debug
 * line.
 */
#include "base/crash/app_center/app_center_upload_http.h"

#include "base/crash/app_center/app_center_configs.h"
#include "base/network/http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <memory>

namespace {

std::shared_ptr<HttpClient> client(const QUrl &base)
{
    static std::shared_ptr<HttpClient> cached;
    // A changed base address replaces the kept client; an upload still running holds its own
    // shared pointer, so its client outlives the replacement.
    if (!cached || cached->baseUrl() != base)
        cached = HttpClient::create(base, AppCenterUploadHttp::kTimeoutMs);
    return cached;
}

} // namespace

// Both parameters are taken by value because the coroutine can outlive the caller's objects while
// it is suspended.
QCoro::Task<bool> AppCenterUploadHttp::post(AppCenterLog log, QString installId)
{
    if (!AppCenterConfigs::isConfigured()) {
        qDebug() << "=====AppCenter: no crash-collection service is configured; nothing sent";
        co_return false;
    }
    QString endpoint = AppCenterConfigs::endpoint();
    // By the usual URL rules a relative name replaces the last path part unless a slash ends it:
    // from "/a" comes "/logs", from "/a/" comes "/a/logs".
    if (!endpoint.endsWith(u'/'))
        endpoint += u'/';
    const std::shared_ptr<HttpClient> http = client(QUrl(endpoint));

    QUrl url = http->resolve(QStringLiteral("logs"));
    url.setQuery(QStringLiteral("Api-Version=1.0.0"));
    QNetworkRequest request(url);
    request.setRawHeader("app-secret", AppCenterConfigs::getApiToken().toUtf8());
    request.setRawHeader("install-id", installId.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(http->timeoutMs());
    // A redirect could carry the secret elsewhere: none is followed.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    Json body = Json::object();
    body["logs"] = Json::array({ log.toJson() });
    QNetworkReply *reply = http->manager()->post(request, QByteArray::fromStdString(body.dump()));
    co_await reply;
    // One pass through the event loop lets the rest run outside the reply's finished signal.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));

    // Everything needed is copied out before `deleteLater`; a reply without an HTTP status gives 0
    // here.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    // Only a failure without any HTTP answer ends here. A 404 also sets an error, but it has a
    // status and goes to `parseResponse`, which logs it.
    if (status == 0 && error != QNetworkReply::NoError) {
        qDebug().noquote() << "=====AppCenter: upload failed:" << errorText;
        co_return false;
    }
    co_return parseResponse(status, answer);
}

bool AppCenterUploadHttp::parseResponse(int status, const QByteArray &body)
{
    if (status != 200) {
        qDebug() << "=====AppCenter: the service answered with status" << status;
        return false;
    }
    try {
        const Json answer = Json::parse(body.constData(), body.constData() + body.size());
        if (answer.is_object()) {
            // The match is exact and case-sensitive: {"status":"Success"} is accepted, while
            // "success", a number or a missing key falls through to the refusal below.
            const auto it = answer.find("status");
            if (it != answer.end() && it->is_string() && it->get<std::string>() == "Success")
                return true;
        }
    } catch (const std::exception &e) {
        qDebug() << "=====AppCenter: the answer is not JSON:" << e.what();
        return false;
    }
    qDebug() << "=====AppCenter: the service did not accept the log";
    return false;
}
