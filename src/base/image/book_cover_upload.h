#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class UserSession;

// The road of a book cover of the user's own after cropping: an upload token (kind 2), the
// upload to the object store under a new key, the cover address under the cover image host
// (`Book::buildCoverImageUrl`), and the cropped file put into the image cache under that address
// so the cover shows without a download. The cropped file is removed in every case.
namespace BookCoverUpload {

inline constexpr int kUploadKind = 2;

// The cover address, uploaded for the user of `session` (which outlives the upload); none when
// the token, the upload or the file failed.
QCoro::Task<std::optional<QString>> upload(const UserSession &session, QString croppedPath);

} // namespace BookCoverUpload
