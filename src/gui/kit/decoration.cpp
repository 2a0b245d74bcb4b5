#include "gui/kit/decoration.h"

#include "base/config/user_api_configs.h"
#include "base/utils/bill_color.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QColor getBillColor(int billType, bool isDark)
{
    return billColor(
        billType, isDark, UserApiConfigs::getMoneyColorFlag(), AppTheme::current().bodyLarge.color);
}

bool isDarkTheme()
{
    return AppTheme::isDark();
}

QColor warningColor(bool isDark)
{
    return isDark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xF5, 0x7C, 0x00);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

namespace {

double relativeLuminance(const QColor &c)
{
    const auto channel
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColorOn(const QColor &background)
{
    const QColor light = Qt::white;
    const QColor dark = FontConfigs::getTextColorMain(false);
    return contrastRatio(background, light) >= contrastRatio(background, dark) ? light : dark;
}

CornerRadii buildRoundCorner(const RoundCornerOptions &o)
{
    const double r = o.size;
    if (o.onlyTop)
        return { r, r, 0, 0 };
    if (o.onlyBottom)
        return { 0, 0, r, r };
    if (o.onlyLeft)
        return { r, 0, 0, r };
    if (o.onlyRight)
        return { 0, r, r, 0 };
    return { r, r, r, r };
}

QPainterPath roundedPath(const QRectF &rect, const CornerRadii &radii)
{
    const auto clampR
        = [&](double r) { return std::clamp(r, 0.0, std::min(rect.width(), rect.height()) / 2); };
    const double tl = clampR(radii.topLeft), tr = clampR(radii.topRight);
    const double br = clampR(radii.bottomRight), bl = clampR(radii.bottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void CardBackground::paint(QPainter *painter, const QRectF &rect) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(rect, radii);
    painter->fillPath(path, fill);
    if (border.isValid()) {
        painter->setPen(QPen(border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), radii));
    }
    painter->restore();
}

CardBackground buildCardBg(const CardBgOptions &o)
{
    CardBackground bg;
    bg.radii = buildRoundCorner(
        { .onlyBottom = o.onlyBottom, .onlyTop = o.onlyTop, .size = o.cornerSize });
    if (o.gradient)
        bg.fill = *o.gradient;
    else
        bg.fill = o.bgColor.isValid() ? o.bgColor : AppTheme::current().colorScheme.surface;
    return bg;
}

CardBackground buildCardBgRoundTop()
{
    return buildCardBg({ .onlyTop = true });
}

CardBackground buildCardBgRoundBottom()
{
    return buildCardBg({ .cornerSize = 8, .onlyBottom = true });
}

CornerRadii buildOptionBg(double corner)
{
    return { corner, corner, corner, corner };
}

CornerRadii buildOptionBgTop()
{
    return buildRoundCorner({ .onlyTop = true });
}

CornerRadii buildOptionBgBottom()
{
    return buildRoundCorner({ .onlyBottom = true });
}

CornerRadii buildOptionBgLeft()
{
    return buildRoundCorner({ .onlyLeft = true });
}

CornerRadii buildOptionBgRight()
{
    return buildRoundCorner({ .onlyRight = true });
}

void paintCircleShadow(QPainter *painter, const QRectF &circle)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(0.05);
    painter->setBrush(shadow);
    for (int i = 1; i <= 4; ++i)
        painter->drawEllipse(circle.adjusted(-i * 0.5, -i * 0.2 + 1, i * 0.5, i * 0.8 + 1));
    painter->restore();
}

void paintTopEdgeShadow(QPainter *painter, const QRectF &panel, int blur)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor shadow = AppTheme::current().hintColor;
    for (int i = 1; i <= blur; ++i) {
        shadow.setAlphaF(0.5 * 0.12 * (blur - i + 1) / blur);
        painter->setBrush(shadow);
        painter->drawRoundedRect(panel.adjusted(0, -i * 0.6, 0, 0), 8 + i * 0.4, 8 + i * 0.4);
    }
    painter->restore();
}

QFont buildMoneyBoldText(int textSize)
{
    QFont f(FontConfigs::fontFamily());
    f.setPixelSize(textSize);
    f.setWeight(QFont::Bold);
    return f;
}

TextStyle buildHintTextStyle(const QColor &color, int fontSize)
{
    TextStyle style = AppTheme::current().bodySmall;
    if (color.isValid())
        style.color = color;
    if (fontSize > 0)
        style.pixelSize = fontSize;
    return style;
}
