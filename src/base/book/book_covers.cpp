/*
 * Maps a cover address to the picture a view draws: built-in kinds are recognised by marker or
 * path, and other addresses pass through unchanged. The overload for a book resolves its cover
 * first.
 */
#include "base/book/book_covers.h"

#include "base/records/book.h"

#include <QUrl>

namespace {

// Whether `address` names `path` of a resource host ("<host>/<path>", or the bare path).
bool namesHostPath(const QString &address, const QString &path)
{
    if (address == path)
        return true;
    if (!address.endsWith(path))
        return false;
    const QString host = address.left(address.size() - path.size());
    // With path "a.png", "h/a.png" leaves "h/" and matches; "xa.png" leaves "x", which lacks the
    // slash, and does not.
    return host.endsWith(QLatin1Char('/')) && QUrl(host, QUrl::StrictMode).isValid();
}

} // namespace

QString BookCovers::pictureOf(const QString &cover)
{
    if (cover.isEmpty() || namesHostPath(cover, Book::kDefaultCoverPath))
        return QString::fromLatin1(kDefaultPicture);
    if (cover == QLatin1String("-") || cover == QLatin1String("--"))
        return QString::fromLatin1(kPlainPicture);
    if (namesHostPath(cover, Book::kCustomCoverBgPath))
        return QString::fromLatin1(kCustomBgPicture);
    return cover;
}

QString BookCovers::pictureOf(const Book &book, const QString &resourceHost)
{
    return pictureOf(book.getCover(resourceHost));
}
