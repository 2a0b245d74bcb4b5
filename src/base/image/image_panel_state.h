#pragma once

#include "base/image/file_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the image panel of a form, without views: its items, what is added when files
// are picked, the keys a form stores, whether the form may save, and the tiles of its grid.
class ImagePanelState
{
public:
    static constexpr int kMaxImages = 6;
    static constexpr int kColumns = 3;

    explicit ImagePanelState(const QList<FileItemPtr> &initialItems = {});

    const QList<FileItemPtr> &items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }

    // Makes waiting items for the first files that fit in the free places (the others are
    // dropped), appends them and gives them (to be queued).
    QList<FileItemPtr> addFiles(const QStringList &paths);
    // Takes `item` out of the panel; its upload, if queued, goes on.
    void remove(const FileItemPtr &item);
    // Empties the panel; queued uploads go on.
    void clearImages();

    // The keys a form stores: none for an empty panel, else the non-empty keys in panel order
    // (items whose upload has not started have none yet).
    std::optional<QStringList> getImageKeys() const;
    // Whether the form may save: every item has an address or a key or is done, and none has
    // failed (a failed item must be removed first). True for an empty panel.
    bool isImagePrepared() const;

    // The item of the panel that a report of the upload queue is about: the same object, else
    // the first with the same key (an item with a remote copy) or the same local file; -1 when
    // none is.
    int indexOfReported(const FileItemPtr &reported) const;

    // The tiles of the grid, in rows of three: the images, the add tile while there is room,
    // then empty places up to 6 once there are more than 3 images.
    struct Tile
    {
        enum class Kind { Image, Add, Placeholder };
        Kind kind = Kind::Image;
        // The item's index for an image tile, else -1.
        int index = -1;
        bool operator==(const Tile &) const = default;
    };
    QList<QList<Tile>> tileRows() const;

    // The line under the grid: the region entry (when the host offers it and the device may be
    // abroad), else the maximum-count hint from 2 images on, else nothing.
    enum class Footer { None, RegionEntry, MaxCountHint };
    Footer footer(bool locationEntry, bool maybeOverseas) const;

    // The count shown in the host's form row: "3张" ("3" in English), or "" without images.
    QString countText() const;

private:
    QList<FileItemPtr> items_;
};
