/*
 * Draws a row of text items as a pill and reports the item on which the mouse is released. The
 * size hint, painting and hit test all take their geometry from `itemRect`, so they change
 * together. A release only calls the callback; the highlight moves once `setSelectedIndex` is
 * called.
 */
#include "gui/kit/switch_button.h"

#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadH = 12;
constexpr int kPadV = 5;
constexpr int kInset = 3;

} // namespace

SwitchButton::SwitchButton(
    QStringList items, int selectedIndex, std::function<void(int)> onChanged, QWidget *parent)
    : QWidget(parent)
    , items_(std::move(items))
    , selected_(selectedIndex)
    , onChanged_(std::move(onChanged))
{
    guardOwnDoubleClicks(this);
    setCursor(items_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Does not call `onChanged_`; an index outside the items highlights none.
void SwitchButton::setSelectedIndex(int index)
{
    selected_ = index;
    update();
}

// Hides `QWidget::font()`, so measuring and painting share this font.
QFont SwitchButton::font() const
{
    QFont f = AppTheme::current().bodyMedium.font();
    f.setPixelSize(AppTheme::current().bodySmall.pixelSize);
    return f;
}

// Adds up the widths before `index`: texts 20 and 30 wide give x 3, width 44, then x 47, width 54.
// An index out of range gives an empty rectangle.
QRect SwitchButton::itemRect(int index) const
{
    const QFontMetrics fm(font());
    int x = kInset;
    for (int i = 0; i < items_.size(); ++i) {
        const int w = fm.horizontalAdvance(items_.at(i)) + 2 * kPadH;
        if (i == index)
            return { x, kInset, w, fm.height() + 2 * kPadV };
        x += w;
    }
    return {};
}

QSize SwitchButton::sizeHint() const
{
    if (items_.isEmpty())
        return { 0, 0 };
    const QRect last = itemRect(static_cast<int>(items_.size()) - 1);
    // `right()` is left + width - 1, hence the + 1: 100 + 1 + 3 = 104 in that example.
    return { last.right() + 1 + kInset, last.height() + 2 * kInset };
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    if (items_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    p.setPen(Qt::NoPen);
    p.setBrush(theme.canvasColor);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setFont(font());
    for (int i = 0; i < items_.size(); ++i) {
        const QRect r = itemRect(i);
        const bool selected = i == selected_;
        if (selected) {
            // The previous item's text left its pen set, which would outline the pill.
            p.setPen(Qt::NoPen);
            p.setBrush(theme.cardColor);
            p.drawRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
        }
        p.setPen(selected ? theme.bodyLarge.color : theme.titleSmall.color);
        p.drawText(r, Qt::AlignCenter, items_.at(i));
    }
}

void SwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < items_.size(); ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            if (onChanged_)
                onChanged_(i);
            return;
        }
    }
}
