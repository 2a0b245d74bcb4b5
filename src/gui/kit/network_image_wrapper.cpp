#include "gui/kit/network_image_wrapper.h"

#include "gui/kit/network_image_cache.h"
#include "gui/kit/responsive_view.h"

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
    NetworkImageCache::instance().request(url_, size_ * dpr, this, [self](const QImage &image) {
        if (self) {
            self->image_ = image;
            self->update();
        }
    });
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

void NetworkImageWrapper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCover(&p, QRectF(rect()), image_);
}
