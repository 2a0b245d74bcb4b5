/*
 * Paints a small button made of a currency code and an arrow, and passes its clicks to a callback.
 * The code is kept as the button's own text, so measuring, painting and `code()` all read the same
 * value. `sizeHint` and `paintEvent` lay out the same font and constants separately and have to be
 * changed together. Whether it can be tapped is fixed at construction and governs the cursor,
 * focus, mouse input and highlight.
 */
#include "gui/currency/currency_choose_widget.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kArrow = 16;
constexpr int kPadH = 8;
} // namespace

CurrencyChooseWidget::CurrencyChooseWidget(
    const QString &code, std::function<void()> onTap, bool enabled, QWidget *parent)
    : QAbstractButton(parent)
    , onTap_(std::move(onTap))
    , tappable_(enabled)
{
    guardOwnDoubleClicks(this);
    setText(code);
    setAccessibleName(S::current().a11_switch_currency());
    setCursor(tappable_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Tab focus only: a click on the control does not take the focus away from an input being
    // edited.
    setFocusPolicy(tappable_ ? Qt::TabFocus : Qt::NoFocus);
    // Disabled: no tap reaches it, but it is painted as an enabled one.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tappable_);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The mouse attribute stops only mouse events; a click made by code still arrives here, so
        // the flag is tested again.
        if (tappable_ && onTap_)
            onTap_();
    });
}

void CurrencyChooseWidget::setCode(const QString &code)
{
    // The width depends on the code, so the layout must ask for `sizeHint` again.
    setText(code);
    updateGeometry();
    update();
}

QFont CurrencyChooseWidget::textFont() const
{
    QFont font = AppTheme::current().bodyMedium.font();
    font.setWeight(QFont::Medium);
    return font;
}

QSize CurrencyChooseWidget::sizeHint() const
{
    const QFontMetrics fm(textFont());
    // A code 30 px wide gives 8 + 30 + 2 + 16 + 4 = 60. A font 24 px high gives 24 + 12 = 36; one
    // of 20 px or less stays at 32.
    return { kPadH + fm.horizontalAdvance(text()) + 2 + kArrow + kPadH / 2,
        std::max(32, fm.height() + 12) };
}

void CurrencyChooseWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // `isDown()` is tested too because the Space key presses the button without the pointer over
    // it.
    if ((hovered_ || isDown()) && tappable_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(shape, withOpacity(theme.hintColor, isDown() ? 0.16 : 0.08));
    }
    const QFont font = textFont();
    const QFontMetrics fm(font);
    const QRect textRect(kPadH, 0, fm.horizontalAdvance(text()), height());
    p.setFont(font);
    p.setPen(theme.bodyMedium.color);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    // `QRect::right()` is the last pixel inside, one less than left plus width: with a 30 px code
    // it is 37, so the arrow covers 39 to 55.
    Icons::paint(&p, QRectF(textRect.right() + 2, (height() - kArrow) / 2.0, kArrow, kArrow),
        Icons::kChevronRight, theme.hintColor);
    // Reached by Tab it shows that it holds the keys (Space or Enter open the choice).
    if (tappable_ && hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()), 8);
}

void CurrencyChooseWidget::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setAccessibleName(S::current().a11_switch_currency());
    // The font comes from the theme, so a new palette can change the size as well as the colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) {
        updateGeometry();
        update();
    }
}

void CurrencyChooseWidget::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CurrencyChooseWidget::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
