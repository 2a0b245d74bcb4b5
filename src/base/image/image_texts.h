#pragma once

#include <QString>

// Texts of the image attachments that read the same in every display language (the toasts and
// labels of the image panel, the preview with its download log and the crop page, and the
// upload queue's toast). The other texts of these views come from the message catalogue.
namespace ImageTexts {

inline const QString kUploadTokenError = QStringLiteral("Nelvox: upload token error.");
inline const QString kNoLog = QStringLiteral("没有日志");
inline const QString kPickFailed = QStringLiteral("图片选择失败");
inline const QString kCountSuffix = QStringLiteral("张");
inline const QString kTileError = QStringLiteral("Error");
inline const QString kPreviewNone = QStringLiteral("NONE");
inline const QString kLoadLogTitle = QStringLiteral("加载日志");
inline const QString kLoadLogElapsedPrefix = QStringLiteral("耗时 ");
inline const QString kLoadLogClearCache = QStringLiteral("清除缓存");
inline const QString kLoadLogHostPrefix = QStringLiteral("Host: ");
inline const QString kImageUrlEmpty = QStringLiteral("Image url is empty");
inline const QString kImageSaved = QStringLiteral("图片已保存");
inline const QString kImageSaveFailed = QStringLiteral("图片保存失败");
inline const QString kCropFailed = QStringLiteral("图片裁剪失败，请重试");

} // namespace ImageTexts
