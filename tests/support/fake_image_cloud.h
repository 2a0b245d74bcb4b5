#pragma once

#include "support/fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The image side of the service on top of a `FakeService`: the upload-token call
// ("common/uploadtoken"), the cloud object store that takes multipart uploads (at "upload") and
// keeps the bytes by key, and the image host that serves what the store holds as
// "img/<key>!webporigin" and "img/<key>!webpsmall240". While it lives, `ImageHostConfig` points at
// it, http on the loopback address is allowed for uploads and picture downloads.
//
//   FakeApi api;
//   FakeImageCloud cloud(api.service);
//   cloud.rejectUploads(401, "expired token");
class FakeImageCloud
{
public:
    explicit FakeImageCloud(FakeService &service);
    ~FakeImageCloud();
    FakeImageCloud(const FakeImageCloud &) = delete;
    FakeImageCloud &operator=(const FakeImageCloud &) = delete;

    // Token call: each request gets the next token "token-1", "token-2" ...; the next `count`
    // requests are refused (code 500) instead, or answered without a token.
    void refuseTokens(int count);
    void answerEmptyTokens(int count);
    int tokenRequestCount() const;

    // The store: takes uploads (the default), refuses them with an HTTP status and {"error"},
    // cuts the connection, or answers after a delay.
    void acceptUploads();
    void rejectUploads(int status, const QString &error);
    void cutUploads();
    void delayUploads(int ms) { delayMs_ = ms; }
    // Holds the answers of the next uploads back until the service's `releaseHeld`.
    void holdUploads(bool hold = true) { holdUploads_ = hold; }

    struct Upload
    {
        QString token;
        QString key;
        QString fileName;
        QByteArray bytes;
    };
    // Every upload request that arrived, taken or not, in order.
    const QList<Upload> &uploads() const { return uploads_; }
    int uploadCount() const { return static_cast<int>(uploads_.size()); }
    // The bytes the store keeps under `key`; none when it keeps nothing.
    std::optional<QByteArray> stored(const QString &key) const;

    // The image host's base address ("http://127.0.0.1:<port>/img/").
    QString imageHost() const;
    // Puts a picture on the image host under `key` (both variants).
    void putImage(const QString &key, const QByteArray &bytes);
    // How many downloads of the full-size picture of `key` arrived.
    int downloadCount(const QString &key) const;

private:
    FakeService::Reply onUpload(const FakeService::Request &request);

    enum class StoreMode { Accept, Reject, Cut };

    FakeService &service_;
    int tokenCount_ = 0;
    int refuseTokens_ = 0;
    int emptyTokens_ = 0;
    StoreMode mode_ = StoreMode::Accept;
    int rejectStatus_ = 401;
    QString rejectError_;
    int delayMs_ = 0;
    bool holdUploads_ = false;
    QList<Upload> uploads_;
    QHash<QString, QByteArray> stored_;
};

// The parts of a multipart/form-data body: name -> (file name, bytes), in order.
struct MultipartField
{
    QString name;
    QString fileName;
    QByteArray body;
};
QList<MultipartField> decodeMultipart(const QByteArray &contentType, const QByteArray &body);
