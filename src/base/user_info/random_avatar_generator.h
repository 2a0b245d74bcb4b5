#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The addresses of avatars: one of the 748 ready-made images on the resource host
// ("avatar/randv1_<n>.png", n from 1 to 748, drawn through RandomSource), or a picture of the
// user's own uploaded to the object store, shown through the avatar image host over https (the
// object key followed by the image-style suffix).
namespace RandomAvatarGenerator {

inline constexpr int kRandomAvatarCount = 748;

QString getRandomImageKey();
QString assembleUploadUserAvatar(const QString &key);

// Uploads the cropped picture at `filePath` as an avatar: an upload token for covers and
// avatars ("common" / "uploadtoken", kind 2), then the file under a new key without prefix.
// The address of the uploaded avatar, the file deleted; none when the token was refused (the
// request layer showed why) or the upload failed (logged; the file is kept). The picture is
// `userId`'s ("" while nobody is signed in): the token is asked with his sign-in only, and when
// he is not the one signed in, or is no longer by the time the token comes, nothing is sent or
// uploaded (none, the file kept).
QCoro::Task<std::optional<QString>> uploadAvatar(QString userId, QString filePath);

} // namespace RandomAvatarGenerator
