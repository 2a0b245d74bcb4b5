/*
 * Sends one file to the object store as a multipart POST and turns the reply into a
 * `StorePutResult`. The work runs in a free coroutine that owns copies of its inputs, so it does
 * not need the client object once started. A refused host or an unreadable file ends it before
 * anything is sent, with `otherError`; after sending, the outcome is success or a `StorageError`.
 * Callers get progress and status names along the way, and the failure text from `errorText`.
 */
#include "base/image/object_store_client.h"

#include "base/network/http_client.h"
#include "base/utils/secure_url.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QHttpPart textPart(const QByteArray &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QByteArrayLiteral("form-data; name=\"") + name + '"');
    part.setBody(value.toUtf8());
    return part;
}

QString typeOf(QNetworkReply::NetworkError error, int status)
{
    // A status means the store answered, so a 401 is a response although Qt also sets an error for
    // it.
    if (status > 0)
        return QStringLiteral("response");
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // A transfer time-out ends the request as cancelled.
        return QStringLiteral("timeout");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("network");
    default:
        return QStringLiteral("unknown");
    }
}

QCoro::Task<StorePutResult> putOn(std::shared_ptr<HttpClient> http, QUrl host, QString token,
    QString key, QString filePath, ObjectStoreClient::Progress onProgress,
    ObjectStoreClient::StatusListener onStatus)
{
    StorePutResult result;
    // Leaves `storageError` empty, which makes `errorText` take its last branch.
    const auto fail = [&result](const QString &text) {
        result.otherError = text;
        result.raw = Json::object();
        result.raw["error"] = text.toStdString();
    };
    if (!SecureUrl::isAccepted(host.toString())) {
        fail(QStringLiteral("upload host not allowed: ") + host.toString());
        co_return result;
    }
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read the file: ") + file->errorString());
        co_return result;
    }

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multiPart->append(textPart("token", token));
    multiPart->append(textPart("key", key));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
            .arg(QFileInfo(filePath).fileName())
            .toUtf8());
    filePart.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // The part does not own the device, which must stay open until the body is sent. The file
    // becomes a child of the multipart and that a child of the reply, so all three go together.
    filePart.setBodyDevice(file.get());
    file.release()->setParent(multiPart);
    multiPart->append(filePart);

    QNetworkRequest request(host);
    request.setTransferTimeout(http->timeoutMs());
    // The store's answer says whether the upload was taken; a redirect never is.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = http->manager()->post(request, multiPart);
    multiPart->setParent(reply);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Failures before this point send no status name at all.
    if (onStatus)
        onStatus(QStringLiteral("Request"));
    QObject::connect(
        reply, &QNetworkReply::uploadProgress, reply, [onProgress](qint64 sent, qint64 total) {
            // Qt can report a total of 0 or -1, which gives no fraction; 512 of 2048 bytes gives
            // 0.25.
            if (onProgress && total > 0)
                onProgress(static_cast<double>(sent) / static_cast<double>(total));
        });
    co_await reply;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // With exceptions off, a body that is not JSON gives a discarded value, for which `is_object`
    // is false.
    Json answer = Json::parse(body.toStdString(), nullptr, false);
    const bool answerIsObject = answer.is_object();
    // Only 200 counts: an unfollowed 302 has no Qt error, yet goes on below as type response with
    // code 302.
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        result.ok = true;
        result.raw = answerIsObject ? answer : Json::object();
        if (onStatus)
            onStatus(QStringLiteral("Success"));
        co_return result;
    }

    StorageError error;
    error.type = typeOf(reply->error(), status);
    error.code = status > 0 ? status : -1;
    // The type is tested because `get` throws on a value that is not a string.
    if (answerIsObject && answer.contains("error") && answer["error"].is_string())
        error.message = QString::fromStdString(answer["error"].get<std::string>());
    else
        error.message = reply->errorString();
    result.storageError = error;
    result.tokenRefused = status == 401;
    result.raw = Json::object();
    result.raw["error"] = error.message.toStdString();
    if (onStatus)
        onStatus(QStringLiteral("Error"));
    co_return result;
}

} // namespace

QString StorePutResult::errorText() const
{
    if (ok)
        return QString();
    // The three-value `arg` replaces all markers at once, so a %1 inside the message stays as it
    // is.
    if (storageError)
        return QStringLiteral("上传错误，StorageError:type=%1;code=%2;message=%3")
            .arg(storageError->type, QString::number(storageError->code), storageError->message);
    return QStringLiteral("上传错误，other error: ") + otherError;
}

ObjectStoreClient::ObjectStoreClient(const QUrl &uploadHost)
    : http_(HttpClient::create(uploadHost, kTimeoutMs))
    , uploadHost_(uploadHost)
{ }

QCoro::Task<StorePutResult> ObjectStoreClient::put(const QString &token, const QString &key,
    const QString &filePath, Progress onProgress, StatusListener onStatus) const
{
    // Not a coroutine itself: the references are copied into `putOn` before this returns, and the
    // shared `http_` keeps the HTTP client alive if this object goes.
    return putOn(
        http_, uploadHost_, token, key, filePath, std::move(onProgress), std::move(onStatus));
}
