/*
 * Sizes and paints the kit's buttons and the docked bottom panel, reading the theme at each size
 * request or paint. A press travels from the clicked signal to the one stored handler, and setting
 * that handler also decides whether the button is enabled. The filled and the tinted families each
 * supply their own size and painting; the tinted subclasses vary only the tint. The panel wrapper
 * keeps a strip free above its child and paints the shadow there.
 */
#include "gui/kit/buttons.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Used both as the layout's top margin and as the top inset of the painted panel, so the child and
// the card shape behind it stay aligned.
constexpr int kShadowBlur = 10;

QColor overlay(const QColor &base, const QColor &tint, double amount)
{
    // A linear mix per channel: black at 0.12 over a channel of 0.5 gives 0.5 * 0.88 = 0.44. The
    // base's alpha is kept, so a translucent fill stays translucent.
    return QColor::fromRgbF(base.redF() * (1 - amount) + tint.redF() * amount,
        base.greenF() * (1 - amount) + tint.greenF() * amount,
        base.blueF() * (1 - amount) + tint.blueF() * amount, base.alphaF());
}

// Hover and press states darken a filled colour a little.
QColor stateColor(const QAbstractButton *b, QColor base)
{
    // Tested first, so a pointer resting on a disabled button does not darken it.
    if (!b->isEnabled())
        return base;
    // Tested before hover, because the pointer is normally over a pressed button too and the
    // lighter hover shade would win.
    if (b->isDown())
        return overlay(base, Qt::black, 0.12);
    if (b->underMouse())
        return overlay(base, Qt::black, 0.06);
    return base;
}

} // namespace

AbsNXButton::AbsNXButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
{
    guardOwnDoubleClicks(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves; the paint code reads underMouse() and
    // would otherwise show an old state.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Connected once and reading the member at the time of the click, so setOnPressed can swap the
    // handler without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
    // Goes through the setter so that a missing handler disables the button from the start.
    setOnPressed(std::move(onPressed));
}

void AbsNXButton::setOnPressed(std::function<void()> onPressed)
{
    onPressed_ = std::move(onPressed);
    // The enabled state follows the handler, so passing a handler also re-enables a button that a
    // caller had disabled by setEnabled(false).
    setEnabled(static_cast<bool>(onPressed_));
    update();
}

bool AbsNXButton::showsKeyboardFocus() const
{
    return hasKeyboardFocus(this);
}

NXButtonCommon::NXButtonCommon(const QString &text, std::function<void()> onPressed,
    const QString &icon, const QColor &textColor, const QColor &backgroundColor, QWidget *parent)
    : AbsNXButton(text, std::move(onPressed), parent)
    , icon_(icon)
    , textColor_(textColor)
    , backgroundColor_(backgroundColor)
{ }

void NXButtonCommon::setIconGlyph(const QString &icon)
{
    icon_ = icon;
    // The icon takes part in sizeHint, so the layout has to ask again; a new background colour
    // needs only a repaint.
    updateGeometry();
    update();
}

void NXButtonCommon::setBackgroundColor(const QColor &color)
{
    backgroundColor_ = color;
    update();
}

QSize NXButtonCommon::sizeHint() const
{
    const QFontMetrics fm(AppTheme::current().bodyLarge.font());
    int w = fm.horizontalAdvance(text()) + 48;
    if (!icon_.isEmpty())
        w += 20 + 8;
    // A text 100 wide with an icon asks for 100 + 48 + 28 = 176; a text 20 wide without one gives
    // 68 and is raised to 88.
    return { std::max(w, 88), 44 };
}

QSize NXButtonCommon::minimumSizeHint() const
{
    return { 64, 44 };
}

void NXButtonCommon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    // An invalid colour means the theme's own, looked up at each paint so that a button without
    // fixed colours follows a theme switch.
    QColor bg = backgroundColor_.isValid() ? backgroundColor_ : theme.colorScheme.secondary;
    QColor fg = textColor_.isValid() ? textColor_ : theme.colorScheme.onSecondary;
    // Overrides the caller's colours too, so a disabled button looks the same whatever its fill
    // was.
    if (!isEnabled()) {
        bg = theme.textMain;
        bg.setAlphaF(0.12);
        fg = theme.disabledColor;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(stateColor(this, bg));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    // In the text's colour, 2 px inside the edge: the brand colour of other marks would not show
    // on the brand-coloured fill.
    if (showsKeyboardFocus())
        paintFocusOutline(p, QRectF(rect()).adjusted(2, 2, -2, -2), 6, fg);
    QFont f = theme.bodyLarge.font();
    f.setWeight(QFont::Medium);
    const QFontMetrics fm(f);
    const int textW = fm.horizontalAdvance(text());
    const int iconW = icon_.isEmpty() ? 0 : 20 + 8;
    // Icon and text are centred as one block: at width 200 with a text of 100 and an icon, x is
    // (200 - 100 - 28) / 2 = 36 and the text starts at 64.
    int x = (width() - textW - iconW) / 2;
    if (!icon_.isEmpty()) {
        Icons::paint(&p, QRectF(x, (height() - 20) / 2.0, 20, 20), icon_, fg);
        x += iconW;
    }
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRect(x, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

AbsNXColoredButton::AbsNXColoredButton(
    const QString &text, std::function<void()> onPressed, bool small, QWidget *parent)
    : AbsNXButton(text, std::move(onPressed), parent)
    , small_(small)
{ }

QSize AbsNXColoredButton::sizeHint() const
{
    const ThemeData &theme = AppTheme::current();
    const QFontMetrics fm(isSmall() ? theme.bodySmall.font() : theme.bodyMedium.font());
    if (isSmall())
        return { std::max(56, fm.horizontalAdvance(text()) + 24), 32 };
    return { std::max(88, fm.horizontalAdvance(text()) + 32), 36 };
}

QSize AbsNXColoredButton::minimumSizeHint() const
{
    return isSmall() ? QSize(56, 32) : QSize(64, 36);
}

QColor AbsNXColoredButton::color() const
{
    return AppTheme::current().colorScheme.error;
}

void AbsNXColoredButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    // One colour drives the fill, the text and the focus outline, so a subclass restyles all three
    // by overriding color().
    QColor tint = isEnabled() ? color() : theme.disabledColor;
    QColor bg = tint;
    // Pressed wins over hovered. Hover also asks for isEnabled(), since underMouse() can hold on a
    // disabled widget.
    bg.setAlphaF(isDown() ? 0.25 : (underMouse() && isEnabled() ? 0.2 : 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()), isSmall() ? 6 : 8, isSmall() ? 6 : 8);
    if (showsKeyboardFocus())
        paintFocusOutline(p, QRectF(rect()), isSmall() ? 6 : 8, tint);
    p.setFont(isSmall() ? theme.bodySmall.font() : theme.bodyMedium.font());
    p.setPen(tint);
    p.drawText(rect(), Qt::AlignCenter, text());
}

NXSecondaryButton::NXSecondaryButton(
    const QString &text, std::function<void()> onPressed, bool small, QWidget *parent)
    : AbsNXColoredButton(text, std::move(onPressed), small, parent)
{ }

NXSecondaryButton *NXSecondaryButton::small(const QString &text, std::function<void()> onPressed)
{
    // Created without a parent: the caller owns it until a layout or a parent takes it.
    return new NXSecondaryButton(text, std::move(onPressed), true);
}

QColor NXSecondaryButton::color() const
{
    return AppTheme::current().colorScheme.secondary;
}

NXAlertButton::NXAlertButton(
    const QString &text, std::function<void()> onPressed, bool small, QWidget *parent)
    : AbsNXColoredButton(text, std::move(onPressed), small, parent)
{ }

NXAlertButton *NXAlertButton::small(const QString &text, std::function<void()> onPressed)
{
    return new NXAlertButton(text, std::move(onPressed), true);
}

BottomPanelWrapper::BottomPanelWrapper(QWidget *panel, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kShadowBlur, 0, 0);
    // The layout makes the wrapper the panel's parent, so the panel is deleted with it.
    layout->addWidget(panel);
    // Maximum makes the height hint an upper limit, so the panel does not stretch into the page's
    // free height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void BottomPanelWrapper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QRectF panel = QRectF(rect()).adjusted(0, kShadowBlur, 0, 0);
    paintTopEdgeShadow(&p, panel, kShadowBlur);
    QPainterPath path;
    const double r = 8;
    // Runs up the left side, around the top and down the right; each curve's control point is the
    // square corner it replaces. In a 300 x 110 wrapper the left side goes from (0, 110) to (0,
    // 18) and the curve ends at (8, 10). The bottom corners stay square.
    path.moveTo(panel.left(), panel.bottom());
    path.lineTo(panel.left(), panel.top() + r);
    path.quadTo(panel.left(), panel.top(), panel.left() + r, panel.top());
    path.lineTo(panel.right() - r, panel.top());
    path.quadTo(panel.right(), panel.top(), panel.right(), panel.top() + r);
    path.lineTo(panel.right(), panel.bottom());
    path.closeSubpath();
    p.fillPath(path, theme.cardColor);
}
