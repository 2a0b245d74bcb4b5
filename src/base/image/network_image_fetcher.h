#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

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
    bool ok() const { return error.isEmpty(); }
};

// Fetches pictures over the network through the application's picture cache on disk (the cache
// folder's "images", at most 50 MB). Redirects are followed only to addresses of the allowed
// schemes; a download is cut off as soon as it passes the size limit.
class NetworkImageFetcher
{
public:
    static const ImageFetchPolicy &policy();
    // Tests allow plain http for their fake service on 127.0.0.1.
    static void setPolicy(const ImageFetchPolicy &policy);

    // True for an address with a host and an allowed scheme.
    static bool isAllowed(const QUrl &url);

    static QCoro::Task<FetchedImage> fetch(QString address);

    // Decodes a raster picture (PNG, JPEG, WebP ...) after checking its size against the
    // policy, so a small file that declares a huge picture is never decoded; none when it cannot
    // be read or is too large.
    static std::optional<QImage> decodeRaster(const QByteArray &bytes);
};
