/*
 * Builds the message dialog and its buttons, and runs it as a coroutine that yields whether it was
 * confirmed. The dialog either wraps a given child alone or stacks a title, a message and a button
 * row. Both buttons end in `closeThen`, which closes the route with false or true and then runs
 * the caller's callback; `showDialogReact` awaits that value. On show the focus goes to one chosen
 * widget, and Enter clicks the focused button or else the confirm button. Button colours left
 * invalid are read from the theme at each use.
 */
#include "gui/kit/nx_dialog_react.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kButtonPadH = 16;
constexpr int kButtonPadV = 6;

QFont buttonFont()
{
    // Read from the theme at each call, so measuring, eliding and painting use the same font, also
    // after a change of theme.
    QFont f = AppTheme::current().bodyMedium.font();
    f.setWeight(QFont::Medium);
    return f;
}

// Closes the route that holds `inside`, then runs `callback`; `inside` may be gone afterwards.
void closeThen(QWidget *inside, const QVariant &result, const std::function<void()> &callback)
{
    const std::function<void()> run = callback; // the button goes with the route
    closeRoute(inside, result);
    if (run)
        run();
}

} // namespace

DialogButton::DialogButton(const QString &text, const QColor &background, const QColor &textColor,
    std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , background_(background)
    , textColor_(textColor)
    , onPressed_(std::move(onPressed))
{
    guardOwnDoubleClicks(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The dialog's own two buttons pass no function and connect to `clicked` themselves, because
    // closing needs a widget inside the route.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
}

QColor DialogButton::background() const
{
    return background_.isValid() ? background_ : AppTheme::current().colorScheme.secondary;
}

QColor DialogButton::textColor() const
{
    return textColor_.isValid() ? textColor_ : AppTheme::current().colorScheme.onSecondary;
}

void DialogButton::setColors(const QColor &background, const QColor &textColor)
{
    background_ = background;
    textColor_ = textColor;
    update();
}

QString DialogButton::shownText() const
{
    // The side padding that `sizeHint` adds is taken off here: a button 100 wide leaves 68 for the
    // text.
    const QRect room = rect().adjusted(kButtonPadH, 0, -kButtonPadH, 0);
    return QFontMetrics(buttonFont()).elidedText(text(), Qt::ElideRight, std::max(0, room.width()));
}

QSize DialogButton::sizeHint() const
{
    // The advance rounded up (and a pixel over): eliding compares the text's exact width, and a
    // rounded-down advance leaves "Save" as "Sa…".
    const QFontMetricsF fm(buttonFont());
    // An advance of 30.2 gives 31 + 1 + 32 = 64, which leaves 32 for the text.
    return { qCeil(fm.horizontalAdvance(text())) + 1 + 2 * kButtonPadH,
        QFontMetrics(buttonFont()).height() + 2 * kButtonPadV + 8 };
}

QSize DialogButton::minimumSizeHint() const
{
    // The whole text: the button row, and with it the dialog, never squeezes a button below it.
    return sizeHint();
}

void DialogButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = background();
    // Tested first, since a pressed button is usually under the mouse too.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.darker(106);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    if (hasFocus()) {
        // The pen is 2 wide, so the ring runs 1 inside the edge to stay whole, with its radius
        // reduced to match.
        p.setPen(QPen(withOpacity(AppTheme::current().colorScheme.secondary, 0.4), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
    p.setFont(buttonFont());
    p.setPen(textColor());
    // Only a window narrower than the text leaves less room: the text ends in "…" then, it is
    // never cut at both sides.
    p.drawText(rect().adjusted(kButtonPadH, 0, -kButtonPadH, 0), Qt::AlignCenter, shownText());
}

DialogButton *NXDialogReact::buildCancelButton(const QString &text, std::function<void()> onTap)
{
    const QColor hint = AppTheme::current().hintColor;
    // A null text takes the default; an empty one is kept.
    auto *button = new DialogButton(
        text.isNull() ? S::current().common_cancel() : text, withOpacity(hint, 0.1), hint, {});
    // In the hint colour of the theme in use.
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, button, [button] {
        const QColor hint = AppTheme::current().hintColor;
        button->setColors(withOpacity(hint, 0.1), hint);
    });
    // The button is both sender and context, so the connection ends with it; it also tells
    // `closeThen` which route to close.
    QObject::connect(button, &QAbstractButton::clicked, button,
        [button, onTap = std::move(onTap)] { closeThen(button, false, onTap); });
    return button;
}

NXDialogReact::NXDialogReact(DialogReactOptions o, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(o.contentPadding);
    layout->setSpacing(0);
    focusCancel_ = o.focusCancel;
    if (o.child) {
        // The title, message and button options are not used in this case.
        layout->addWidget(o.child);
        childFocus_ = o.childFocus;
        return;
    }
    title_ = new ThemedLabel(o.title.isNull() ? S::current().common_tips() : o.title, [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.weight = QFont::Bold;
        return style;
    });
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    // Flowing text wraps to the dialog's width; its longest word is no minimum of the dialog (the
    // frame never holds content below its minimum, so one endless word would otherwise stretch
    // the dialog across the window).
    title_->setMinimumWidth(1);
    layout->addWidget(title_);
    layout->addSpacing(12);
    // A given widget wins over the text; a null text leaves the message out.
    if (o.messageWidget) {
        layout->addWidget(o.messageWidget);
    } else if (!o.message.isNull()) {
        message_ = new ThemedLabel(o.message, [] { return AppTheme::current().bodyMedium; });
        message_->setWordWrap(true);
        message_->setMinimumWidth(1);
        message_->setAlignment(Qt::AlignCenter);
        message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message_);
    }
    if (!o.withCancel && !o.withConfirm)
        return;
    layout->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    if (o.withCancel) {
        cancel_ = buildCancelButton(o.cancelText, std::move(o.onCancel));
        // The same stretch as the confirm button, so that the two share the row's width.
        row->addWidget(cancel_, 1);
    }
    if (o.withConfirm) {
        // An invalid `confirmColor` falls back to the theme's secondary colour in `background`;
        // the text stays white either way.
        confirm_ = new DialogButton(
            o.confirmText.isNull() ? S::current().common_confirm() : o.confirmText, o.confirmColor,
            Qt::white, {});
        connect(confirm_, &QAbstractButton::clicked, confirm_,
            [this, onConfirm = std::move(o.onConfirm)] { closeThen(this, true, onConfirm); });
        row->addWidget(confirm_, 1);
    }
    layout->addLayout(row);
}

void NXDialogReact::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QWidget *focused = QApplication::focusWidget();
    // Focus already inside the dialog is left where it is, so showing it again does not move it.
    if (focused && isAncestorOf(focused))
        return;
    if (childFocus_ && isAncestorOf(childFocus_)) {
        childFocus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focusCancel_ && cancel_) {
        cancel_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!confirm_)
        return;
    // A dialog with a text field starts in the first visible one found, so that typing works at
    // once; hidden fields are passed over.
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->isVisibleTo(this)
            && (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
                || qobject_cast<QPlainTextEdit *>(widget))) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    confirm_->setFocus(Qt::OtherFocusReason);
}

void NXDialogReact::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries its own modifier, which is let through; Shift, Ctrl or Alt with
    // Enter goes to the base class.
    if (enter && !(event->modifiers() & ~(Qt::KeypadModifier))) {
        auto *focused = qobject_cast<DialogButton *>(focusWidget());
        // With the focus on the cancel button, Enter cancels; from a text field it confirms.
        DialogButton *target = focused && isAncestorOf(focused) ? focused : confirm_;
        if (target && target->isEnabled()) {
            // Accepted before the click, which may close the dialog; nothing of it is touched
            // afterwards.
            event->accept();
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Title, message and arguments are taken by value because the coroutine outlives the call: a
// reference to a caller's temporary could dangle after the first suspension.
QCoro::Task<bool> showDialogReact(
    QWidget *context, QString title, QString message, ShowDialogArgs args)
{
    auto *dialog = new NXDialogReact({
        .confirmColor = args.themeColor,
        .confirmText = args.confirmText,
        .message = message,
        .messageWidget = args.messageWidget,
        .onCancel = args.cancelCallback,
        .onConfirm = args.confirmCallback,
        .title = title,
        .withCancel = args.withCancel,
        .withConfirm = true,
    });
    const QVariant result = co_await showSheet(
        context, dialog, { .barrierDismissible = args.barrierDismissible, .showAsDialog = true });
    // A close without a valid result counts as not confirmed.
    co_return result.isValid() && result.toBool();
}
