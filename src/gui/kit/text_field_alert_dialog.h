#pragma once

#include "gui/kit/dialog_text_field.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class DialogButton;
class QLabel;

// The named arguments of the text dialog, in alphabetical order.
struct TextFieldDialogArgs
{
    // Called with the field's text after Confirm, in place of `onConfirm`: false keeps the
    // dialog open with what was typed (the callee tells the user why, a toast), true closes it.
    // For amounts and counts that may be refused, so the typing is put right, not redone.
    std::function<bool(const QString &)> acceptText {};
    bool barrierDismissible = false;
    // Background of the Confirm button; invalid: the accent colour.
    QColor confirmColor {};
    QString hint {};
    QString initialText {};
    TextInputFormatters inputFormatters {};
    // Confirm (and the field's "done") leave the dialog open; the callback closes it.
    bool keepDialogIfConfirm = false;
    KeyboardType keyboardType = KeyboardType::Multiline;
    // Above 0: at most that many characters, with a counter.
    int maxLength = 0;
    QString message {};
    // Called with the field's text after Confirm (no check is made here).
    std::function<void(const QString &)> onConfirm {};
    // Null or empty: no title.
    QString title {};
};

// The content of the dialog that asks for one line of text: an optional bold title, an optional
// message, the field, and a Cancel / Confirm row. Cancel and Escape close the dialog (Escape
// also when a tap outside may not); Confirm and the field's "done" close it (unless
// `keepDialogIfConfirm`) and then hand the field's text to `onConfirm`.
class TextFieldAlertDialog : public QWidget
{
    Q_OBJECT
public:
    explicit TextFieldAlertDialog(TextFieldDialogArgs args, QWidget *parent = nullptr);

    DialogTextField *field() const { return field_; }
    DialogButton *cancelButton() const { return cancel_; }
    DialogButton *confirmButton() const { return confirm_; }
    QLabel *messageLabel() const { return message_; }

    // What Confirm does.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    TextFieldDialogArgs args_;

private:
    DialogTextField *field_;
    DialogButton *cancel_;
    DialogButton *confirm_;
    QLabel *message_ = nullptr;
};

// Opens the text dialog; completes when it has closed.
QCoro::Task<> showTextFieldAlertDialog(QWidget *context, TextFieldDialogArgs args);

// The dialog that guards a dangerous operation: it shows a random four-digit code (1000 to
// 9999, drawn anew for every dialog) after the message, and runs the guarded operation only when
// exactly that code is typed. A wrong code shows "Incorrect confirmation code!", empties the
// field and keeps the dialog open for the next attempt at the same code.
class ConfirmCodeDialog : public TextFieldAlertDialog
{
    Q_OBJECT
public:
    ConfirmCodeDialog(std::function<void()> onConfirmed, const QString &msgPrefix,
        const QString &title, QWidget *parent = nullptr);

    const QString &code() const { return code_; }
    // The dialog's message: `msgPrefix`, the warning sentence and, apart from it, the code.
    static QString confirmCodeMessage(const QString &msgPrefix, const QString &code);

private:
    ConfirmCodeDialog(QString code, std::function<void()> onConfirmed, const QString &msgPrefix,
        const QString &title, QWidget *parent);
    QString code_;
};

// Opens the confirmation-code dialog; `title` null: "Warning". Returns at once.
void showConfirmCodeDialog(QWidget *context, std::function<void()> onConfirmed,
    const QString &msgPrefix = QString(), const QString &title = QString());
