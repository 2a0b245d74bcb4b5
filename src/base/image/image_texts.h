#pragma once

#include <QString>

// Technical texts of the image attachments that read the same in every display language (the
// upload queue's token toast, a failed tile, an empty preview page, the download log's host line).
// The other texts of these views come from the message catalogue.
namespace ImageTexts {

inline const QString kUploadTokenError = QStringLiteral("Nelvox: upload token error.");
inline const QString kTileError = QStringLiteral("Error");
inline const QString kPreviewNone = QStringLiteral("NONE");
inline const QString kLoadLogHostPrefix = QStringLiteral("Host: ");
inline const QString kImageUrlEmpty = QStringLiteral("Image url is empty");

} // namespace ImageTexts
