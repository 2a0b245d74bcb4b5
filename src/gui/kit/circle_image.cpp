/*
 * Draws a round glyph, letter or picture, chosen at each paint in that order of preference. The
 * constructor asks a loader shared by all these widgets for the picture once, and the answer may
 * come at once or later. Until it comes only the background circle shows, and its arrival triggers
 * a repaint. Replacing the loader therefore affects only widgets built afterwards.
 */
#include "gui/kit/circle_image.h"

#include "gui/kit/network_image_cache.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

CircleImage::ImageLoader gImageLoader
    = [](const QString &address, QObject *context, std::function<void(const QImage &)> done) {
          // A local file or resource at once; anything else through the network image cache
          // (a vector picture drawn at a size fit for the largest avatar).
          QString path = address;
          // The file check needs a plain path, so a file URL is converted first; any other address
          // is tried as it stands.
          if (path.startsWith(QLatin1String("file://")))
              path = QUrl(path).toLocalFile();
          if (QFile::exists(path)) {
              // Runs before the loader returns. A file that cannot be decoded gives a null image,
              // which paintEvent treats like a picture not there yet.
              done(QImage(path));
              return;
          }
          NetworkImageCache::instance().request(
              address, QSize(256, 256), context, [done](const QImage &image) {
                  // A failed fetch is not reported, so the widget keeps its plain circle.
                  if (!image.isNull())
                      done(image);
              });
      };

} // namespace

void CircleImage::setImageLoader(ImageLoader loader)
{
    // An empty loader turns loading off, as the constructor tests it before the call.
    gImageLoader = std::move(loader);
}

CircleImage::CircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph, const QString &placeHolder, QWidget *parent)
    : QWidget(parent)
    , size_(size)
    , background_(background)
    , address_(imageAddress)
    , foreground_(foreground)
    , glyph_(iconGlyph)
    , placeHolder_(placeHolder)
{
    setFixedSize(size, size);
    setAccessibleName(QString()); // decoration only
    // A glyph wins over a picture in paintEvent, so its address is not loaded at all.
    if (glyph_.isEmpty() && !address_.isEmpty() && gImageLoader) {
        // The answer may come after the widget is gone; the guarded pointer is null then and the
        // image is dropped.
        QPointer<CircleImage> self(this);
        gImageLoader(address_, this, [self](const QImage &image) {
            if (self) {
                self->image_ = image;
                self->update();
            }
        });
    }
}

QSize CircleImage::sizeHint() const
{
    return { size_, size_ };
}

void CircleImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    // The circle fills the widget, which its owner may size otherwise than at construction.
    const double size = std::min(width(), height());
    p.drawEllipse(QRectF(0, 0, size, size));
    // A 40 wide circle has an inner box of 24, inset 8 on each side.
    const double inner = size * 0.6;
    const QRectF box((size - inner) / 2, (size - inner) / 2, inner, inner);
    if (!glyph_.isEmpty()) {
        Icons::paint(&p, box, glyph_, foreground_);
    } else if (address_.isEmpty()) {
        // The letter stands only for a missing address; a picture that is loading or has failed
        // leaves the circle empty.
        QFont f(FontConfigs::fontFamily());
        f.setWeight(QFont::ExtraBold);
        f.setPixelSize(std::max(8, static_cast<int>(inner * 0.75)));
        p.setFont(f);
        p.setPen(foreground_);
        p.drawText(box, Qt::AlignCenter, placeHolder_);
    } else if (!image_.isNull() && !foreground_.isValid()) {
        // A photo (an avatar): the middle of the picture filling the whole circle.
        const QRectF circle(0, 0, size, size);
        // Expanding covers the circle and lets the rest overhang: a 200 x 100 photo in a circle of
        // 40 becomes 80 x 40, from x = -20 to 60, and the clip hides 20 on each side.
        const QSizeF scaled
            = QSizeF(image_.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
    } else if (!image_.isNull()) {
        // Tinted off screen, because SourceIn on the widget itself would also use the coverage of
        // the circle already painted and fill the whole box. A box of 24 at a ratio of 2 gets 48
        // pixels, and setting the ratio lets the painter keep logical coordinates.
        QImage tinted(
            box.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(devicePixelRatioF());
        tinted.fill(Qt::transparent);
        QPainter ip(&tinted);
        ip.setRenderHint(QPainter::SmoothPixmapTransform);
        ip.drawImage(QRectF(QPointF(0, 0), box.size()), image_);
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(QPointF(0, 0), box.size()), foreground_);
        // Ended by hand, since the painter is still in scope when the finished image is drawn.
        ip.end();
        p.drawImage(box, tinted);
    }
}

CircleImage *buildCircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph, const QString &placeHolder)
{
    // Created without a parent, so the caller must place it in a layout or own it.
    return new CircleImage(size, background, imageAddress, foreground, iconGlyph, placeHolder);
}
