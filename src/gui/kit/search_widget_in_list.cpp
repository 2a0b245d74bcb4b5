/*
 * Paints a search field as a card and turns typing into delayed search calls. An edit notes the
 * text and shows or hides the clear icon at once, then leaves the callback to a timer; the clear
 * icon empties the field and calls back directly. Text that code sets on the field starts no
 * search and changes neither the noted text nor the clear icon.
 */
#include "gui/kit/search_widget_in_list.h"

#include "base/utils/timers.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

SearchWidgetInList::SearchWidgetInList(const QString &hint,
    std::function<void(const QString &)> onSearch, const QString &initialText, QMargins margin,
    QWidget *parent)
    : QWidget(parent)
    , onSearch_(std::move(onSearch))
    , field_(new QLineEdit(initialText))
    , clear_(nullptr)
    , text_(initialText.trimmed())
    , margin_(margin)
{
    auto *row = new QHBoxLayout(this);
    // The outer margin belongs to the widget, so the card's inner space is added to it: with the
    // default 12, the row starts 22 from the left edge, which is 10 inside the painted card.
    row->setContentsMargins(
        margin.left() + 10, margin.top() + 2, margin.right() + 6, margin.bottom() + 2);
    row->setSpacing(4);
    auto *icon = new IconButton(Icons::kSearch);
    icon->setButtonSize(24);
    icon->setIconSize(20);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setIconColor(AppTheme::current().hintColor);
    row->addWidget(icon);
    field_->setPlaceholderText(hint);
    field_->setFrame(false);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 8px 4px; }"));
    field_->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(field_, 1);
    auto *clear = new IconButton(Icons::kClearFilled);
    clear->setButtonSize(28);
    clear->setIconSize(20);
    clear->setIconColor(AppTheme::current().hintColor);
    clear->setFocusPolicy(Qt::NoFocus);
    clear_ = clear;
    row->addWidget(clear_);
    clear_->setVisible(!text_.isEmpty());
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this, icon, clear] {
        icon->setIconColor(AppTheme::current().hintColor);
        clear->setIconColor(AppTheme::current().hintColor);
        update();
    });
    // `textEdited` reports the user's edits only, so the `clear()` in `onClear` does not come back
    // here and start a second search.
    connect(field_, &QLineEdit::textEdited, this, &SearchWidgetInList::onEdited);
    connect(clear_, &QAbstractButton::clicked, this, &SearchWidgetInList::onClear);
}

void SearchWidgetInList::setHint(const QString &hint)
{
    field_->setPlaceholderText(hint);
}

void SearchWidgetInList::onEdited(const QString &text)
{
    text_ = text;
    clear_->setVisible(!text_.isEmpty());
    // Earlier waits are not cancelled; they end without effect. With "a" at 0 ms and "ab" at 50
    // ms, the first wait ends at 200 ms, finds "ab" in the field and does nothing; the second
    // searches at 250 ms.
    Timers::singleShot(kDebounceMs, this, [this, text] {
        if (field_->text() == text && onSearch_)
            onSearch_(text);
    });
}

void SearchWidgetInList::onClear()
{
    text_.clear();
    field_->clear();
    clear_->setVisible(false);
    if (onSearch_)
        onSearch_(QString());
}

void SearchWidgetInList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(AppTheme::current().hintColor, 0.1));
    p.drawRoundedRect(QRectF(rect().marginsRemoved(margin_)), 8, 8);
}
