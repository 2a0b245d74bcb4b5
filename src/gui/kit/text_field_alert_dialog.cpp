/*
 * Builds the dialog that asks for one line of text and, on top of it, a guard that runs an
 * operation after a random code has been typed back. The Confirm button and the field's submitted
 * signal meet in submit(), which either lets args_.acceptText decide about closing or closes and
 * then calls args_.onConfirm. The code dialog uses the same path: it sets keepDialogIfConfirm,
 * puts its comparison into args_.onConfirm and closes itself on a match. Closing goes through
 * closeRoute, with true after a confirmation and false for Cancel and Escape.
 */
#include "gui/kit/text_field_alert_dialog.h"

#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

// args_ is declared before field_ in the header, so it is filled when the field is built from it;
// the parameter args has been moved from by then and must not be read.
TextFieldAlertDialog::TextFieldAlertDialog(TextFieldDialogArgs args, QWidget *parent)
    : QWidget(parent)
    , args_(std::move(args))
    , field_(new DialogTextField(args_.initialText, args_.hint, args_.inputFormatters,
          args_.maxLength, args_.keyboardType))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(0);
    if (!args_.title.isEmpty()) {
        auto *title = new ThemedLabel(args_.title, [] {
            TextStyle style = AppTheme::current().titleLarge;
            style.weight = QFont::Bold;
            return style;
        });
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        layout->addWidget(title);
        layout->addSpacing(12);
    }
    if (!args_.message.isEmpty()) {
        message_ = new ThemedLabel(args_.message, [] { return AppTheme::current().bodyMedium; });
        message_->setWordWrap(true);
        message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(message_);
        layout->addSpacing(8);
    }
    layout->addWidget(field_);
    // The counter is a widget apart from the field, and null when the field has none, so it is
    // placed and shown here.
    if (field_->counter()) {
        layout->addWidget(field_->counter());
        field_->counter()->show();
    }
    layout->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QColor hint = AppTheme::current().hintColor;
    // The button holds plain colours rather than a function as the labels do, hence the connection
    // below that sets them again. With cancel_ as its context, the connection ends together with
    // the button.
    cancel_ = new DialogButton(S::current().common_cancel(), withOpacity(hint, 0.15), hint,
        [this] { closeRoute(this, false); });
    // In the hint colour of the theme in use.
    connect(&AppTheme::instance(), &AppTheme::changed, cancel_, [cancel = cancel_] {
        const QColor hint = AppTheme::current().hintColor;
        cancel->setColors(withOpacity(hint, 0.15), hint);
    });
    confirm_ = new DialogButton(
        S::current().common_confirm(), args_.confirmColor, QColor(), [this] { submit(); });
    row->addWidget(cancel_, 1);
    row->addWidget(confirm_, 1);
    layout->addLayout(row);
    connect(field_, &DialogTextField::submitted, this, &TextFieldAlertDialog::submit);
}

// When acceptText is set it takes precedence: onConfirm and keepDialogIfConfirm are then not
// looked at.
void TextFieldAlertDialog::submit()
{
    const QString text = field_->text();
    if (const auto accept = args_.acceptText) {
        // The callback may destroy the dialog while it runs, so it is called through a local copy
        // and the dialog is checked before it is closed.
        const QPointer<TextFieldAlertDialog> self(this);
        if (!accept(text) || !self)
            return;
        closeRoute(this, true);
        return;
    }
    // Text and callback are held in locals because closing may destroy the dialog and args_ with
    // it; after closeRoute no member is touched.
    const auto onConfirm = args_.onConfirm;
    if (!args_.keepDialogIfConfirm)
        closeRoute(this, true);
    if (onConfirm)
        onConfirm(text);
}

void TextFieldAlertDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<DialogTextField> field(field_);
    // The focus is set one turn of the event loop later, when the show event has been dealt with.
    QTimer::singleShot(0, field_, [field] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void TextFieldAlertDialog::keyPressEvent(QKeyEvent *event)
{
    // As Cancel: the dialog's host lets Escape close only the dialogs a tap outside may close,
    // which would leave this one without a key to leave it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeRoute(this, false);
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> showTextFieldAlertDialog(QWidget *context, TextFieldDialogArgs args)
{
    const bool dismissible = args.barrierDismissible;
    co_await showSheet(context, new TextFieldAlertDialog(std::move(args)),
        { .barrierDismissible = dismissible, .showAsDialog = true });
}

QString ConfirmCodeDialog::confirmCodeMessage(const QString &msgPrefix, const QString &code)
{
    // The English sentence ends on its colon: a blank keeps the code apart from it.
    const QString sentence = S::current().clear_book_confirm_msg();
    // An empty sentence is tested first, as back() needs at least one character. A sentence ending
    // in a colon with code 4821 gives ": 4821"; one ending in a blank gets no second blank.
    const bool spaced = sentence.isEmpty() || sentence.back().isSpace();
    return msgPrefix + sentence + (spaced ? QString() : QStringLiteral(" ")) + code;
}

// The code is drawn before delegating because it is needed twice, in the message and in code_. The
// upper bound is exclusive, so 10000 cannot come up.
ConfirmCodeDialog::ConfirmCodeDialog(std::function<void()> onConfirmed, const QString &msgPrefix,
    const QString &title, QWidget *parent)
    : ConfirmCodeDialog(QString::number(QRandomGenerator::global()->bounded(1000, 10000)),
        std::move(onConfirmed), msgPrefix, title, parent)
{ }

// The base is built before code_, so the message reads the code before it is moved away. A null
// title becomes the warning, while an empty but non-null one leaves the dialog without a title.
ConfirmCodeDialog::ConfirmCodeDialog(QString code, std::function<void()> onConfirmed,
    const QString &msgPrefix, const QString &title, QWidget *parent)
    : TextFieldAlertDialog(
        TextFieldDialogArgs {
            .barrierDismissible = false,
            .confirmColor = AppTheme::current().colorScheme.error,
            .keepDialogIfConfirm = true,
            .keyboardType = KeyboardType::Number,
            .message = confirmCodeMessage(msgPrefix, code),
            .title = title.isNull() ? S::current().common_warning() : title,
        },
        parent)
    , code_(std::move(code))
{
    args_.onConfirm = [this, onConfirmed = std::move(onConfirmed)](const QString &typed) {
        // The text is compared as typed, without trimming.
        if (typed != code_) {
            toast(S::current().error_confirm_code_wrong());
            field()->setText(QString());
            // A press of Confirm took the focus to the button: the next try is typed at once.
            field()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Copied first, so the call does not depend on the dialog, which is closed before the
        // operation starts.
        const auto run = onConfirmed;
        closeRoute(this, true);
        if (run)
            run();
    };
}

void showConfirmCodeDialog(QWidget *context, std::function<void()> onConfirmed,
    const QString &msgPrefix, const QString &title)
{
    auto *dialog = new ConfirmCodeDialog(std::move(onConfirmed), msgPrefix, title);
    // The task is not awaited: the caller goes on while the dialog is open and hears of a match
    // through onConfirmed, and of a cancel not at all.
    showSheet(context, dialog, { .barrierDismissible = false, .showAsDialog = true });
}
