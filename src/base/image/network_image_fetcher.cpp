/*
 * Downloads pictures through one shared network manager with a disk cache, and decodes their bytes
 * to images within size limits. A fetch checks the address, sends the request, vets redirects and
 * the running byte count, and ends with either bytes or an error; decoding is a separate call on
 * those bytes. Each use of the manager first compares the cache folder with the one last set, so
 * storing, removing and fetching work on the same folder. The policy, the pending count and the
 * loopback switch are process-wide and unlocked, so the calls belong on one thread.
 */
#include "base/image/network_image_fetcher.h"

#include "base/network/app_network_managers.h"
#include "base/utils/secure_url.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QHostAddress>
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
int gPending = 0;
bool gLoopbackOnly = false;

bool isLoopbackHost(const QString &host)
{
    // Text that is not an IP literal makes a null address, which is not loopback; so names other
    // than localhost fail here without being resolved.
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

// Counts a fetch as under way for its lifetime.
struct PendingFetch
{
    PendingFetch() { ++gPending; }
    ~PendingFetch() { --gPending; }
    PendingFetch(const PendingFetch &) = delete;
    PendingFetch &operator=(const PendingFetch &) = delete;
};
constexpr qint64 kDiskCacheBytes = 50LL * 1024 * 1024;

// The one manager of picture downloads with its disk cache, and the folder the cache was last
// pointed at (empty: not yet, or forgotten by `resetCacheFolder`).
struct CacheState
{
    // The pointer turns null when the manager is destroyed, which also destroys the cache, its
    // child; `manager` then makes both anew.
    QPointer<QNetworkAccessManager> nam;
    QNetworkDiskCache *cache = nullptr;
    QString folder;
};

CacheState &cacheState()
{
    static CacheState state;
    return state;
}

// The manager, its cache in the cache folder of this moment. The folder is read at each use: a
// change of the cache location (a fresh home) moves the cache along instead of leaving it in a
// folder that may be gone. Only the folder changes, never the cache object, so the downloads
// under way keep writing into the cache they were given.
QNetworkAccessManager *manager()
{
    CacheState &state = cacheState();
    if (!state.nam) {
        state.nam = AppNetworkManagers::create();
        state.cache = new QNetworkDiskCache(state.nam);
        state.cache->setMaximumCacheSize(kDiskCacheBytes);
        state.nam->setCache(state.cache);
        state.folder.clear();
    }
    const QString folder = NetworkImageFetcher::cacheFolder();
    if (folder != state.folder) {
        state.cache->setCacheDirectory(folder);
        state.folder = folder;
    }
    return state.nam;
}

QNetworkDiskCache *diskCache()
{
    manager();
    return cacheState().cache;
}

// "HTTP 404 Not Found": the status of a refused download, for the user.
QString httpMessageOf(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Covers 0, an answer that never came, as well as codes below 400; without a reason phrase a
    // 404 reads just HTTP 404.
    if (status < 400)
        return QString();
    QString message = QStringLiteral("HTTP ") + QString::number(status);
    const QString reason
        = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (!reason.isEmpty())
        message += QLatin1Char(' ') + reason;
    return message;
}

} // namespace

FetchedImage FetchedImage::of(QByteArray bytes)
{
    FetchedImage fetched;
    fetched.bytes = std::move(bytes);
    return fetched;
}

FetchedImage FetchedImage::failure(QString error)
{
    FetchedImage fetched;
    fetched.error = std::move(error);
    return fetched;
}

const ImageFetchPolicy &NetworkImageFetcher::policy()
{
    return gPolicy;
}

void NetworkImageFetcher::setPolicy(const ImageFetchPolicy &policy)
{
    gPolicy = policy;
}

void NetworkImageFetcher::setLoopbackOnly(bool loopbackOnly)
{
    gLoopbackOnly = loopbackOnly;
}

QString NetworkImageFetcher::cacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("images"));
}

void NetworkImageFetcher::resetCacheFolder()
{
    cacheState().folder.clear();
}

bool NetworkImageFetcher::isAllowed(const QUrl &url)
{
    // The pictures of a service run on this machine (`--service-host http://127.0.0.1:...`)
    // come over plain http from that one origin.
    return url.isValid() && !url.host().isEmpty()
        && (gPolicy.schemes.contains(url.scheme().toLower()) || SecureUrl::isLoopbackOrigin(url));
}

QCoro::Task<FetchedImage> NetworkImageFetcher::fetch(QString address)
{
    return fetch(std::move(address), FetchOptions {});
}

QCoro::Task<FetchedImage> NetworkImageFetcher::fetch(QString address, FetchOptions options)
{
    // Lives in the coroutine's frame, so the count falls on each way out, including the refusals
    // below.
    const PendingFetch pending;
    const QUrl url(address);
    if (!isAllowed(url))
        co_return FetchedImage::failure(QStringLiteral("address not allowed: ") + address);
    if (gLoopbackOnly && !isLoopbackHost(url.host()))
        co_return FetchedImage::failure(QStringLiteral("address off this machine: ") + address);
    // A copy, so a `setPolicy` during the download does not change its limits. A positive
    // `maxBytes` replaces the policy's limit, upwards as well as downwards.
    ImageFetchPolicy policy = gPolicy;
    if (options.maxBytes > 0)
        policy.maxBytes = options.maxBytes;
    QNetworkRequest request(url);
    // With this policy Qt holds each redirect until `redirectAllowed` is emitted, which lets the
    // handler below apply `isAllowed` to the target first.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(policy.timeoutMs);
    QNetworkReply *reply = manager()->get(request);
    // The coroutine may resume from within a signal of the reply, so deletion has to wait for the
    // event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Shared with the progress handler, which can outlive this frame as the reply is deleted
    // later.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowed(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, tooLarge, max = policy.maxBytes, onProgress = options.onProgress](
            qint64 received, qint64 total) {
            // `total` is -1 while unknown, so the received count is tested too. An announced total
            // over the limit ends the download early: with a limit of 4194304, a total of 5000000
            // stops it at the first report.
            if (received > max || total > max) {
                *tooLarge = true;
                reply->abort();
                return;
            }
            if (onProgress)
                onProgress(total >= 0 ? std::optional<qint64>(total) : std::nullopt, received);
        });
    co_await reply;
    // Tested before the reply's error, because the abort above would otherwise be reported as a
    // cancelled operation.
    if (*tooLarge)
        co_return FetchedImage::failure(
            QStringLiteral("picture larger than the limit: ") + address);
    if (reply->error() != QNetworkReply::NoError) {
        FetchedImage failed = FetchedImage::failure(reply->errorString());
        failed.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        failed.httpMessage = httpMessageOf(reply);
        co_return failed;
    }
    QByteArray bytes = reply->readAll();
    if (bytes.size() > policy.maxBytes)
        co_return FetchedImage::failure(
            QStringLiteral("picture larger than the limit: ") + address);
    co_return FetchedImage::of(std::move(bytes));
}

bool NetworkImageFetcher::storeInCache(const QString &address, const QByteArray &bytes)
{
    const QUrl url(address);
    if (!url.isValid())
        return false;
    // A fresh answer for a year: fetches with PreferCache take it without asking the host.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(now);
    meta.setExpirationDate(now.addYears(1));
    meta.setRawHeaders(
        { { QByteArrayLiteral("Content-Length"), QByteArray::number(bytes.size()) } });
    QNetworkCacheMetaData::AttributesMap attributes;
    // A fetch served from the cache takes its status from these attributes, so the entry is stored
    // as a complete 200 answer.
    attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, 200);
    attributes.insert(QNetworkRequest::HttpReasonPhraseAttribute, QByteArrayLiteral("OK"));
    meta.setAttributes(attributes);
    QNetworkDiskCache *cache = diskCache();
    // The cache owns this device: `insert` files it and `remove` discards it, so it is not deleted
    // here.
    QIODevice *device = cache->prepare(meta);
    if (!device)
        return false;
    if (device->write(bytes) != bytes.size()) {
        cache->remove(url);
        return false;
    }
    cache->insert(device);
    return true;
}

bool NetworkImageFetcher::removeFromCache(const QString &address)
{
    return diskCache()->remove(QUrl(address));
}

int NetworkImageFetcher::pendingFetches()
{
    return gPending;
}

std::optional<QImage> NetworkImageFetcher::decodeRaster(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A format that cannot tell its size before decoding is refused too. The limit itself is
    // allowed: 4096 wide passes by default, 4097 does not.
    if (!size.isValid() || size.width() > gPolicy.maxDimension
        || size.height() > gPolicy.maxDimension)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> NetworkImageFetcher::decodeRasterFilling(const QByteArray &bytes, QSize fill)
{
    if (fill.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > gPolicy.maxDimension
        || size.height() > gPolicy.maxDimension)
        return std::nullopt;
    // Scaled while decoding (for formats that can) to cover the size, never beyond the picture.
    QSize covering = size.scaled(fill, Qt::KeepAspectRatioByExpanding);
    // Filling 100x100 from 4000x3000 gives a covering of 133x100, set as the decoding size. From
    // 60x40 it would be 150x100, so the picture keeps its own size here and is enlarged only at
    // the end.
    if (covering.width() < size.width())
        reader.setScaledSize(covering);
    else
        covering = size;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A decoder that does not deliver exactly the covering size is corrected here, so the cut
    // works on known dimensions.
    if (image.size() != covering)
        image = image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The middle of it, in the wanted proportion.
    const QSize cut = fill.scaled(image.size(), Qt::KeepAspectRatio);
    // The 133x100 example is cut to 100x100 from x 16; 60x40 is cut to 40x40 from x 10 and then
    // enlarged to 100x100.
    image = image.copy(
        QRect(QPoint((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2), cut));
    if (image.size() != fill)
        image = image.scaled(fill, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
