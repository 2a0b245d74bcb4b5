/*
 * Draws a currency's picture, or its code when there is no image, into the caller's painter. The
 * width comes from the window, box turns it into a rectangle, and paint fills that rectangle. The
 * class holds no state.
 */
#include "gui/currency/currency_logo.h"

#include "base/records/currency.h"
#include "base/utils/responsive.h"
#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

int CurrencyLogo::boxWidth(const QWidget *context)
{
    return Responsive::isMobile(windowSizeOf(context)) ? 42 : 64;
}

QRectF CurrencyLogo::box(double left, double centreY, int width)
{
    // Centred on centreY: a width of 42 gives a height of 28, reaching 14 above and below.
    const double height = width * 2.0 / 3.0;
    return QRectF(left, centreY - height / 2, width, height);
}

void CurrencyLogo::paint(QPainter *p, const QRectF &box, const Currency &currency, double dpr)
{
    const ThemeData &theme = AppTheme::current();
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QImage image;
    if (!currency.logo.isEmpty()) {
        // The picture is asked for in device pixels: a 64 wide box at ratio 2 asks for 128 x 85,
        // its height of 42.67 doubled and rounded. Ratios below 1 count as 1.
        const QSize px = (box.size() * std::max(1.0, dpr)).toSize();
        image = NetworkImageCache::instance().image(currency.logo, px);
    }
    if (!image.isNull()) {
        p->setClipPath(clip);
        NetworkImageWrapper::paintCover(p, box, image);
    } else {
        p->fillPath(clip, withOpacity(theme.colorScheme.secondary, 0.1));
        QFont font = theme.bodySmall.font();
        font.setWeight(QFont::Bold);
        font.setPixelSize(box.width() < 50 ? 11 : 13);
        p->setFont(font);
        p->setPen(theme.colorScheme.secondary);
        p->drawText(box, Qt::AlignCenter,
            QFontMetrics(font).elidedText(currency.symbol, Qt::ElideRight, int(box.width()) - 4));
    }
    p->restore();
}
