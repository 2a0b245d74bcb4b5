/*
 * Serves pictures by address from memory in two layers: the fetched bytes, and the pictures made
 * from them under a key that may hold the size. A call looks for a finished picture first, then
 * renders one from a packaged file or kept bytes, and otherwise starts a fetch, whose end is
 * announced by `imageReady`. Waiting requests then run the same lookup again. An address marked as
 * failed answers null until it is evicted or the cache is cleared.
 */
#include "gui/kit/network_image_cache.h"

#include "base/image/network_image_fetcher.h"
#include "base/utils/when_done.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

bool isAsset(const QString &address)
{
    return address.startsWith(QLatin1String("assets/"));
}

bool isVector(const QString &address)
{
    // The path alone is tested, so a query does not hide the ending: "logo.SVG?v=2" counts as a
    // vector picture.
    return QUrl(address).path().endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

// Vector pictures and filled thumbnails are kept per size; other pictures as decoded.
QString keyOf(const QString &address, QSize size, bool fill)
{
    // "a.svg" at 36 x 36 gives "a.svg@36x36", "a.png" filled at 40 x 40 gives "a.png@40x40#fill",
    // and plain "a.png" has one key for all sizes. `evict` relies on the "@" after the address.
    return isVector(address) || fill
        ? address + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
            + QString::number(size.height()) + (fill ? QStringLiteral("#fill") : QString())
        : address;
}

int costOf(const QImage &image)
{
    // In KB, the unit of the cache limits; at least 1, so that a picture of 400 bytes does not
    // count as free.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

NetworkImageCache &NetworkImageCache::instance()
{
    static NetworkImageCache *cache = new NetworkImageCache;
    return *cache;
}

void NetworkImageCache::clear()
{
    bytes_.clear();
    images_.clear();
    failed_.clear();
}

void NetworkImageCache::evict(const QString &address)
{
    bytes_.remove(address);
    failed_.remove(address);
    const QStringList keys = images_.keys();
    for (const QString &key : keys)
        if (key == address || key.startsWith(address + QLatin1Char('@')))
            images_.remove(key);
}

QImage NetworkImageCache::image(const QString &address, QSize size)
{
    return lookup(address, size, false);
}

QImage NetworkImageCache::filled(const QString &address, QSize size)
{
    return lookup(address, size, true);
}

void NetworkImageCache::request(const QString &address, QSize size, const QObject *context,
    std::function<void(const QImage &)> done)
{
    whenReady(address, size, false, context, std::move(done));
}

void NetworkImageCache::requestFilled(const QString &address, QSize size, const QObject *context,
    std::function<void(const QImage &)> done)
{
    whenReady(address, size, true, context, std::move(done));
}

QImage NetworkImageCache::lookup(const QString &address, QSize size, bool fill)
{
    if (address.isEmpty() || failed_.contains(address) || (fill && size.isEmpty()))
        return {};
    const QString key = keyOf(address, size, fill);
    if (QImage *cached = images_.object(key))
        return *cached;
    if (isAsset(address) || bytes_.contains(address)) {
        QImage rendered = render(address, size, fill);
        if (rendered.isNull())
            return {};
        // The cache owns what it is given and deletes it at once when its cost exceeds the whole
        // limit, so the local copy is returned, not the pointer.
        images_.insert(key, new QImage(rendered), costOf(rendered));
        return rendered;
    }
    load(address);
    return {};
}

void NetworkImageCache::whenReady(const QString &address, QSize size, bool fill,
    const QObject *context, std::function<void(const QImage &)> done)
{
    const QImage now = lookup(address, size, fill);
    if (!now.isNull() || address.isEmpty() || failed_.contains(address)
        || (fill && size.isEmpty())) {
        done(now);
        return;
    }
    // The handler must know its own connection to end it after one call, but that exists only once
    // `connect` returns; the shared pointer carries it in.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &NetworkImageCache::imageReady, context,
        [this, address, size, fill, connection, done = std::move(done)](const QString &ready) {
            if (ready != address)
                return;
            disconnect(*connection);
            done(lookup(address, size, fill));
        });
}

void NetworkImageCache::load(const QString &address)
{
    // One running fetch serves the callers waiting for the address, whatever size they want.
    if (loading_.contains(address))
        return;
    loading_.insert(address, true);
    whenDone(NetworkImageFetcher::fetch(address), this, [this, address](FetchedImage fetched) {
        loading_.remove(address);
        if (!fetched.ok()) {
            qWarning().noquote() << "picture not loaded:" << fetched.error;
            failed_.insert(address, true);
        } else {
            // Measured before the bytes are moved out on the next line.
            const qsizetype cost = std::max<qsizetype>(1, fetched.bytes.size() / 1024);
            bytes_.insert(address, new QByteArray(std::move(fetched.bytes)), cost);
        }
        Q_EMIT imageReady(address);
    });
}

QImage NetworkImageCache::render(const QString &address, QSize size, bool fill)
{
    QByteArray data;
    if (isAsset(address)) {
        QFile file(QStringLiteral(":/") + address);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        data = file.readAll();
    } else if (QByteArray *cached = bytes_.object(address)) {
        data = *cached;
    } else {
        return {};
    }
    if (!isVector(address)) {
        std::optional<QImage> image = fill ? NetworkImageFetcher::decodeRasterFilling(data, size)
                                           : NetworkImageFetcher::decodeRaster(data);
        if (!image) {
            failed_.insert(address, true);
            return {};
        }
        return *image;
    }
    QSvgRenderer svg(data);
    const int maxDim = NetworkImageFetcher::policy().maxDimension;
    // A size that is empty or too large gives null without marking the address as failed, since
    // another size may still work; broken data marks it.
    if (!svg.isValid() || size.isEmpty() || size.width() > maxDim || size.height() > maxDim) {
        if (!svg.isValid())
            failed_.insert(address, true);
        return {};
    }
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels.
    out.fill(Qt::transparent);
    QPainter p(&out);
    svg.setAspectRatioMode(fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return out;
}
