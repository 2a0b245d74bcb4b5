/*
 * Shows a row of pictures one page at a time, with zooming, dragging and paging, and a strip of
 * thumbnails for the same items. Each page loads its own picture and turns mouse input into zoom,
 * pan or signals; the gallery answers a swipe by moving to a neighbour and passes taps on. The
 * gallery keeps two positions: the chosen index, which changes at once, and a fractional offset,
 * which the animation moves towards it and from which the pages are placed. The strip loads its
 * small pictures separately, and a click on it only emits a signal, so its marked square moves
 * when setCurrent() is called.
 */
#include "gui/image/image_gallery_view.h"

#include "base/image/image_decoder.h"
#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The ease curve of the page animation (cubic Bézier 0.25, 0.1, 0.25, 1).
QEasingCurve easeCurve()
{
    // The segment starts at (0, 0) by itself and has to end at (1, 1), so that the animation
    // finishes exactly on its end value.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Horizontal travel in logical pixels between press and release; a shorter drag at zoom 1 has no
// effect.
constexpr int kSwipeDistance = 60;

} // namespace

// ---- GalleryPage ----

GalleryPage::GalleryPage(FileItemPtr item, QWidget *parent)
    : QWidget(parent)
    , item_(std::move(item))
    , spinner_(new ActivityIndicator(14, this))
    , tapTimer_(new QTimer(this))
{
    guardOwnDoubleClicks(this);
    spinner_->setFixedSize(32, 32);
    spinner_->setColor(Qt::white);
    spinner_->hide();
    // Started on the release of a click and running for the system's double click time, so that
    // tapped() waits until a second click could have come.
    tapTimer_->setSingleShot(true);
    tapTimer_->setInterval(QApplication::doubleClickInterval());
    connect(tapTimer_, &QTimer::timeout, this, &GalleryPage::tapped);
}

void GalleryPage::load()
{
    // The state leaves Idle on the first call and never returns to it, so the gallery may call
    // this each time a page comes near. A failed picture is therefore not tried again.
    if (state_ != State::Idle)
        return;
    const QSize box(ImageDecoder::kMaxSide, ImageDecoder::kMaxSide);
    if (item_ && !item_->path.isEmpty()) {
        state_ = State::Loading;
        whenDone(ImageDecoder::decodeFileAsync(item_->path, box, ImageDecoder::Fit::Contain), this,
            [this](QImage image) {
                if (image.isNull())
                    fail(QString());
                else
                    show(std::move(image));
            });
    } else if (item_ && item_->isUrl()) {
        state_ = State::Loading;
        const QString url = item_->buildImageUrl(false);
        log_ = std::make_shared<ImageLoadLog>(url);
        spinner_->show();
        // The progress callback holds the log itself and not the page, so a report that comes
        // after the page is gone still has a valid log to write to.
        const std::shared_ptr<ImageLoadLog> log = log_;
        FetchOptions options { .maxBytes = kAttachmentMaxBytes,
            .onProgress = [log](std::optional<qint64> total, qint64 received) {
                log->addProgress(total, received);
            } };
        // The download and the decoding are two asynchronous steps, the second started from the
        // result of the first. The spinner stays until show() or fail() ends the loading.
        whenDone(
            NetworkImageFetcher::fetch(url, std::move(options)), this,
            [this, box](FetchedImage fetched) {
                if (!fetched.ok()) {
                    fail(fetched.httpMessage);
                    return;
                }
                whenDone(
                    ImageDecoder::decodeBytesAsync(fetched.bytes, box, ImageDecoder::Fit::Contain),
                    this, [this](QImage image) {
                        if (image.isNull())
                            fail(QString());
                        else
                            show(std::move(image));
                    });
            },
            [this](const TaskFailure &) { fail(QString()); });
    } else {
        state_ = State::None;
        message_ = ImageTexts::kPreviewNone;
        update();
    }
}

void GalleryPage::show(QImage image)
{
    image_ = std::move(image);
    state_ = State::Shown;
    spinner_->hide();
    // Besides setting zoom 1, this asks for the repaint that brings the new picture up.
    resetZoom();
}

void GalleryPage::fail(const QString &httpMessage)
{
    state_ = State::Failed;
    // Kept apart from the finished text, because updateMessage() builds that text again when the
    // language changes. It is empty when the decoding failed.
    httpMessage_ = httpMessage;
    spinner_->hide();
    updateMessage();
}

void GalleryPage::updateMessage()
{
    // Only the load error is built from a translated text here; the message of an item without a
    // picture stays as load() set it.
    if (state_ != State::Failed)
        return;
    message_ = S::current().common_load_error() + QLatin1Char(' ') + httpMessage_;
    update();
}

QRectF GalleryPage::pictureRect() const
{
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The picture's own pixels (the decoded size is at most the original's).
    const QSizeF source = QSizeF(image_.size()) / image_.devicePixelRatio();
    // The smaller ratio fits the whole picture. A 1600 x 900 picture in an 800 x 600 page gives
    // min(0.5, 0.67) = 0.5, so it is 800 x 450 at zoom 1 and 1600 x 900 at zoom 2. The ratio may
    // exceed 1, so a small picture is enlarged to the page.
    const double fit = std::min(width() / source.width(), height() / source.height());
    const QSizeF shown = source * fit * zoom_;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
    return QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

void GalleryPage::zoomBy(double factor, QPointF anchor)
{
    if (state_ != State::Shown)
        return;
    const double next = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
    // At a zoom limit the clamped value equals the present one, and neither the pan nor the screen
    // changes.
    if (qFuzzyCompare(next, zoom_))
        return;
    // A negative x stands for "no anchor"; y is not looked at.
    if (anchor.x() < 0)
        anchor = QPointF(width() / 2.0, height() / 2.0);
    // The point under the anchor stays under it.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
    // The distance from the picture's centre to the anchor grows with the zoom, and the pan takes
    // up the difference. With the centre at 400, the anchor at 600 and zoom 1 to 2, the distance
    // goes from 200 to 400, so the pan changes by -200 and the point stays at 600.
    const QPointF fromCentre = anchor - centre;
    pan_ += fromCentre - fromCentre * (next / zoom_);
    zoom_ = next;
    // Needs the new zoom_, as the limits depend on the drawn size. Near an edge the clamping wins
    // over keeping the anchor point still.
    clampPan();
    update();
}

void GalleryPage::resetZoom()
{
    zoom_ = 1.0;
    pan_ = QPointF();
    update();
}

void GalleryPage::clampPan()
{
    const QRectF shown = pictureRect();
    if (shown.isEmpty())
        return;
    // Half of what sticks out of the page is the furthest the picture may move either way: 1600
    // drawn on a page 800 wide gives 400. When the picture is no larger than the page the slack is
    // 0, which centres it on that axis.
    const double slackX = std::max(0.0, (shown.width() - width()) / 2);
    const double slackY = std::max(0.0, (shown.height() - height()) / 2);
    pan_.setX(std::clamp(pan_.x(), -slackX, slackX));
    pan_.setY(std::clamp(pan_.y(), -slackY, slackY));
}

void GalleryPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (state_ == State::Shown) {
        p.drawImage(pictureRect(), image_);
        return;
    }
    // While Idle or Loading nothing is painted here; a download shows the spinner, which is a
    // child widget.
    if (state_ == State::Failed || state_ == State::None) {
        const ThemeData &theme = AppTheme::current();
        p.setPen(theme.hintColor);
        p.setFont(theme.bodyMedium.font());
        p.drawText(QRectF(rect()).adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
            message_);
    }
}

void GalleryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    // The limits of the pan depend on the page size, so an offset that was valid before may now
    // leave a gap at an edge.
    clampPan();
}

void GalleryPage::wheelEvent(QWheelEvent *event)
{
    // An ordinary wheel notch is 120 units. Raising 1.2 to the number of notches makes steps
    // combine and undo each other: two notches give 1.44, and one back divides by 1.2. Fine wheels
    // give fractions of a notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomBy(std::pow(1.2, notches), event->position());
    event->accept();
}

void GalleryPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressAt_ = event->position();
    // The drag adds the whole way from the press to this value, not step to step, so clamping at
    // an edge on the way does not shift the picture against the pointer later.
    panAtPress_ = pan_;
    dragging_ = false;
    event->accept();
}

void GalleryPage::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->position() - pressAt_;
    // Small movements still count as a click. Once the distance is passed, the drag stays a drag
    // until the release, even if the pointer comes back.
    if (!dragging_ && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    if (zoom_ > kMinZoom) {
        pan_ = panAtPress_ + moved;
        clampPan();
        update();
    }
}

void GalleryPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (dragging_) {
        const double dx = event->position().x() - pressAt_.x();
        // Dragging left asks for the next page: a press at x 400 released at 330 gives dx = -70
        // and swiped(1). When zoomed in, a drag only moves the picture.
        if (zoom_ <= kMinZoom && std::abs(dx) >= kSwipeDistance)
            Q_EMIT swiped(dx < 0 ? 1 : -1);
        dragging_ = false;
        return;
    }
    // A single click closes the preview once it is clear that no second click follows.
    tapTimer_->start();
}

void GalleryPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    tapTimer_->stop();
    event->accept();
    Q_EMIT doubleTapped();
}

void GalleryPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateMessage();
    QWidget::changeEvent(event);
}

// ---- ImageGalleryView ----

ImageGalleryView::ImageGalleryView(
    const QList<FileItemPtr> &items, int initialIndex, QWidget *parent)
    : QWidget(parent)
    , animation_(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    for (const FileItemPtr &item : items) {
        auto *page = new GalleryPage(item, this);
        connect(page, &GalleryPage::tapped, this, &ImageGalleryView::tapped);
        connect(page, &GalleryPage::doubleTapped, this,
            [this, page] { Q_EMIT doubleTapped(static_cast<int>(pages_.indexOf(page))); });
        connect(page, &GalleryPage::swiped, this,
            [this](int direction) { animateToPage(current_ + direction); });
        pages_.append(page);
    }
    // An empty list is handled first, since clamp() must not get an upper limit of -1.
    current_ = pages_.isEmpty() ? 0 : std::clamp(initialIndex, 0, count() - 1);
    offset_ = current_;
    animation_->setDuration(kPageAnimationMs);
    animation_->setEasingCurve(easeCurve());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        offset_ = value.toDouble();
        placePages();
    });
    // The index is unchanged, so this loads the first page and its neighbours without emitting
    // pageChanged().
    setCurrent(current_);
}

void ImageGalleryView::animateToPage(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    if (!Navigator::animationsEnabled()) {
        jumpToPage(index);
        return;
    }
    animation_->stop();
    // Starts from the shown position, not from current_, so a new move during a running animation
    // goes on without a jump.
    animation_->setStartValue(offset_);
    animation_->setEndValue(static_cast<double>(index));
    animation_->start();
    // The index changes when the animation starts, so a second press of an arrow key during it
    // counts from the target page: two quick steps right from page 0 lead to page 2.
    setCurrent(index);
}

void ImageGalleryView::jumpToPage(int index)
{
    if (index < 0 || index >= count())
        return;
    // A running animation would go on writing offset_ and pull the pages away again.
    animation_->stop();
    offset_ = index;
    setCurrent(index);
    placePages();
}

void ImageGalleryView::setCurrent(int index)
{
    const bool changed = index != current_;
    // The page being left goes back to zoom 1, so it is found unzoomed on return.
    if (GalleryPage *old = page(current_); old && changed)
        old->resetZoom();
    current_ = index;
    // Beyond either end page() gives null, so the range needs no clamping.
    for (int i = index - 1; i <= index + 1; ++i)
        if (GalleryPage *near = page(i))
            near->load();
    // Emitted last, so that a receiver reading currentIndex() gets the new page.
    if (changed)
        Q_EMIT pageChanged(index);
}

void ImageGalleryView::placePages()
{
    for (int i = 0; i < pages_.size(); ++i) {
        // With offset 1.25 and width 800, page 1 lies at -200 and page 2 at 600. Pages a full step
        // or more away are hidden, so at rest only one is visible.
        const double x = (i - offset_) * width();
        pages_[i]->setGeometry(static_cast<int>(std::lround(x)), 0, width(), height());
        pages_[i]->setVisible(std::abs(i - offset_) < 1.0);
    }
}

void ImageGalleryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void ImageGalleryView::keyPressEvent(QKeyEvent *event)
{
    GalleryPage *shown = page(current_);
    switch (event->key()) {
    case Qt::Key_Left:
        animateToPage(current_ - 1);
        break;
    case Qt::Key_Right:
        animateToPage(current_ + 1);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (shown)
            shown->zoomBy(1.25);
        break;
    // 0.8 is the inverse of the 1.25 above, so one step in and one step out cancel, unless a limit
    // cut one short.
    case Qt::Key_Minus:
        if (shown)
            shown->zoomBy(0.8);
        break;
    case Qt::Key_0:
        if (shown)
            shown->resetZoom();
        break;
    default:
        // Other keys go to the base class and return before accept(), so that a parent widget can
        // still handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---- ImageThumbnailStrip ----

ImageThumbnailStrip::ImageThumbnailStrip(const QList<FileItemPtr> &items, QWidget *parent)
    : QWidget(parent)
    , items_(items)
{
    guardOwnDoubleClicks(this);
    // Runs parallel to items_; a null image means that there is no picture for that square yet.
    pictures_.resize(items_.size());
    setCursor(Qt::PointingHandCursor);
}

void ImageThumbnailStrip::setCurrent(int index)
{
    current_ = index;
    update();
}

int ImageThumbnailStrip::squareSize() const
{
    return Responsive::isMobile(windowSizeOf(this)) ? 36 : 48;
}

QRect ImageThumbnailStrip::squareRect(int index) const
{
    const int side = squareSize();
    // There is one gap fewer than squares. Three squares of 48 take 3 * 48 + 2 * 8 = 160, so in a
    // width of 400 they start at 120, 176 and 232.
    const int total = static_cast<int>(items_.size()) * side
        + std::max<int>(0, static_cast<int>(items_.size()) - 1) * 8;
    const int left = (width() - total) / 2;
    return QRect(left + index * (side + 8), (height() - side) / 2, side, side);
}

QSize ImageThumbnailStrip::sizeHint() const
{
    if (items_.size() < 2)
        return { 0, 0 };
    const int side = squareSize();
    return { static_cast<int>(items_.size()) * (side + 8), side };
}

void ImageThumbnailStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadPictures();
}

void ImageThumbnailStrip::loadPictures()
{
    if (loaded_ || items_.size() < 2)
        return;
    // Set before the loading starts, so showing the strip again does not fetch anything twice.
    loaded_ = true;
    // Uses the larger of the two square sizes, so the pictures also serve the smaller layout and
    // need no reloading when it changes.
    const int side = static_cast<int>(48 * devicePixelRatioOf(this));
    const QSize box(side, side);
    for (int i = 0; i < items_.size(); ++i) {
        const FileItemPtr &item = items_.at(i);
        // Each callback carries its own index, so the pictures may arrive in any order.
        const auto keep = [this, i](QImage image) {
            pictures_[i] = std::move(image);
            update();
        };
        if (!item->path.isEmpty()) {
            whenDone(ImageDecoder::decodeFileAsync(item->path, box, ImageDecoder::Fit::Contain),
                this, keep);
        } else if (item->isUrl()) {
            whenDone(NetworkImageFetcher::fetch(
                         item->buildImageUrl(true), { .maxBytes = kAttachmentMaxBytes }),
                this, [this, box, keep](FetchedImage fetched) {
                    // The image stays null and the square stays black.
                    if (!fetched.ok())
                        return;
                    whenDone(ImageDecoder::decodeBytesAsync(
                                 fetched.bytes, box, ImageDecoder::Fit::Cover),
                        this, keep);
                });
        }
    }
}

void ImageThumbnailStrip::paintEvent(QPaintEvent *)
{
    if (items_.size() < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF square = squareRect(i);
        QPainterPath clip;
        clip.addRoundedRect(square, 6, 6);
        p.save();
        p.setClipPath(clip);
        p.fillRect(square, Qt::black);
        const QImage &picture = pictures_.at(i);
        if (!picture.isNull()) {
            if (!items_.at(i)->path.isEmpty()) {
                // A local file fits inside its square.
                const QSizeF size
                    = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
                p.drawImage(
                    QRectF(square.center() - QPointF(size.width() / 2, size.height() / 2), size),
                    picture);
            } else {
                NetworkImageWrapper::paintCover(&p, square, picture);
            }
        }
        // The dark layer is drawn inside the rounded clip, the border below only after restore()
        // has removed it, so the clip does not cut the line.
        if (i == current_)
            p.fillRect(square, QColor(0, 0, 0, 89));
        p.restore();
        if (i == current_) {
            p.setPen(QPen(Qt::white, 2));
            // Moved in by 1, the 2 wide line lies wholly inside the square.
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(square.adjusted(1, 1, -1, -1), 6, 6);
        }
    }
}

void ImageThumbnailStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    for (int i = 0; i < items_.size(); ++i) {
        if (squareRect(i).contains(event->position().toPoint())) {
            if (i != current_)
                Q_EMIT squareClicked(i);
            break;
        }
    }
}
