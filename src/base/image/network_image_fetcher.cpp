#include "base/image/network_image_fetcher.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace {

ImageFetchPolicy gPolicy;
constexpr qint64 kDiskCacheBytes = 50LL * 1024 * 1024;

QNetworkAccessManager *manager()
{
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        auto *cache = new QNetworkDiskCache(nam);
        cache->setCacheDirectory(
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                .filePath(QStringLiteral("images")));
        cache->setMaximumCacheSize(kDiskCacheBytes);
        nam->setCache(cache);
    }
    return nam;
}

} // namespace

const ImageFetchPolicy &NetworkImageFetcher::policy()
{
    return gPolicy;
}

void NetworkImageFetcher::setPolicy(const ImageFetchPolicy &policy)
{
    gPolicy = policy;
}

bool NetworkImageFetcher::isAllowed(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && gPolicy.schemes.contains(url.scheme().toLower());
}

QCoro::Task<FetchedImage> NetworkImageFetcher::fetch(QString address)
{
    const QUrl url(address);
    if (!isAllowed(url))
        co_return FetchedImage { {}, QStringLiteral("address not allowed: ") + address };
    const ImageFetchPolicy policy = gPolicy;
    QNetworkRequest request(url);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(policy.timeoutMs);
    QNetworkReply *reply = manager()->get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowed(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, tooLarge, max = policy.maxBytes](qint64 received, qint64 total) {
            if (received > max || total > max) {
                *tooLarge = true;
                reply->abort();
            }
        });
    co_await reply;
    if (*tooLarge)
        co_return FetchedImage { {}, QStringLiteral("picture larger than the limit: ") + address };
    if (reply->error() != QNetworkReply::NoError)
        co_return FetchedImage { {}, reply->errorString() };
    QByteArray bytes = reply->readAll();
    if (bytes.size() > policy.maxBytes)
        co_return FetchedImage { {}, QStringLiteral("picture larger than the limit: ") + address };
    co_return FetchedImage { std::move(bytes), {} };
}

std::optional<QImage> NetworkImageFetcher::decodeRaster(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > gPolicy.maxDimension
        || size.height() > gPolicy.maxDimension)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
