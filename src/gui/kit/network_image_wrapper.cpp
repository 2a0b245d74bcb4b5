/*
 * Shows one picture in a box of fixed size, asked for once at construction in device pixels. The
 * answer may come inside the constructor or later; it stores the picture and repaints, and a null
 * picture also sets the failure flag and emits the signal. Painting picks the fallback glyph, the
 * plain cropped picture or the round one from that state.
 */
#include "gui/kit/network_image_wrapper.h"

#include "gui/kit/network_image_cache.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/icons.h"

#include <QPainter>
#include <QPointer>

NetworkImageWrapper::NetworkImageWrapper(const QString &url, int width, int height, QWidget *parent)
    : QWidget(parent)
    , url_(url)
    , size_(width, height)
{
    setFixedSize(size_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const double dpr = std::max(1.0, devicePixelRatioOf(this));
    QPointer<NetworkImageWrapper> self(this);
    // When the cache can answer at once, this runs inside the constructor, before anyone can
    // connect to `loadFailed`; `failed_` keeps the outcome for them.
    NetworkImageCache::instance().request(url_, size_ * dpr, this, [self](const QImage &image) {
        if (!self)
            return;
        self->image_ = image;
        self->update();
        if (image.isNull()) {
            self->failed_ = true;
            Q_EMIT self->loadFailed();
        }
    });
}

void NetworkImageWrapper::hideWhenFailed()
{
    if (failed_)
        hide();
    // `Qt::UniqueConnection` keeps a second call from connecting twice.
    connect(this, &NetworkImageWrapper::loadFailed, this, &QWidget::hide, Qt::UniqueConnection);
}

void NetworkImageWrapper::setFallbackGlyph(const QString &glyph, const QColor &color)
{
    fallbackGlyph_ = glyph;
    fallbackColor_ = color;
    update();
}

QSize NetworkImageWrapper::sizeHint() const
{
    return size_;
}

void NetworkImageWrapper::paintCover(QPainter *painter, const QRectF &target, const QImage &image)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QSizeF source = image.size();
    // The larger ratio covers both sides: for a 200 x 200 picture in a 100 x 50 target it is 0.5,
    // so 200 x 100 of the picture is shown, cut from (0, 50).
    const double scale
        = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF crop(
        QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2),
        shown);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image, crop);
    painter->restore();
}

void NetworkImageWrapper::setClipOval(bool clip)
{
    clipOval_ = clip;
    update();
}

void NetworkImageWrapper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (showsFallback()) {
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(&p, QRectF(rect()), fallbackGlyph_, fallbackColor_);
        return;
    }
    if (!clipOval_) {
        paintCover(&p, QRectF(rect()), image_);
        return;
    }
    if (image_.isNull() || rect().isEmpty())
        return;
    // The covered box is filled into an ellipse, so that its edge is antialiased (a clip path
    // is not).
    const double dpr = std::max(1.0, devicePixelRatioF());
    QImage cover(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter q(&cover);
        paintCover(&q, QRectF(QPointF(0, 0), QSizeF(cover.size())), image_);
    }
    QBrush brush(cover);
    // The cover is in device pixels, the painter in logical ones: at a ratio of 2 a box of 48 has
    // a cover of 96, drawn at half scale.
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    const double side = std::min(width(), height());
    p.drawEllipse(QRectF(rect()).center(), side / 2, side / 2);
}
