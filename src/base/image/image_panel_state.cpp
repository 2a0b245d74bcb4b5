/*
 * Holds the picked images of a panel and derives from that one list what the panel shows: tile
 * rows, footer and count text. It also answers whether the images are ready and which keys they
 * have. Nothing derived is cached, so results reflect the list and item states at the time of the
 * call.
 */
#include "base/image/image_panel_state.h"

#include "base/intl/s.h"

ImagePanelState::ImagePanelState(const QList<FileItemPtr> &initialItems)
{
    // Null entries are dropped here because the other methods dereference items unchecked.
    for (const FileItemPtr &item : initialItems)
        if (item)
            items_.append(item);
}

QList<FileItemPtr> ImagePanelState::addFiles(const QStringList &paths)
{
    QList<FileItemPtr> added;
    // The initial list is not capped and may already exceed `kMaxImages`, so the room is held at
    // zero. Paths beyond the room are ignored, and the returned list has only the items added.
    const qsizetype room = std::max<qsizetype>(0, kMaxImages - items_.size());
    for (qsizetype i = 0; i < std::min(room, paths.size()); ++i) {
        FileItemPtr item = FileItem::forFile(paths.at(i));
        items_.append(item);
        added.append(item);
    }
    return added;
}

void ImagePanelState::remove(const FileItemPtr &item)
{
    items_.removeOne(item);
}

void ImagePanelState::clearImages()
{
    items_.clear();
}

// No value means the panel is empty; an empty list means there are images but none has a key yet.
std::optional<QStringList> ImagePanelState::getImageKeys() const
{
    if (items_.isEmpty())
        return std::nullopt;
    QStringList keys;
    for (const FileItemPtr &item : items_)
        if (!item->fileKey.isEmpty())
            keys.append(item->fileKey);
    return keys;
}

// A failed item blocks even if it has a url or key. Others pass with a url, a key or status Done,
// and an empty panel counts as prepared.
bool ImagePanelState::isImagePrepared() const
{
    for (const FileItemPtr &item : items_) {
        if (item->status == FileItem::Status::Failed)
            return false;
        if (item->url.isEmpty() && item->fileKey.isEmpty()
            && item->status != FileItem::Status::Done)
            return false;
    }
    return true;
}

int ImagePanelState::indexOfReported(const FileItemPtr &reportedItem) const
{
    if (!reportedItem)
        return -1;
    // The same pointer wins over equal contents, so with duplicates the exact item is found; the
    // comparison below returns the first match.
    if (const qsizetype same = items_.indexOf(reportedItem); same >= 0)
        return static_cast<int>(same);
    const FileItem &reported = *reportedItem;
    const bool byKey = reported.isUrl();
    for (int i = 0; i < items_.size(); ++i) {
        const FileItem &item = *items_.at(i);
        if (byKey ? (item.isUrl() && item.fileKey == reported.fileKey && item.url == reported.url)
                  : (!item.isUrl() && item.path == reported.path))
            return i;
    }
    return -1;
}

QList<QList<ImagePanelState::Tile>> ImagePanelState::tileRows() const
{
    QList<Tile> tiles;
    for (int i = 0; i < items_.size(); ++i)
        tiles.append({ Tile::Kind::Image, i });
    if (items_.size() < kMaxImages)
        tiles.append({ Tile::Kind::Add, -1 });
    // Placeholders fill the grid only once the images need more than one row. If `kColumns` were 3
    // and `kMaxImages` 6, four images would give four image tiles, one Add and one placeholder.
    if (items_.size() > kColumns)
        while (tiles.size() < kMaxImages)
            tiles.append({ Tile::Kind::Placeholder, -1 });
    QList<QList<Tile>> rows;
    for (int i = 0; i < tiles.size(); ++i) {
        // Index 0 also opens a row, so `rows.last()` always has one to append to.
        if (i % kColumns == 0)
            rows.append(QList<Tile>());
        rows.last().append(tiles.at(i));
    }
    return rows;
}

ImagePanelState::Footer ImagePanelState::footer(bool locationEntry, bool maybeOverseas) const
{
    // The region entry takes precedence over the count hint, however many images there are.
    if (locationEntry && maybeOverseas)
        return Footer::RegionEntry;
    if (items_.size() >= 2)
        return Footer::MaxCountHint;
    return Footer::None;
}

QString ImagePanelState::countText() const
{
    return items_.isEmpty()
        ? QString()
        : QString::number(items_.size()) + S::current().bill_image_count_suffix();
}
