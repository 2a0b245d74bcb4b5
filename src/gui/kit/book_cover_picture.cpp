/*
 * Looks up a cover in the shared image cache and falls back to the packaged default when that
 * gives no picture, for both the filling and the plain variant.
 */
#include "gui/kit/book_cover_picture.h"

#include "gui/kit/network_image_cache.h"

namespace BookCoverPicture {

namespace {

QImage ownOrDefault(const QString &address, QSize size, bool fill, bool *own)
{
    NetworkImageCache &cache = NetworkImageCache::instance();
    const auto look
        = [&](const QString &at) { return fill ? cache.filled(at, size) : cache.image(at, size); };
    const QImage mine = address.isEmpty() ? QImage() : look(address);
    // An empty address counts as having no picture of its own.
    if (own)
        *own = !mine.isNull();
    return mine.isNull() ? look(kPackagedDefault) : mine;
}

} // namespace

QImage filled(const QString &address, QSize size, bool *own)
{
    return ownOrDefault(address, size, true, own);
}

QImage image(const QString &address, QSize size, bool *own)
{
    return ownOrDefault(address, size, false, own);
}

} // namespace BookCoverPicture
