/*
 * Answers the token call, the uploads and the picture downloads of an image service through a
 * FakeService, and points the application's image code at them. An upload goes through onUpload,
 * which splits the body with decodeMultipart, records it and then accepts, rejects or cuts it by
 * the current mode; an accepted picture is kept by key and served at once through putImage. Tests
 * steer this through shared fields that are read when a request arrives, so they must be set
 * beforehand. The constructor changes process-wide settings that the destructor resets, so two
 * instances must not overlap.
 */
#include "support/fake_image_cloud.h"

#include "base/config/image_host_config.h"
#include "base/image/network_image_fetcher.h"
#include "base/utils/secure_url.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

namespace {

QByteArray jsonBody(const FakeService::Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// Fits the picture into 240 by 240 and keeps its shape: 800x600 becomes 240x180, and a smaller
// 100x50 is enlarged to 240x120. Bytes that are no readable image come back unchanged, so tests
// may upload arbitrary bytes.
QByteArray smallVariant(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return bytes;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    image.scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&out, "JPEG");
    return out.data();
}

} // namespace

// Walks from boundary to boundary and stops at the closing one or at the first part that is cut
// short; the parts read before that are still returned. A content type without a boundary gives an
// empty list.
QList<MultipartField> decodeMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<MultipartField> fields;
    const QRegularExpression boundaryRe(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const QRegularExpressionMatch match = boundaryRe.match(QString::fromLatin1(contentType));
    if (!match.hasMatch())
        return fields;
    const QByteArray boundary = "--" + match.captured(1).toLatin1();
    qsizetype pos = body.indexOf(boundary);
    while (pos >= 0) {
        pos += boundary.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF after the boundary
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        const QByteArray headers = body.mid(pos, headerEnd - pos);
        // The CR LF before a boundary belongs to the boundary, not to the part's bytes. An empty
        // part finds it right at headerEnd + 4, which makes the body's length 0.
        const qsizetype next = body.indexOf("\r\n" + boundary, headerEnd + 4);
        if (next < 0)
            break;
        MultipartField field;
        field.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        const QString text = QString::fromUtf8(headers);
        // The first match counts, so the field's name has to stand before the file name, whose
        // "filename=" would match this pattern too.
        const QRegularExpressionMatch name
            = QRegularExpression(QStringLiteral("name=\"([^\"]*)\"")).match(text);
        const QRegularExpressionMatch file
            = QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(text);
        field.name = name.captured(1);
        field.fileName = file.captured(1);
        fields.append(field);
        // Skips only the CR LF, so that pos stands on the boundary again, as the loop's start
        // expects.
        pos = next + 2;
    }
    return fields;
}

FakeImageCloud::FakeImageCloud(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("common/uploadtoken"), [this](const FakeService::Request &) {
        // Refusals are used up before empty answers, and neither takes a token number: after one
        // refusal the next normal answer is still "token-1".
        if (refuseTokens_ > 0) {
            --refuseTokens_;
            return FakeService::Reply::error(500, QStringLiteral("token service busy"));
        }
        FakeService::Json data = FakeService::Json::object();
        if (emptyTokens_ > 0) {
            --emptyTokens_;
            data["v"] = "";
        } else {
            data["v"] = QStringLiteral("token-%1").arg(++tokenCount_).toStdString();
        }
        return FakeService::Reply::ok(data);
    });
    service_.on(QStringLiteral("upload/"),
        [this](const FakeService::Request &request) { return onUpload(request); });
    ImageHostConfig::setHosts(imageHost(), service_.url(QStringLiteral("upload/")).toString());
    SecureUrl::setLoopbackHttpAllowed(true);
    ImageFetchPolicy policy;
    policy.schemes = { QStringLiteral("https"), QStringLiteral("http") };
    NetworkImageFetcher::setPolicy(policy);
}

FakeImageCloud::~FakeImageCloud()
{
    // These settings outlive the object, so they go back to their defaults here; otherwise later
    // tests would still allow plain http.
    NetworkImageFetcher::setPolicy(ImageFetchPolicy {});
    SecureUrl::setLoopbackHttpAllowed(false);
    ImageHostConfig::resetCaches();
}

void FakeImageCloud::refuseTokens(int count)
{
    refuseTokens_ = count;
}

void FakeImageCloud::answerEmptyTokens(int count)
{
    emptyTokens_ = count;
}

int FakeImageCloud::tokenRequestCount() const
{
    return service_.requestCount(QStringLiteral("common/uploadtoken"));
}

void FakeImageCloud::acceptUploads()
{
    mode_ = StoreMode::Accept;
}

void FakeImageCloud::rejectUploads(int status, const QString &error)
{
    mode_ = StoreMode::Reject;
    rejectStatus_ = status;
    rejectError_ = error;
}

void FakeImageCloud::cutUploads()
{
    mode_ = StoreMode::Cut;
}

FakeService::Reply FakeImageCloud::onUpload(const FakeService::Request &request)
{
    Upload upload;
    for (const MultipartField &field :
        decodeMultipart(request.header("Content-Type"), request.body)) {
        if (field.name == QLatin1String("token"))
            upload.token = QString::fromUtf8(field.body);
        else if (field.name == QLatin1String("key"))
            upload.key = QString::fromUtf8(field.body);
        else if (field.name == QLatin1String("file")) {
            upload.fileName = field.fileName;
            upload.bytes = field.body;
        }
    }
    // Recorded before the mode is looked at, so rejected and cut uploads are counted too.
    uploads_.append(upload);
    FakeService::Reply reply;
    switch (mode_) {
    case StoreMode::Cut:
        // Returns at once, so neither the hold nor the delay applies to a cut connection.
        return FakeService::Reply::cutInTheAnswer();
    case StoreMode::Reject: {
        FakeService::Json error = FakeService::Json::object();
        error["error"] = rejectError_.toStdString();
        reply = FakeService::Reply::raw(rejectStatus_, jsonBody(error), "application/json");
        break;
    }
    case StoreMode::Accept: {
        stored_.insert(upload.key, upload.bytes);
        putImage(upload.key, upload.bytes);
        FakeService::Json answer = FakeService::Json::object();
        // The hash depends on the size alone: 5 bytes give "Fh5".
        answer["hash"] = "Fh" + std::to_string(upload.bytes.size());
        answer["key"] = upload.key.toStdString();
        reply = FakeService::Reply::raw(200, jsonBody(answer), "application/json");
        break;
    }
    }
    reply.held = holdUploads_;
    return reply.after(delayMs_);
}

std::optional<QByteArray> FakeImageCloud::stored(const QString &key) const
{
    const auto it = stored_.constFind(key);
    if (it == stored_.constEnd())
        return std::nullopt;
    return *it;
}

QString FakeImageCloud::imageHost() const
{
    return service_.url(QStringLiteral("img/")).toString();
}

void FakeImageCloud::putImage(const QString &key, const QByteArray &bytes)
{
    // The key becomes part of the path as it stands, and downloadCount must build the same path to
    // count these requests.
    service_.serveFile(
        QStringLiteral("img/") + key + QStringLiteral("!webporigin"), bytes, "image/jpeg");
    service_.serveFile(QStringLiteral("img/") + key + QStringLiteral("!webpsmall240"),
        smallVariant(bytes), "image/jpeg");
}

int FakeImageCloud::downloadCount(const QString &key) const
{
    return service_.requestCount(QStringLiteral("img/") + key + QStringLiteral("!webporigin"));
}
