/*
 * Makes items from a path, a key or an address, leaving the other two null, and turns an item into
 * an address or a log line.
 */
#include "base/image/file_item.h"

#include "base/config/image_host_config.h"
#include "base/records/bill.h"

namespace {

// An empty but non-null text stays empty, so the log tells the two apart.
QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("null") : text;
}

} // namespace

FileItemPtr FileItem::forFile(const QString &path)
{
    auto item = std::make_shared<FileItem>();
    item->path = path;
    return item;
}

FileItemPtr FileItem::forKey(const QString &key)
{
    auto item = std::make_shared<FileItem>();
    item->fileKey = key;
    return item;
}

FileItemPtr FileItem::forUrl(const QString &url)
{
    auto item = std::make_shared<FileItem>();
    item->url = url;
    return item;
}

QString FileItem::buildImageUrl(bool smallImage) const
{
    // A complete address wins over the key and ignores `smallImage`.
    if (!url.isEmpty())
        return url;
    return Bill::getImageUrls(fileKey, smallImage, ImageHostConfig::imageHost());
}

QString FileItem::toString() const
{
    // One arg() call with all values fills the markers in a single pass, so a path containing "%1"
    // is left intact.
    return QStringLiteral("file-item-info:type=%1; status=%2; percent=%3; fileKey=%4; path=%5")
        .arg(QString::number(type), QString::number(static_cast<int>(status)),
            QString::number(percent), orNull(fileKey), orNull(path));
}
