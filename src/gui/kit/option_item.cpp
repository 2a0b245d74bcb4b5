/*
 * Draws option rows and turns mouse clicks and keys on them into one tap callback. `RowSurface`
 * holds the shared state: `setOnTap` stores the callback, the mouse handlers keep the pressed and
 * hovered flags, and `paintEvent` turns those flags into a tint. A release taps only when the row
 * took the press before it. `OptionItem` lays its labels and trailing view on that surface, while
 * `OptionGroup` is a plain header widget without a tap. The labels get a function instead of a
 * fixed style, because the style functions read the theme in use at each call.
 */
#include "gui/kit/option_item.h"

#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TextStyle rowTitleStyle()
{
    return AppTheme::current().bodyLarge;
}

TextStyle rowSubTitleStyle()
{
    return AppTheme::current().bodySmall;
}

TextStyle rowValueStyle()
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.color = AppTheme::current().textSubtitle;
    return style;
}

// The label is returned without a parent, so the layout or widget that takes it in becomes its
// owner.
QLabel *buildRowValue(const QString &text)
{
    auto *label = new ThemedLabel(text, [] { return rowValueStyle(); });
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// `themedFill_` is worked out from the member `decoration_`, since the parameter has been moved
// from by then; `decoration_` must therefore stay declared before it. The comparison is made once,
// with the theme in use at construction, and `paintEvent` relies on the answer after a theme
// change.
RowSurface::RowSurface(std::optional<CardBackground> decoration, bool bottomLine, QWidget *parent)
    : QWidget(parent)
    , decoration_(std::move(decoration))
    , bottomLine_(bottomLine)
    , themedFill_(
          decoration_ && decoration_->fill.color() == AppTheme::current().colorScheme.surface)
{
    setAttribute(Qt::WA_Hover);
}

void RowSurface::setOnTap(std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tappable row is reached by Tab (an outline, not taken by a click); Return, Enter or Space
    // tap it. An inert row is no stop.
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    // Its switch turns with the row and draws no mark of the keys: no stop of its own, where a
    // Tab after the row seemed to go nowhere.
    if (onTap_) {
        for (NXSwitchWidget *toggle : findChildren<NXSwitchWidget *>())
            toggle->setFocusPolicy(Qt::NoFocus);
    }
}

// A key that does not tap goes on to `QWidget`, which leaves it unhandled so that the parent can
// still receive it.
void RowSurface::keyPressEvent(QKeyEvent *event)
{
    // The tap may make the list anew and delete this widget: nothing of it is touched after.
    if (!tappable_keys::tapByKey(event, onTap_))
        QWidget::keyPressEvent(event);
}

void RowSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    if (decoration_) {
        if (themedFill_)
            decoration_->fill = theme.colorScheme.surface;
        decoration_->paint(&p, QRectF(rect()));
    } else
        p.fillRect(rect(), theme.cardColor);
    // Painted after the background so that the tint lies over it. Pressed wins over hovered: 0.12
    // of the hint colour while held down, 0.05 under a resting pointer.
    if (onTap_ && (pressed_ || hovered_))
        p.fillRect(rect(), withOpacity(theme.hintColor, pressed_ ? 0.12 : 0.05));
    if (onTap_ && hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
    if (!decoration_ && bottomLine_) {
        p.setPen(QPen(theme.dividerColor, 0));
        // Half a unit above the bottom edge is the middle of the last pixel row: for a height of
        // 48 the line runs at 47.5.
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

void RowSurface::mousePressEvent(QMouseEvent *event)
{
    // Taking the press makes Qt send the matching release here too, even if the pointer has left
    // the row by then. Other buttons and inert rows fall through to the base class.
    if (onTap_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void RowSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressed_) {
        pressed_ = false;
        update();
        // The row's state is settled before the callback runs, and afterwards only the event is
        // used. A release outside the row, after dragging off it, clears the pressed look without
        // a tap.
        clicks_.clickEnded(*event);
        if (rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RowSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second half of a double click whose first click was not the row's starts no tap.
    if (onTap_ && event->button() == Qt::LeftButton && !clicks_.follows(*event)) {
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event); // a press: the second tap
}

void RowSurface::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void RowSurface::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

OptionItem::OptionItem(const QString &title, QWidget *trailing, const QString &subTitle,
    std::function<void()> onTap, std::optional<CardBackground> decoration, QWidget *parent)
    : RowSurface(std::move(decoration), true, parent)
    , title_(new ThemedLabel(title, [] { return rowTitleStyle(); }))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setWordWrap(true);
    texts->addWidget(title_);
    if (!subTitle.isEmpty()) {
        subTitle_ = new ThemedLabel(subTitle, [] { return rowSubTitleStyle(); });
        subTitle_->setWordWrap(true);
        texts->addWidget(subTitle_);
    }
    // Attaching the inner layout also makes its labels children of this row.
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing);
    // Must come after the trailing view was added: `setOnTap` looks for switches among the row's
    // children, and would miss one that has no parent yet.
    setOnTap(std::move(onTap));
}

OptionGroup::OptionGroup(const QString &title, std::function<QWidget *()> titleBuilder,
    std::function<QWidget *()> trailingBuilder, double topMargin, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    // The fraction of `topMargin` is cut off: 12.7 gives 12.
    outer->setContentsMargins(0, static_cast<int>(topMargin), 0, 0);
    auto *card = new CardFrame(buildCardBg({ .onlyTop = true }));
    outer->addWidget(card);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(kListRowInset, 8, kListRowInset, 8);
    // With a `titleBuilder` the `title` text is not used and `title_` stays null, so
    // `titleLabel()` can return null.
    if (titleBuilder) {
        row->addWidget(titleBuilder(), 1);
    } else {
        title_ = new ThemedLabel(title, [] {
            TextStyle style = rowTitleStyle();
            style.weight = QFont::Bold;
            return style;
        });
        row->addWidget(title_, 1);
    }
    if (trailingBuilder)
        row->addWidget(trailingBuilder());
    setAccessibleName(QString());
    setAccessibleDescription(QString());
}
