/*
 * Provides the parts of a simple choice dialog: a centred heading over a divider, option rows that
 * run a callback when clicked, and a cancel row that closes the dialog. A row paints itself, and
 * `textStyle` decides its font and colour for both `sizeHint` and `paintEvent`, so the measured
 * text matches the drawn one. `setCurrent` keeps the choice in the button's checkable and checked
 * states, which also affect the row's width.
 */
#include "gui/kit/simple_dialog_option.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/icons.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

NXSimpleDialogTitle::NXSimpleDialogTitle(
    const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    auto *titleLabel = new ThemedLabel(title, [] {
        TextStyle style = AppTheme::current().titleMedium;
        style.weight = QFont::Bold;
        return style;
    });
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *sub = new ThemedLabel(subtitle, [] { return AppTheme::current().bodySmall; });
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        layout->addWidget(sub);
    }
    outer->addWidget(divideWidget(box));
}

NXSimpleDialogOption::NXSimpleDialogOption(const QString &text, std::function<void()> onPressed,
    bool withDivider, std::optional<TextStyle> style, QWidget *parent)
    : QAbstractButton(parent)
    , onPressed_(std::move(onPressed))
    , withDivider_(withDivider)
    , style_(std::move(style))
{
    guardOwnDoubleClicks(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty callback is allowed; the cancel row passes none and adds a click handler of its
    // own.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
}

// The row becomes checkable even when `current` is false, and `sizeHint` reserves the mark's room
// for checkable rows. Calling this on each option of a list therefore leaves the same room in all
// of them, marked or not.
void NXSimpleDialogOption::setCurrent(bool current)
{
    setCheckable(true);
    setChecked(current);
    update();
}

// A style given to the constructor is used whole, and `captionColor_` then has no effect. The
// current option is bold in either case.
TextStyle NXSimpleDialogOption::textStyle() const
{
    TextStyle style;
    if (style_) {
        style = *style_;
    } else {
        style = AppTheme::current().bodyLarge;
        style.color = captionColor_ ? AppTheme::current().bodySmall.color
                                    : AppTheme::current().colorScheme.secondary;
    }
    if (isCurrent())
        style.weight = QFont::Bold;
    return style;
}

namespace {

// The check mark after the current option's text: the glyph's size and the space before it.
constexpr int kMarkSize = 18;
constexpr int kMarkGap = 6;

} // namespace

QSize NXSimpleDialogOption::sizeHint() const
{
    const QFontMetrics fm(textStyle().font());
    // Room for a mark on both sides keeps the text centred when it is shown.
    const int marks = isCheckable() ? 2 * (kMarkSize + kMarkGap) : 0;
    // The 8 matches the 4 that `paintEvent` leaves free on each side. A text 60 wide in a
    // checkable row asks for 60 + 8 + 48 = 116.
    return { fm.horizontalAdvance(text()) + 8 + marks, fm.height() + 24 };
}

void NXSimpleDialogOption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeData &theme = AppTheme::current();
    // The focus (reached by Tab) shows as the hover does: nothing else marks the choice the keys
    // are on.
    if (isDown() || underMouse() || hasKeyboardFocus(this))
        p.fillRect(rect(), withOpacity(theme.hintColor, isDown() ? 0.14 : 0.07));
    const TextStyle style = textStyle();
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter, text());
    if (isCurrent()) {
        const int textWidth = QFontMetrics(style.font()).horizontalAdvance(text());
        // The mark stands 6 after the centred text but stays 4 inside the right edge. With a text
        // of 60 in a row 200 wide it starts at 260 / 2 + 6 = 136, well below the limit of 178; at
        // the hinted width of 116 both values are 94.
        const int left = std::min(width() - 4 - kMarkSize, (width() + textWidth) / 2 + kMarkGap);
        // Only the font changes here, so the mark is drawn in the text's colour.
        p.setFont(Icons::font(kMarkSize));
        p.drawText(QRect(left, 0, kMarkSize, height()), Qt::AlignCenter, Icons::kCheck);
    }
    if (withDivider_) {
        p.setPen(QPen(theme.dividerColor, 0));
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

NXSimpleDialogOptionCancel::NXSimpleDialogOptionCancel(QWidget *parent)
    : NXSimpleDialogOption(S::current().common_cancel(), {}, false, std::nullopt, parent)
{
    // Set after the base constructor has run, which is early enough because `textStyle` reads it
    // at each call.
    captionColor_ = true;
    connect(this, &QAbstractButton::clicked, this, [this] { closeRoute(this); });
}
