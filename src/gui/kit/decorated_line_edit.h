#pragma once

#include <QColor>
#include <QLineEdit>

// The colour of an input border: the theme's error colour on error; the brand blue at 60 % when
// focused; else the hint colour in the dark theme and the divider colour in the light one.
QColor inputBorderColor(bool isError, bool isFocus);

// A text field with the application's borders: outlined with corner radius 8 (the account
// pages' fields) or an underline (plain fields). The border follows focus and the error flag.
class DecoratedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Border { Outlined, Underline };
    explicit DecoratedLineEdit(Border border, QWidget *parent = nullptr);

    void setError(bool error);
    bool hasError() const { return error_; }
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    Border border_;
    bool error_ = false;
};

// A plain field: the underlined `DecoratedLineEdit`.
DecoratedLineEdit *buildPlainInputField();
