#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

// The pictures that views show by address, decoded at the size they are drawn and kept in
// memory (about 32 MB). An address is one of:
//  - "assets/..." : a picture packaged with the application (":/assets/...");
//  - an address ending in ".svg": a vector picture fetched over the network;
//  - any other address: a raster picture fetched over the network through the picture cache.
// Network addresses go through `NetworkImageFetcher` (https only, size and dimension limits).
// Vector pictures are drawn at the requested size; raster pictures are kept as decoded.
class NetworkImageCache : public QObject
{
    Q_OBJECT
public:
    static NetworkImageCache &instance();

    // The picture when it is ready (null otherwise); starts loading it when it is not. `size` is
    // the size in device pixels at which a vector picture is drawn.
    QImage image(const QString &address, QSize size);
    // Calls `done` with the picture once it is ready (at once when it is), only while `context`
    // lives; a picture that cannot be loaded gives a null image.
    void request(const QString &address, QSize size, const QObject *context,
        std::function<void(const QImage &)> done);
    // The same for a picture shown filling `size` device pixels (a thumbnail): it is decoded at
    // that size, cut to its middle, and only that is kept.
    QImage filled(const QString &address, QSize size);
    void requestFilled(const QString &address, QSize size, const QObject *context,
        std::function<void(const QImage &)> done);
    // True once loading `address` has failed (it is not tried again in this run).
    bool failed(const QString &address) const { return failed_.contains(address); }
    // Forgets the picture of `address` (its cached file was removed), so it is loaded again.
    void evict(const QString &address);
    // Forgets every picture (tests).
    void clear();

Q_SIGNALS:
    // A picture is ready (or failed: `failed(address)`).
    void imageReady(const QString &address);

private:
    NetworkImageCache() = default;
    QImage lookup(const QString &address, QSize size, bool fill);
    void whenReady(const QString &address, QSize size, bool fill, const QObject *context,
        std::function<void(const QImage &)> done);
    void load(const QString &address);
    QImage render(const QString &address, QSize size, bool fill);

    QCache<QString, QByteArray> bytes_ { 16 * 1024 }; // in KB
    QCache<QString, QImage> images_ { 32 * 1024 }; // in KB
    QHash<QString, bool> loading_;
    QHash<QString, bool> failed_;
};
