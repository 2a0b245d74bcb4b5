#pragma once

#include "base/image/file_item.h"
#include "base/image/image_load_log.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

// Attached pictures are full-size photos: a larger download limit than for icons.
inline constexpr qint64 kAttachmentMaxBytes = 20 * 1024 * 1024;

class ActivityIndicator;
class QTimer;
class QVariantAnimation;

// One page of the gallery: the picture of an item fitted inside the page, zoomable from 1 to 4
// (mouse wheel around the pointer, or `zoomBy`) and moved by dragging while zoomed. A local
// file is decoded from disk; a picture known by its address is downloaded through the disk cache
// with a new download log, a 32 x 32 progress circle showing meanwhile and "Load Error!" with the
// HTTP message when it fails; an item with neither shows "NONE". A click closes the preview, a
// double click opens the download log.
class GalleryPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 4.0;

    enum class State { Idle, Loading, Shown, Failed, None };

    explicit GalleryPage(FileItemPtr item, QWidget *parent = nullptr);

    const FileItemPtr &item() const { return item_; }
    // Starts loading the picture (once).
    void load();
    State state() const { return state_; }
    // The text shown instead of a picture ("Load Error! HTTP 404 Not Found", "NONE").
    QString message() const { return message_; }
    const QImage &image() const { return image_; }
    // The download log of a network picture; null for a local one.
    std::shared_ptr<const ImageLoadLog> loadLog() const { return log_; }

    double zoom() const { return zoom_; }
    // Zooms by `factor` around `anchor` (the page's centre when null), within 1 to 4.
    void zoomBy(double factor, QPointF anchor = QPointF(-1, -1));
    void resetZoom();
    // Where the picture is drawn.
    QRectF pictureRect() const;

Q_SIGNALS:
    void tapped();
    void doubleTapped();
    // A drag at zoom 1 asks for the next (1) or the previous (-1) page.
    void swiped(int direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void show(QImage image);
    void fail(const QString &httpMessage);
    void updateMessage();
    void clampPan();

    FileItemPtr item_;
    State state_ = State::Idle;
    QString message_;
    QString httpMessage_;
    QImage image_;
    std::shared_ptr<ImageLoadLog> log_;
    ActivityIndicator *spinner_;
    QTimer *tapTimer_;
    double zoom_ = 1.0;
    QPointF pan_;
    QPointF pressAt_;
    QPointF panAtPress_;
    bool dragging_ = false;
};

// The pages of the preview side by side, one shown at a time; arrow keys and the thumbnails
// page through them (200 ms, the ease curve). Pages load when they are shown or next to it.
class ImageGalleryView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageAnimationMs = 200;

    ImageGalleryView(const QList<FileItemPtr> &items, int initialIndex, QWidget *parent = nullptr);

    int currentIndex() const { return current_; }
    int count() const { return static_cast<int>(pages_.size()); }
    GalleryPage *page(int index) const { return pages_.value(index); }
    // Moves to page `index` with the page animation (at once while animations are off).
    void animateToPage(int index);
    void jumpToPage(int index);

Q_SIGNALS:
    void pageChanged(int index);
    void tapped();
    void doubleTapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placePages();
    void setCurrent(int index);

    QList<GalleryPage *> pages_;
    int current_ = 0;
    double offset_ = 0; // the shown position in pages
    QVariantAnimation *animation_;
};

// The thumbnails under the gallery (from 2 items on): a centred row of squares (36 on the phone
// layout, 48 otherwise, 8 apart, corner radius 6, on black), the current one under a dark layer
// with a white border. A click on another square moves the gallery there.
class ImageThumbnailStrip : public QWidget
{
    Q_OBJECT
public:
    ImageThumbnailStrip(const QList<FileItemPtr> &items, QWidget *parent = nullptr);

    void setCurrent(int index);
    int current() const { return current_; }
    int squareSize() const;
    QRect squareRect(int index) const;
    bool hasPicture(int index) const { return !pictures_.value(index).isNull(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void squareClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadPictures();

    QList<FileItemPtr> items_;
    QList<QImage> pictures_;
    int current_ = 0;
    bool loaded_ = false;
};
