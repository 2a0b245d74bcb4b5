/*
 * Lets the user move and zoom a picture behind a fixed frame, then cuts the framed part out of the
 * file. CropView stores the picture, the zoom and the pan, and works out its rectangles from them
 * on demand; it reports the framed part as fractions of the picture, so the result also fits a
 * copy of another size. ImageCropPage decodes the picture for display when it starts. Its save
 * makes a sample file, cuts the area from that and closes the page with the path of the cut, while
 * saving_ keeps a second save from starting.
 */
#include "gui/image/image_crop_page.h"

#include "base/image/image_crop.h"
#include "base/image/image_decoder.h"
#include "base/image/image_file_process.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFrameInset = 20;

} // namespace

// ---- CropView ----

CropView::CropView(double aspectRatio, QWidget *parent)
    : QWidget(parent)
    , aspect_(aspectRatio > 0 ? aspectRatio : 1.0)
{
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(120, 120);
}

// A new picture starts centred at zoom 1, where it just covers the frame.
void CropView::setImage(QImage image)
{
    image_ = std::move(image);
    zoom_ = 1.0;
    pan_ = QPointF();
    update();
}

QRectF CropView::frameRect() const
{
    const QRectF room
        = QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
    // A widget of 40 or less in either direction has no room inside the insets. The empty frame
    // returned then is what the other methods test for.
    if (room.isEmpty())
        return {};
    // Tries the full width first and falls back to the full height. With a room of 600 x 400 and
    // an aspect of 1, 600 x 600 is too tall, so the frame becomes 400 x 400.
    QSizeF frame(room.width(), room.width() / aspect_);
    if (frame.height() > room.height())
        frame = QSizeF(room.height() * aspect_, room.height());
    return QRectF(room.center() - QPointF(frame.width() / 2, frame.height() / 2), frame);
}

double CropView::coverScale() const
{
    const QRectF frame = frameRect();
    if (image_.isNull() || frame.isEmpty())
        return 0;
    // The larger ratio makes the picture fill the frame both ways. For a frame of 400 x 400 and a
    // picture of 800 x 600 the ratios are 0.5 and 0.667; 0.667 wins, and the picture shows at
    // about 533 x 400.
    return std::max(frame.width() / image_.width(), frame.height() / image_.height());
}

// pan_ is the distance, in widget pixels, from the frame's centre to the picture's. Without a
// picture or a frame the scale is 0 and the result is empty.
QRectF CropView::pictureRect() const
{
    const double s = coverScale() * zoom_;
    const QSizeF shown(image_.width() * s, image_.height() * s);
    const QPointF centre = frameRect().center() + pan_;
    return QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

void CropView::clampPan()
{
    // The picture always covers the frame.
    const QRectF frame = frameRect();
    const QRectF shown = pictureRect();
    if (frame.isEmpty() || shown.isEmpty())
        return;
    // The slack is how far the picture reaches past the frame on each side. Shown at 533 x 400
    // behind a frame of 400 x 400, it may move about 67 left or right and not at all up or down.
    const double slackX = (shown.width() - frame.width()) / 2;
    const double slackY = (shown.height() - frame.height()) / 2;
    pan_.setX(std::clamp(pan_.x(), -slackX, slackX));
    pan_.setY(std::clamp(pan_.y(), -slackY, slackY));
}

std::optional<QRectF> CropView::area() const
{
    const QRectF frame = frameRect();
    const QRectF shown = pictureRect();
    if (image_.isNull() || frame.isEmpty() || shown.isEmpty())
        return std::nullopt;
    // The frame's place as fractions of the shown picture. For the 800 x 600 picture at zoom 2,
    // shown at about 1067 x 800 and centred behind a 400 x 400 frame, this gives left 0.3125, top
    // 0.25, width 0.375 and height 0.5.
    const QRectF part((frame.left() - shown.left()) / shown.width(),
        (frame.top() - shown.top()) / shown.height(), frame.width() / shown.width(),
        frame.height() / shown.height());
    // Rounding can push an edge slightly past the picture; the cut keeps the fractions within 0 to
    // 1.
    const QRectF valid = part.intersected(QRectF(0, 0, 1, 1));
    if (valid.isEmpty())
        return std::nullopt;
    return valid;
}

// The smaller of the two framed shares, 0.375 for a part of 0.375 x 0.5, or 0 when there is no
// area.
double CropView::scale() const
{
    const std::optional<QRectF> part = area();
    return part ? std::min(part->width(), part->height()) : 0.0;
}

void CropView::zoomBy(double factor)
{
    // Below 1 the picture would no longer cover the frame. The pan is clamped afterwards because
    // zooming out leaves less slack than before.
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    clampPan();
    update();
}

void CropView::moveBy(QPointF delta)
{
    pan_ += delta;
    clampPan();
    update();
}

void CropView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    if (image_.isNull())
        return;
    p.drawImage(pictureRect(), image_);
    const QRectF frame = frameRect();
    QPainterPath outside;
    outside.addRect(rect());
    outside.addRect(frame);
    // With the odd-even rule the frame, lying inside the outer rectangle, counts as a hole, so the
    // shade falls only around it.
    outside.setFillRule(Qt::OddEvenFill);
    p.fillPath(outside, QColor(0, 0, 0, 153));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

void CropView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame and the cover scale follow the widget's size, so a pan that was within bounds
    // before may now leave part of the frame uncovered.
    clampPan();
}

void CropView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120, and finer devices send parts of it. Two notches up zoom by 1.15
    // x 1.15 = 1.3225, and one down divides by 1.15.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomBy(std::pow(1.15, notches));
    event->accept();
}

void CropView::mousePressEvent(QMouseEvent *event)
{
    lastDrag_ = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void CropView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    moveBy(event->position() - lastDrag_);
    // Moves on even when the pan has hit its limit, so the picture follows at once when the drag
    // turns back.
    lastDrag_ = event->position();
}

// ---- ImageCropPage ----

ImageCropPage::ImageCropPage(QString path, int targetWidth, int targetHeight, QWidget *parent)
    : BasePage(parent)
    , path_(std::move(path))
    , targetWidth_(targetWidth)
    , targetHeight_(targetHeight)
{
    cancel_ = NXAppBar::buildSimpleBarAction([this] { closePage(); }, { .iconColor = Qt::white });
    QWidget *done = NXAppBar::buildSimpleBarAction(
        [this] { save(); }, { .icon = Icons::kDone, .iconColor = Qt::white });
    bar_ = NXAppBar::build(QString(),
        { .actions = { done },
            .backgroundColor = Qt::black,
            .leading = cancel_,
            .withDivider = false });
    // A target height of 0 or less would give no usable ratio, so the frame becomes a square.
    view_
        = new CropView(targetHeight_ > 0 ? static_cast<double>(targetWidth_) / targetHeight_ : 1.0);
    tips_ = new QLabel(this);
    tips_->setAlignment(Qt::AlignCenter);
    // The tips lie over the crop view; without this, a drag or a wheel turn that starts on them
    // would not reach it.
    tips_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    // The tips lie over the crop view at its bottom centre, 32 above its edge.
    auto *body = new QGridLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->addWidget(view_, 0, 0);
    auto *overlay = new QVBoxLayout;
    overlay->addStretch(1);
    overlay->addWidget(tips_, 0, Qt::AlignHCenter);
    overlay->addSpacing(32);
    // Placed in the same grid cell as the view, which is what makes the two overlap.
    body->addLayout(overlay, 0, 0);
    layout->addLayout(body, 1);
    // tips_ became a child of the page before view_ did, so without this the view would be stacked
    // above it and hide it.
    tips_->raise();
}

void ImageCropPage::onStart()
{
    // The picture is decoded on a worker, large enough for the zoom of 2.
    const double ratio = devicePixelRatioOf(this);
    // The box is counted in device pixels: at a ratio of 1.5 it is 2400 x 2400.
    const QSize box(static_cast<int>(1600 * ratio), static_cast<int>(1600 * ratio));
    whenDone(ImageDecoder::decodeFileAsync(path_, box, ImageDecoder::Fit::Contain), this,
        [this](QImage image) {
            if (image.isNull())
                qWarning() << "=====the picture to crop cannot be read:" << path_;
            // A null picture is handed on too: the view stays black and area() has no value, so a
            // save ends in failCrop.
            view_->setImage(std::move(image));
        });
}

void ImageCropPage::retranslate()
{
    if (auto *button = qobject_cast<QAbstractButton *>(cancel_))
        button->setText(S::current().common_cancel());
    if (QWidget *done = bar_->options().actions.value(0))
        done->setToolTip(S::current().common_save());
    tips_->setText(S::current().crop_image_tips());
    bar_->setActions(bar_->options().actions);
}

void ImageCropPage::applyTheme()
{
    // White on the black page in either theme.
    TextStyle style = AppTheme::current().bodySmall;
    style.color = Qt::white;
    styleText(tips_, style);
}

void ImageCropPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// Reported failures of a save end here. Clearing saving_ lets the user try again; an empty error,
// used when there is no area, shows the toast without logging or reporting anything.
void ImageCropPage::failCrop(const QString &error)
{
    saving_ = false;
    if (!error.isEmpty()) {
        qWarning() << "=====crop failed:" << error;
        HandledErrors::report(QStringLiteral("CropImage Error:") + error);
    }
    toast(S::current().image_crop_failed());
}

void ImageCropPage::save()
{
    if (saving_)
        return;
    // Checked before saving_ is set and before a file is made, so there is nothing to undo when
    // the picture is missing.
    const std::optional<QRectF> area = view_->area();
    if (!area) {
        failCrop(QString());
        return;
    }
    saving_ = true;
    const QSize limit = ImageCrop::sampleLimit(targetWidth_, targetHeight_, view_->scale());
    const QString folder = ImageFileProcess::uploadFolder();
    whenDone(
        ImageCrop::sampleAsync(path_, limit, folder), this,
        [this, folder](ImageCrop::Result sample) {
            if (!sample.ok()) {
                failCrop(sample.error);
                return;
            }
            // The area is read again: the user may have moved the picture meanwhile.
            const std::optional<QRectF> area = view_->area();
            if (!area) {
                // The sample file exists by now, so this way out has to remove it itself.
                QFile::remove(sample.path);
                failCrop(QString());
                return;
            }
            whenDone(
                ImageCrop::cropAsync(sample.path, *area, folder), this,
                [this, sample](ImageCrop::Result cut) {
                    // The sample is needed only for the cut. Removing it before the result is
                    // checked covers both a good cut and one that reports an error.
                    QFile::remove(sample.path);
                    if (!cut.ok()) {
                        failCrop(cut.error);
                        return;
                    }
                    saving_ = false;
                    // The cut file is left in place, and its path becomes the page's result for
                    // whoever opened it.
                    closePage(QVariant(cut.path));
                },
                [this](const TaskFailure &failure) { failCrop(failure.message); });
        },
        [this](const TaskFailure &failure) { failCrop(failure.message); });
}
