/*
 * Draws a drop-down entry whose look depends on two flags set from outside. The setters store a
 * flag and ask for a repaint when it changes, foreground() turns both into one colour, and
 * paintEvent() uses that colour for title and arrow alike. A tap leaves the flags as they are and
 * just runs the callback, so the owner has to call setOpen() itself.
 */
#include "gui/search/search_filter_button.h"

#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>

namespace {

constexpr int kEntryHeight = 44;
constexpr int kEntryArrow = 20;

} // namespace

SearchFilterButton::SearchFilterButton(std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (QWidget *focused = window()->focusWidget())
            focused->clearFocus();
        if (onTap_)
            onTap_();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
}

void SearchFilterButton::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    update();
}

void SearchFilterButton::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

QColor SearchFilterButton::foreground() const
{
    const ThemeData &theme = AppTheme::current();
    return open_ || active_ ? theme.colorScheme.secondary : theme.textMain;
}

QSize SearchFilterButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Of the 8 spare pixels, paintEvent() adds 2 to the text width.
    return { metrics.horizontalAdvance(text()) + kEntryArrow + 8, kEntryHeight };
}

void SearchFilterButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = foreground();
    const QFontMetrics metrics(font());
    // Advances are rounded: a little room keeps a text that fits from being elided.
    const int textWidth = qMin(metrics.horizontalAdvance(text()) + 2, width() - kEntryArrow);
    // Title and arrow are centred as one block: at width 120 with a title advance of 60, textWidth
    // is 62 and left is (120 - 62 - 20) / 2 = 19.
    const int left = (width() - textWidth - kEntryArrow) / 2;
    painter.setPen(colour);
    painter.setFont(font());
    const QRect textRect(left, 0, textWidth, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        metrics.elidedText(text(), Qt::ElideRight, textWidth));
    Icons::paint(&painter,
        QRectF(left + textWidth, (height() - kEntryArrow) / 2.0, kEntryArrow, kEntryArrow),
        open_ ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"), colour);
}
