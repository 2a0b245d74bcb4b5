#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// A button of a dialog's button row: a rounded rectangle (radius 8) filled with its background
// colour, its text centred in its text colour with 16 of space at the sides and 6 above and
// below. Its minimum width holds the whole text, so a row of buttons widens the dialog rather
// than cut a text. Invalid colours follow the theme: the background the accent colour, the text the
// colour for text on the accent. The second half of a double click presses it only after a click
// of its own (`OwnDoubleClickGuard`).
class DialogButton : public QAbstractButton
{
    Q_OBJECT
public:
    DialogButton(const QString &text, const QColor &background, const QColor &textColor,
        std::function<void()> onPressed, QWidget *parent = nullptr);

    QColor background() const;
    QColor textColor() const;
    // Invalid colours: the theme's secondary and on-secondary colours.
    void setColors(const QColor &background, const QColor &textColor);
    // The text as painted at the button's width: whole unless the window is narrower than it.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor background_;
    QColor textColor_;
    std::function<void()> onPressed_;
};

// What the standard dialog shows. Fields in alphabetical order.
struct DialogReactOptions
{
    // Text of the Cancel button; null: "Cancel" in the display language.
    QString cancelText {};
    // A content of its own: it alone fills the dialog and the fields below (but the padding)
    // are not used. The dialog takes it over.
    QWidget *child = nullptr;
    // The control of a `child` that gets the keys as the dialog opens (its default answer);
    // null: none.
    QWidget *childFocus = nullptr;
    // Background of the Confirm button; invalid: the theme's accent colour.
    QColor confirmColor {};
    // Text of the Confirm button; null: "Confirm" in the display language.
    QString confirmText {};
    // Space between the dialog's edge and its content.
    QMargins contentPadding { 24, 20, 24, 20 };
    // The keys go to Cancel as the dialog opens, so Enter answers Cancel: the safe answer of a
    // question whose Confirm throws work away.
    bool focusCancel = false;
    // Text under the title, when there is no `messageWidget`.
    QString message {};
    // A view under the title (taken over by the dialog).
    QWidget *messageWidget = nullptr;
    // Run after the dialog has closed by its Cancel / Confirm button.
    std::function<void()> onCancel {};
    std::function<void()> onConfirm {};
    // Null: "Tips" in the display language.
    QString title {};
    bool withCancel = false;
    bool withConfirm = false;
};

// The standard dialog: a bold centred title, a message (or any view) and a row of Cancel and
// Confirm buttons sharing the width; or, given a `child`, just the frame around it. A button
// closes the route that holds the dialog (with true for Confirm, false for Cancel) and then runs
// its callback. The dialog route holds the content to 40 % of the window's width and 75 % of its
// height, with corner radius 12.
class NXDialogReact : public QWidget
{
    Q_OBJECT
public:
    explicit NXDialogReact(DialogReactOptions options, QWidget *parent = nullptr);

    // The dialog's Cancel button, which other dialog-like views reuse: the hint colour at 10 %
    // behind text in the hint colour. A press closes the route that holds the button (with
    // false), then runs `onTap`. A null text is "Cancel" in the display language.
    static DialogButton *buildCancelButton(
        const QString &text = QString(), std::function<void()> onTap = {});

    QLabel *titleLabel() const { return title_; }
    QLabel *messageLabel() const { return message_; }
    DialogButton *cancelButton() const { return cancel_; }
    DialogButton *confirmButton() const { return confirm_; }

protected:
    // On showing, the keys go to the message's text field when it has one, else to Confirm (to
    // Cancel with `focusCancel`); with a `child`, to its `childFocus`.
    void showEvent(QShowEvent *event) override;
    // Enter presses the focused button (Cancel, or a button of a `child`), or else Confirm
    // (Escape closes through the route).
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *title_ = nullptr;
    QLabel *message_ = nullptr;
    DialogButton *cancel_ = nullptr;
    DialogButton *confirm_ = nullptr;
    QPointer<QWidget> childFocus_;
    bool focusCancel_ = false;
};

// The named arguments of `showDialogReact`, in alphabetical order.
struct ShowDialogArgs
{
    bool barrierDismissible = true;
    std::function<void()> cancelCallback {};
    std::function<void()> confirmCallback {};
    // Null: "Confirm" in the display language.
    QString confirmText {};
    QWidget *messageWidget = nullptr;
    // Background of the Confirm button; invalid: the accent colour.
    QColor themeColor {};
    bool withCancel = true;
};

// Opens the standard dialog with `title` and `message` as a dialog route and completes when it
// has closed: true when it was closed by Confirm, false otherwise (Cancel, a tap outside when
// `barrierDismissible`, Escape, or the window going away; no callback runs for the last ones).
QCoro::Task<bool> showDialogReact(
    QWidget *context, QString title, QString message, ShowDialogArgs args = {});
