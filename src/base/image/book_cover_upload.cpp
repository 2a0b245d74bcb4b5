/*
 * Runs a cover upload as one coroutine in which each step needs the result of the one before: the
 * token admits the upload, the store's answer settles the key, and the key gives the address that
 * both the image cache and the caller use.
 */
#include "base/image/book_cover_upload.h"

#include "base/book/user_session.h"
#include "base/config/api_configs.h"
#include "base/config/image_host_config.h"
#include "base/image/file_upload_processor.h"
#include "base/image/object_store_client.h"
#include "base/network/api/common_api.h"
#include "base/records/book.h"
#include "base/utils/functions.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

namespace BookCoverUpload {

QCoro::Task<std::optional<QString>> upload(const UserSession &session, QString croppedPath)
{
    const QString userId = session.storedUserId();
    const ApiResult<QString> token = co_await CommonAPI::getUploadToken(userId, kUploadKind);
    // A successful answer can still carry no token or an empty one.
    if (!token.isSuccess() || !token.data || token.data->isEmpty()) {
        QFile::remove(croppedPath);
        co_return std::nullopt;
    }
    const QString key = generateUploadFileKey();
    const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
    const StorePutResult put = co_await client.put(*token.data, key, croppedPath, {},
        [](const QString &status) { qDebug().noquote() << "book cover upload:" << status; });
    if (!put.ok) {
        qDebug().noquote() << "book cover upload failed:" << put.errorText();
        QFile::remove(croppedPath);
        co_return std::nullopt;
    }
    QString stored = key;
    // The key in the store's answer wins: with "a" sent and "b" answered, the address is built
    // from "b". A missing or non-string "key" keeps the generated one.
    if (const auto answered = put.raw.find("key");
        answered != put.raw.end() && answered->is_string())
        stored = QString::fromStdString(answered->get<std::string>());
    const QString address = Book::buildCoverImageUrl(stored, ApiConfigs::getCoverImageHost());
    // Must precede the removal, because the cache reads the bytes from this file. The result is
    // ignored, so a failed caching still returns the address.
    LocalFileCacheManager::cacheImage(croppedPath, address);
    QFile::remove(croppedPath);
    co_return address;
}

} // namespace BookCoverUpload
