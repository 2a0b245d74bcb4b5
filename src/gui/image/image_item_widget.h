#pragma once

#include "base/image/file_item.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QTimer;

// The tile of one attached image: the picture (the local file while there is one, else the
// network picture of its key, else "Error") under a light dark layer, the remove icon at the top
// right, a small spinning circle while the image waits for its upload task (its angle read from
// `Clock`, so a fake clock holds it still), and a mark while its upload failed. A click calls the
// tap action, a long press (or a right click) shows the upload log; pictures are decoded on a
// worker thread at the tile's size.
//
// The tile redraws when `refreshState` brings a status other than the one it shows
// (`ImageItemState.refreshState`); the item itself is shared with the panel and the queue.
class ImageItemWidget : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void(const FileItemPtr &)>;

    ImageItemWidget(FileItemPtr item, int size, int corner, Action onTap, Action onRemove,
        QWidget *parent = nullptr);

    const FileItemPtr &item() const { return item_; }
    void setTileSize(int size, int corner);

    // Redraws with the item as it is now when `status` differs from the status shown.
    void refreshState(FileItem::Status status);
    // Redraws with the item as it is now (a new layout of the panel).
    void rebuild();
    FileItem::Status shownStatus() const { return shown_; }

    // What the tile shows (tests and screenshots).
    enum class Source { None, LocalFile, Network };
    Source source() const { return source_; }
    bool hasPicture() const { return !picture_.isNull(); }
    bool showsProgress() const;
    bool showsFailedMark() const { return shown_ == FileItem::Status::Failed; }
    QRect removeRect() const;

    // Opens the upload log of the item (the long press): the log sheet, or "No log".
    void showUploadLog();

    QSize sizeHint() const override;

    // The light grey behind a network picture.
    static constexpr QRgb kNetworkBackground = 0xFFE0E0E0;
    // Time a press must be held to count as a long press.
    static constexpr int kLongPressMs = 500;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void loadPicture();

    FileItemPtr item_;
    int size_;
    int corner_;
    Action onTap_;
    Action onRemove_;
    FileItem::Status shown_;
    Source source_ = Source::None;
    QString loadedFrom_;
    QImage picture_;
    QTimer *spinner_;
    QTimer *longPress_;
    bool longPressed_ = false;
    bool pressedOnRemove_ = false;
    quint64 loadGeneration_ = 0;
};
