/*
 * Draws one attached image as a fixed square and turns mouse input on it into a tap, a removal or
 * the upload log. The constructor, a new tile size and a changed status all lead to rebuild(),
 * which copies the item's status into shown_, runs or stops the spinner timer and has
 * loadPicture() choose the source. Decoding finishes later in a callback that fills picture_ and
 * asks for a repaint. Painting takes the status from shown_, so a new status does not show until
 * the next rebuild(). A press sets flags that the release reads to pick the action.
 */
#include "gui/image/image_item_widget.h"

#include "base/image/file_upload_log.h"
#include "base/image/image_decoder.h"
#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/image/file_upload_log_sheet.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int kRemoveIcon = 24;
constexpr int kRemovePadding = 2;
// The progress arc turns a twentieth of a turn every step.
constexpr int kSpinStepMs = 50;
constexpr int kSpinSteps = 20;

} // namespace

ImageItemWidget::ImageItemWidget(
    FileItemPtr item, int size, int corner, Action onTap, Action onRemove, QWidget *parent)
    : QWidget(parent)
    , item_(std::move(item))
    , size_(size)
    , corner_(corner)
    , onTap_(std::move(onTap))
    , onRemove_(std::move(onRemove))
    , shown_(item_->status)
    , spinner_(new QTimer(this))
    , longPress_(new QTimer(this))
{
    guardOwnDoubleClicks(this);
    setFixedSize(size_, size_);
    setCursor(Qt::PointingHandCursor);
    spinner_->setInterval(kSpinStepMs);
    connect(spinner_, &QTimer::timeout, this, [this] { update(); });
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    connect(longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        showUploadLog();
    });
    rebuild();
}

void ImageItemWidget::setTileSize(int size, int corner)
{
    if (size == size_ && corner == corner_)
        return;
    size_ = size;
    corner_ = corner;
    setFixedSize(size_, size_);
    loadedFrom_.clear(); // decode again at the new size
    rebuild();
}

void ImageItemWidget::refreshState(FileItem::Status status)
{
    // The argument is only compared with shown_; rebuild() reads the status from the item itself,
    // so a report that is already outdated still leads to the current state.
    if (status == shown_)
        return;
    rebuild();
}

void ImageItemWidget::rebuild()
{
    shown_ = item_->status;
    if (showsProgress())
        spinner_->start();
    else
        spinner_->stop();
    loadPicture();
    update();
}

bool ImageItemWidget::showsProgress() const
{
    // Only a picked file waits for its upload task (an item with nothing to show shows "Error").
    return !item_->isUrl() && !item_->path.isEmpty()
        && (shown_ == FileItem::Status::Waiting || shown_ == FileItem::Status::Uploading);
}

void ImageItemWidget::loadPicture()
{
    QString from;
    Source source = Source::None;
    if (!item_->path.isEmpty()) {
        source = Source::LocalFile;
        from = item_->path;
    } else if (item_->isUrl()) {
        source = Source::Network;
        from = item_->buildImageUrl(false);
    }
    // Set before the early return, because paintEvent() picks the error text or the picture by it
    // even when nothing is loaded again.
    source_ = source;
    // While the path or URL stays the same, a rebuild() for a new status does not decode the
    // picture again. setTileSize() clears loadedFrom_ to get past this check.
    if (from == loadedFrom_)
        return;
    loadedFrom_ = from;
    // Loads are not cancelled. Each takes a number, and a result whose number is no longer the
    // latest is dropped, so a slow old load cannot cover a newer picture.
    const quint64 generation = ++loadGeneration_;
    if (source == Source::None) {
        picture_ = QImage();
        return;
    }
    // The picture shown so far stays until the new one is there (or when it cannot be loaded).
    const int side = static_cast<int>(size_ * devicePixelRatioOf(this));
    // The box is in device pixels: a 72 tile at ratio 1.25 is decoded for a box of 90 x 90, which
    // keeps the picture sharp on a scaled screen.
    const QSize box(side, side);
    const auto show = [this, generation](QImage image) {
        if (generation != loadGeneration_ || image.isNull())
            return;
        picture_ = std::move(image);
        update();
    };
    if (source == Source::LocalFile) {
        whenDone(ImageDecoder::decodeFileAsync(from, box, ImageDecoder::Fit::Cover), this, show);
        return;
    }
    whenDone(NetworkImageFetcher::fetch(from, { .maxBytes = 20 * 1024 * 1024 }), this,
        [this, generation, box, show](FetchedImage fetched) {
            if (generation != loadGeneration_ || !fetched.ok())
                return;
            whenDone(ImageDecoder::decodeBytesAsync(fetched.bytes, box, ImageDecoder::Fit::Cover),
                this, show);
        });
}

QRect ImageItemWidget::removeRect() const
{
    // 24 + 2 * 2 gives a 28 pixel square, so on a 120 wide tile it begins at x = 92. paintEvent()
    // takes the padding off again, which leaves a click area slightly larger than the icon.
    const int box = kRemoveIcon + 2 * kRemovePadding;
    return QRect(width() - box, 0, box, box);
}

void ImageItemWidget::showUploadLog()
{
    const FileUploadLogPtr log = FileUploadLogManager::getLog(item_->fileKey);
    if (!log) {
        toast(S::current().image_no_log());
        return;
    }
    showSheet(this, new FileUploadLogSheet(log), { .isFullHeight = true });
}

QSize ImageItemWidget::sizeHint() const
{
    return { size_, size_ };
}

void ImageItemWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QRectF r = rect();
    QPainterPath clip;
    clip.addRoundedRect(r, corner_, corner_);

    if (source_ == Source::None) {
        p.fillPath(clip, theme.cardColor);
        QFont font = theme.bodySmall.font();
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(theme.textMain);
        p.drawText(r, Qt::AlignCenter, ImageTexts::kTileError);
    } else {
        p.save();
        p.setClipPath(clip);
        if (source_ == Source::Network)
            p.fillRect(r, QColor::fromRgba(kNetworkBackground));
        NetworkImageWrapper::paintCover(&p, r, picture_);
        p.restore();
    }
    // The layer that takes the taps: black at 26 %.
    p.fillPath(clip, QColor(0, 0, 0, 66));

    const QRectF remove
        = QRectF(removeRect())
              .adjusted(kRemovePadding, kRemovePadding, -kRemovePadding, -kRemovePadding);
    Icons::paint(&p, remove, Icons::kClose, Qt::white);

    const QPointF centre = r.center();
    if (showsProgress()) {
        const QRectF ring(centre.x() - 7, centre.y() - 7, 14, 14);
        p.setPen(QPen(QColor::fromRgba(0x50FFFFFF), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // The arc's angle is read from the clock, the timer only asks for the frames: the ring
        // turns as before, and a clock that stands still draws it at one angle.
        const qint64 step = Clock::monotonicNowMs() / kSpinStepMs;
        // The second modulo keeps the phase within 0 to 19 for a negative step as well: -3 % 20 is
        // -3, then -3 + 20 = 17.
        const int phase = static_cast<int>(((step % kSpinSteps) + kSpinSteps) % kSpinSteps);
        // drawArc() counts in sixteenths of a degree, anticlockwise when positive, so the minus
        // sign turns the ring clockwise. Phase 5 starts at -5 * 18 * 16 = -1440, which is 90
        // degrees past three o'clock, and the arc spans 100 degrees.
        p.drawArc(ring, -phase * (360 / kSpinSteps) * 16, 100 * 16);
    }
    if (showsFailedMark()) {
        const QRectF mark(centre.x() - 14, centre.y() - 14, 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.colorScheme.error);
        p.drawEllipse(mark);
        Icons::paint(&p, mark.adjusted(5, 5, -5, -5), Icons::kPriorityHigh, Qt::white);
    }
}

void ImageItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    longPressed_ = false;
    pressedOnRemove_ = removeRect().contains(event->position().toPoint());
    if (!pressedOnRemove_)
        longPress_->start();
    event->accept();
}

void ImageItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    longPress_->stop();
    event->accept();
    if (longPressed_ || !rect().contains(event->position().toPoint()))
        return;
    const FileItemPtr item = item_; // the action may delete this tile
    // Removal needs both press and release on the icon. A press on the icon that slides onto the
    // picture does nothing, while one that starts on the picture and ends on the icon still counts
    // as a tap.
    if (pressedOnRemove_ && removeRect().contains(event->position().toPoint())) {
        if (onRemove_)
            onRemove_(item);
    } else if (!pressedOnRemove_ && onTap_) {
        onTap_(item);
    }
}

void ImageItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    longPress_->stop();
    // Keeps a left button that is still held from ending in a tap as well; the next left press
    // clears the flag.
    longPressed_ = true;
    showUploadLog();
}
