/*
 * Draws a button by hand in theme colours and swaps its label for an activity indicator while
 * loading. `args_.loading` is the shared state: `setLoading` changes it, painting then leaves out
 * the label, and the click handler ignores presses. The button looks up its colours each time it
 * paints, so an unset colour follows the theme, while the indicator has to be given its colour
 * again when the theme changes.
 */
#include "gui/kit/process_button.h"

#include "gui/kit/activity_indicator.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>

ProcessButton::ProcessButton(
    const QString &text, std::function<void()> onPressed, ProcessButtonArgs args, QWidget *parent)
    : QAbstractButton(parent)
    , onPressed_(std::move(onPressed))
    , args_(std::move(args))
    , indicator_(new ActivityIndicator(7, this))
{
    guardOwnDoubleClicks(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(
        args_.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    indicator_->setFixedSize(20, 20);
    indicator_->setColor(foreground());
    indicator_->setVisible(args_.loading);
    connect(&AppTheme::instance(), &AppTheme::changed, this,
        [this] { indicator_->setColor(foreground()); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The button stays enabled while loading, so `clicked` still arrives and has to be dropped
        // here.
        if (!args_.loading && onPressed_)
            onPressed_();
    });
}

void ProcessButton::setLoading(bool loading)
{
    args_.loading = loading;
    indicator_->setVisible(loading);
    update();
}

QColor ProcessButton::background() const
{
    return args_.bgColor.isValid() ? args_.bgColor : AppTheme::current().colorScheme.secondary;
}

QColor ProcessButton::foreground() const
{
    return args_.textColor.isValid() ? args_.textColor
                                     : AppTheme::current().colorScheme.onSecondary;
}

QSize ProcessButton::sizeHint() const
{
    const QFontMetrics fm(AppTheme::current().bodyLarge.font());
    int w = fm.horizontalAdvance(text()) + 32;
    if (!args_.icon.isEmpty())
        w += 20 + 4;
    // A text 50 wide with an icon gives 50 + 32 + 24 = 106; one 10 wide without an icon gives 42,
    // raised to 64.
    return { std::max(w, 64), std::max(36, fm.height() + 18) };
}

QSize ProcessButton::minimumSizeHint() const
{
    return { 64, 36 };
}

void ProcessButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    indicator_->move((width() - 20) / 2, (height() - 20) / 2);
}

void ProcessButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = background();
    if (isDown())
        bg = bg.darker(115);
    else if (underMouse())
        bg = bg.darker(106);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 1.5, 0, 0), 8, 8);
    p.setBrush(bg);
    // The face ends 1.5 above the bottom edge, so a thin strip of the dark shape stays visible
    // below it as the shadow.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1.5), 8, 8);
    if (args_.loading)
        return;
    const QColor fg = foreground();
    QFont f = AppTheme::current().bodyLarge.font();
    f.setWeight(QFont::Medium);
    const QFontMetrics fm(f);
    const int textW = fm.horizontalAdvance(text());
    const int iconW = args_.icon.isEmpty() ? 0 : 24;
    // In a button 200 wide, a text 76 wide with an icon starts at x = 50: the icon runs from 50 to
    // 70 and the text begins at 74.
    int x = (width() - textW - iconW) / 2;
    if (iconW) {
        Icons::paint(&p, QRectF(x, (height() - 20) / 2.0, 20, 20), args_.icon, fg);
        x += iconW;
    }
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRect(x, 0, textW + 2, height() - 1), Qt::AlignVCenter | Qt::AlignLeft, text());
}
