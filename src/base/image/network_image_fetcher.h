#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Limits on pictures fetched from addresses that the server configures (icons of banks and
// import sources, tips pictures, covers): only these schemes, at most `maxBytes` downloaded and
// at most `maxDimension` pixels wide or high once decoded.
struct ImageFetchPolicy
{
    QStringList schemes { QStringLiteral("https") };
    qint64 maxBytes = 4 * 1024 * 1024;
    int maxDimension = 4096;
    int timeoutMs = 15000;
};

// The bytes of one fetched picture, or why there are none.
struct FetchedImage
{
    QByteArray bytes;
    QString error;
    // The HTTP status of a refused download (0 for other failures) and its message for the user
    // ("HTTP 404 Not Found").
    int httpStatus = 0;
    QString httpMessage;
    bool ok() const { return error.isEmpty(); }

    static FetchedImage of(QByteArray bytes);
    static FetchedImage failure(QString error);
};

// What one fetch may do besides the policy. Fields in alphabetical order.
struct FetchOptions
{
    // The most bytes this download may take; 0: the policy's limit.
    qint64 maxBytes = 0;
    // Called with the expected total (none when unknown) and the bytes received so far while
    // the picture downloads; not called when it comes from the disk cache.
    std::function<void(std::optional<qint64> total, qint64 received)> onProgress {};
};

// Fetches pictures over the network through the application's picture cache on disk
// (`cacheFolder`, at most 50 MB). Redirects are followed only to addresses of the allowed
// schemes; a download is cut off as soon as it passes the size limit.
class NetworkImageFetcher
{
public:
    static const ImageFetchPolicy &policy();
    // Tests allow plain http for their fake service on 127.0.0.1.
    static void setPolicy(const ImageFetchPolicy &policy);

    // Tests keep every fetch on this machine: with this set, an address whose host is not a
    // loopback one fails at once, without a name lookup. Off in the application.
    static void setLoopbackOnly(bool loopbackOnly);

    // The disk cache's folder: "images" in the user's cache location as it is now. Every fetch
    // and cache call reads it again, so the cache follows a change of that location (a test's
    // fresh home).
    static QString cacheFolder();
    // Forgets the folder the cache was pointed at, so the next use lays it out again even where
    // the path is the same (a folder removed and made anew under the cache).
    static void resetCacheFolder();

    // True for an address with a host and an allowed scheme.
    static bool isAllowed(const QUrl &url);

    static QCoro::Task<FetchedImage> fetch(QString address);
    static QCoro::Task<FetchedImage> fetch(QString address, FetchOptions options);

    // Puts `bytes` into the disk cache as the picture of `address`, so a later fetch of it needs
    // no download (an image just uploaded is shown from the bytes that were sent). False when
    // the cache could not take it.
    static bool storeInCache(const QString &address, const QByteArray &bytes);
    // Removes the picture of `address` from the disk cache; false when it held none.
    static bool removeFromCache(const QString &address);
    // How many fetches are under way (tests wait for them before they end).
    static int pendingFetches();

    // Decodes a raster picture (PNG, JPEG, WebP ...) after checking its size against the
    // policy, so a small file that declares a huge picture is never decoded; none when it cannot
    // be read or is too large.
    static std::optional<QImage> decodeRaster(const QByteArray &bytes);
    // The same picture decoded to fill `fill` pixels: scaled while it is read (never held whole)
    // to cover the size, then cut to its middle. Within the same limits.
    static std::optional<QImage> decodeRasterFilling(const QByteArray &bytes, QSize fill);
};
