/*
 * Draws a box from a packaged picture tinted in the theme's colours and inverts its value when the
 * mouse is released over it. Two values are kept: the one shown and the last one the caller
 * passed. A tap changes the first alone, so a caller that repeats its old value does not undo the
 * tap.
 */
#include "gui/kit/nx_check_box.h"

#include "gui/kit/network_image_cache.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

NXCheckBox::NXCheckBox(bool isOn, std::function<void(bool)> onChanged, CanChange canChange,
    QMargins padding, QWidget *parent)
    : QWidget(parent)
    , isOn_(isOn)
    , callerIsOn_(isOn)
    , onChanged_(std::move(onChanged))
    , canChange_(std::move(canChange))
    , padding_(padding)
{
    guardOwnDoubleClicks(this);
    setFixedSize(sizeHint());
    if (onChanged_)
        setCursor(Qt::PointingHandCursor);
}

void NXCheckBox::setIsOn(bool isOn)
{
    // After a tap from off to on, passing off again is no change and the box stays on.
    if (isOn == callerIsOn_)
        return;
    callerIsOn_ = isOn;
    isOn_ = isOn;
    update();
}

QSize NXCheckBox::sizeHint() const
{
    return QSize(18, 18).grownBy(padding_);
}

void NXCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBox(&p, QRectF(padding_.left(), padding_.top(), 18, 18), isOn_);
}

void NXCheckBox::paintBox(QPainter *painter, const QRectF &box, bool isOn)
{
    const QString asset = isOn ? QStringLiteral("assets/icons/ic_checkbox_on.svg")
                               : QStringLiteral("assets/icons/ic_checkbox_off.svg");
    const double dpr
        = std::max(1.0, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    QImage picture = NetworkImageCache::instance().image(asset, (box.size() * dpr).toSize());
    if (picture.isNull())
        return;
    QPainter tint(&picture);
    // Keeps the picture's alpha and replaces its colour. Painting detaches `picture` from the
    // cached image, which keeps its own colours.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const ThemeData &theme = AppTheme::current();
    tint.fillRect(picture.rect(), isOn ? theme.colorScheme.secondary : theme.hintColor);
    tint.end();
    painter->drawImage(box, picture);
}

void NXCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!onChanged_ || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (canChange_) {
        // No answer counts as consent; only an explicit false stops the tap.
        const std::optional<bool> allowed = canChange_();
        if (allowed.has_value() && !*allowed)
            return;
    }
    isOn_ = !isOn_;
    update();
    onChanged_(isOn_);
}
