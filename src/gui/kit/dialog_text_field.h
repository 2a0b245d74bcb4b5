#pragma once

#include "base/utils/text_input_formatter.h"

#include <QPlainTextEdit>

class QLabel;

// What the keyboard of a text field offers. On the desktop it sets the input-method hints (a
// virtual keyboard follows them); typed text is left to the formatters.
enum class KeyboardType { Text, Multiline, Number, Decimal };

// The field of the text dialogs: one to six lines high (it grows with its text), centred text,
// a hint while empty (placed as the text is aligned), and the keyboard's "done" action on Enter
// (Shift+Enter starts a new line when the keyboard is multi-line). Every edit runs through the
// input formatters, then through a length limit of `maxLength` characters when it is above 0, whose
// counter ("3/20") shows under the field.
class DialogTextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    DialogTextField(const QString &text, const QString &hint, TextInputFormatters formatters,
        int maxLength, KeyboardType keyboard, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // The hint shown while the field is empty.
    const QString &hint() const { return hint_; }
    // Replaces the text (the formatters do not judge text set by the program).
    void setText(const QString &text);
    // At most `lines` lines high (values below 1 count as 1; 6 by default).
    void setMaxLines(int lines);
    // The alignment of the text (centred by default).
    void setAlignment(Qt::Alignment alignment);
    // The length counter, null without a length limit; place it under the field.
    QLabel *counter() const { return counter_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The keyboard's "done" action.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Draws the hint where the text starts: the text edit's own hint stays at the top left
    // whatever the text's alignment, so it is not used.
    void paintEvent(QPaintEvent *event) override;

private:
    void onEdited();
    void fitHeight();
    int heightForLines(int lines) const;

    TextInputFormatters formatters_;
    int maxLength_;
    int maxLines_ = 6;
    KeyboardType keyboard_;
    TextEditValue last_;
    bool applying_ = false;
    QLabel *counter_ = nullptr;
    QString hint_;
};
