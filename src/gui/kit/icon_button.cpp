#include "gui/kit/icon_button.h"

#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

IconButton::IconButton(const QString &glyph, QWidget *parent)
    : QAbstractButton(parent)
    , glyph_(glyph)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The second half of a double click clicks only after a click of the button's own: a clear
    // button beneath a closed sheet does not clear what the sheet's first click chose.
    guardOwnDoubleClicks(this);
}

void IconButton::setGlyph(const QString &glyph)
{
    glyph_ = glyph;
    update();
}

void IconButton::setAsset(const QString &path)
{
    asset_ = path;
    update();
}

void IconButton::setIconColor(const QColor &color)
{
    iconColor_ = color;
    update();
}

QColor IconButton::iconColor() const
{
    return iconColor_.isValid() ? iconColor_ : AppTheme::current().textMain;
}

void IconButton::setCircleColor(const QColor &color)
{
    circleColor_ = color;
    update();
}

void IconButton::setIconSize(int size)
{
    iconSize_ = size;
    updateGeometry();
    update();
}

void IconButton::setButtonSize(int size)
{
    buttonSize_ = size;
    updateGeometry();
}

QSize IconButton::sizeHint() const
{
    return { buttonSize_, buttonSize_ };
}

void IconButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double d = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    QColor color = iconColor();
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.38);
    p.setPen(Qt::NoPen);
    if (circleColor_.isValid()) {
        const double cd = iconSize_ + 8;
        p.setBrush(circleColor_);
        p.drawEllipse(QRectF(box.center().x() - cd / 2, box.center().y() - cd / 2, cd, cd));
    }
    // The hover circle also marks the keys, but only when they came by the keyboard: a button
    // given the keys as a page opens under the mouse looks as it does untouched.
    if (isEnabled() && (hovered_ || isDown() || hasKeyboardFocus(this))) {
        QColor hover = AppTheme::current().textMain;
        hover.setAlphaF(isDown() ? 0.14 : 0.07);
        p.setBrush(hover);
        p.drawEllipse(circle);
    }
    const QRectF iconRect(box.center().x() - iconSize_ / 2.0, box.center().y() - iconSize_ / 2.0,
        iconSize_, iconSize_);
    paintFace(&p, iconRect, color);
}

void IconButton::paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color)
{
    if (!glyph_.isEmpty() || asset_.isEmpty()) {
        Icons::paint(painter, iconRect, glyph_, color);
        return;
    }
    // A packaged picture, tinted: draw it as a mask filled with the colour.
    QImage image(
        iconRect.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        QSvgRenderer svg(asset_);
        if (svg.isValid())
            svg.render(&ip, QRectF(QPointF(0, 0), iconRect.size()));
        else
            ip.drawImage(QRectF(QPointF(0, 0), iconRect.size()), QImage(asset_));
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(QPointF(0, 0), iconRect.size()), color);
    }
    painter->drawImage(iconRect, image);
}
