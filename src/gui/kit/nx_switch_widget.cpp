#include "gui/kit/nx_switch_widget.h"

#include "gui/kit/own_double_click.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/theme/app_theme.h"

#include <QPainter>

NXSwitchWidget::NXSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QAbstractButton(parent)
    , value_(value)
    , onChanged_(std::move(onChanged))
{
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab with an outline, never taken by a click (the outline shows for the keys only).
    setFocusPolicy(Qt::TabFocus);
    setEnabled(static_cast<bool>(onChanged_));
    setFixedSize(sizeHint());
    // The second half of a double click whose first click was not the switch's toggles nothing.
    guardOwnDoubleClicks(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        value_ = !value_;
        update();
        if (onChanged_)
            onChanged_(value_);
    });
}

void NXSwitchWidget::setValue(bool value)
{
    if (value_ != value) {
        value_ = value;
        update();
    }
}

QSize NXSwitchWidget::sizeHint() const
{
    return { 41, 25 }; // 51 x 31 at 0.8
}

void NXSwitchWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    QColor track = value_ ? theme.colorScheme.secondary : withOpacity(theme.hintColor, 0.35);
    if (!isEnabled())
        track = withOpacity(track, 0.5);
    // Holding the keys, the switch draws smaller inside the outline.
    const bool marked = hasKeyboardFocus(this);
    const double inset = marked ? 3.0 : 0.5;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (marked)
        paintFocusOutline(p, QRectF(rect()), height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const double d = r.height() - 4;
    const double x = value_ ? r.right() - 2 - d : r.left() + 2;
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(x, r.top() + 2.6, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 2, d, d));
}

ExcludeSemanticsSwitch::ExcludeSemanticsSwitch(
    bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : NXSwitchWidget(value, std::move(onChanged), parent)
{
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}
