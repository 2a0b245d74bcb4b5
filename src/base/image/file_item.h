#pragma once

#include <QString>

#include <memory>

// One image attachment of a form or a preview. The same object is shared by the image panel's
// list, the host page's own list and the upload queue (`FileItemPtr`), so a change made by one of
// them (a new key, a new status, the progress) is seen by all.
class FileItem
{
public:
    enum class Status { Waiting = 1, Uploading = 2, Failed = 3, Done = 4 };
    static constexpr int kTypeImage = 1;

    // Local file: the picked file while waiting, the prepared temporary file while its upload
    // runs, null once the upload task has ended.
    QString path;
    // Key of the object in the store: set when the upload task starts (for an image stored with
    // a record, the stored key).
    QString fileKey;
    // A complete remote address (images shown from addresses); such an item is never uploaded.
    QString url;
    int type = kTypeImage;
    Status status = Status::Waiting;
    // Upload progress as a fraction from 0 to 1.
    double percent = 0.0;

    // An item for a picked file.
    static std::shared_ptr<FileItem> forFile(const QString &path);
    // An item for an image already stored with a record under `key`.
    static std::shared_ptr<FileItem> forKey(const QString &key);
    // An item for an image shown from its address.
    static std::shared_ptr<FileItem> forUrl(const QString &url);

    // True when the item has, or is getting, a remote copy (an address or a key).
    bool isUrl() const { return !url.isEmpty() || !fileKey.isEmpty(); }
    // The address of its remote copy: `url` when set, else the image host's address of
    // `fileKey` in full size or, with `smallImage`, in the 240-pixel variant. Null without
    // either.
    QString buildImageUrl(bool smallImage = false) const;

    // "file-item-info:type=1; status=2; percent=0.5; fileKey=...; path=..." ("null" for a
    // missing value), for the upload log.
    QString toString() const;
};

using FileItemPtr = std::shared_ptr<FileItem>;
