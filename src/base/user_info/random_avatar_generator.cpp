/*
 * Gives avatar addresses, either of a random ready-made picture or of one the user uploads. An
 * upload goes from token to sign-in check, store, deletion of the local file and address; a
 * failing token, check or store ends it with none before the file is touched. The user is fixed in
 * `sender` at the start, so the later check is about the one who asked.
 */
#include "base/user_info/random_avatar_generator.h"

#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/image/object_store_client.h"
#include "base/network/api/common_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/app_config.h"
#include "base/utils/functions.h"
#include "base/utils/random_source.h"

#include <QDebug>
#include <QFile>

namespace RandomAvatarGenerator {

namespace {

constexpr int kAvatarUploadKind = 2;

} // namespace

QString getRandomImageKey()
{
    // The draw is from 0 to 747 while the files count from 1: 0 gives randv1_1.png, 747 gives
    // randv1_748.png.
    const int n = RandomSource::bounded(0, kRandomAvatarCount) + 1;
    return ServerHostConfig::getResUrl(QStringLiteral("avatar/randv1_%1.png").arg(n));
}

QString assembleUploadUserAvatar(const QString &key)
{
    const AppConfig &config = AppConfig::current();
    return config.avatarImageHost + key + config.avatarStyleSuffix;
}

QCoro::Task<std::optional<QString>> uploadAvatar(QString userId, QString filePath)
{
    const RequestUser sender = RequestUser::of(userId);
    // Capturing by reference works here because the coroutine keeps its own copy of the by-value
    // userId across the waits.
    QCoro::Task<ApiResult<QString>> tokenCall
        = sentFor(sender, [&] { return CommonAPI::getUploadToken(userId, kAvatarUploadKind); });
    const ApiResult<QString> token = co_await std::move(tokenCall);
    if (!token.isSuccess() || !token.data || token.data->isEmpty())
        co_return std::nullopt;
    // His picture does not go up once he has signed out or another user has signed in.
    if (!sender.isCurrent()) {
        qInfo().noquote() << "=====avatar upload: not sent, user"
                          << (userId.isEmpty() ? QStringLiteral("(nobody)") : userId)
                          << "is no longer signed in";
        co_return std::nullopt;
    }
    const QString key = generateUploadFileKey();
    const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
    const StorePutResult put = co_await client.put(*token.data, key, filePath, {}, {});
    if (!put.ok) {
        qWarning().noquote() << "=====avatar upload:" << put.errorText();
        co_return std::nullopt;
    }
    // A key named in the store's answer wins over the generated one, which stands when the answer
    // holds no text under "key".
    QString stored = key;
    if (const auto answered = put.raw.find("key");
        answered != put.raw.end() && answered->is_string())
        stored = QString::fromStdString(answered->get<std::string>());
    QFile::remove(filePath);
    co_return assembleUploadUserAvatar(stored);
}

} // namespace RandomAvatarGenerator
