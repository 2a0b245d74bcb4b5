#pragma once

#include <QWidget>

class QLabel;

// The one-line sign-in hint of a signed-out list: on a rounded card, a small gap below what
// precedes it, the note that bills can be kept without an account and a right arrow. A click
// on the card, or Enter or Space while it has the focus, opens "LoginPage".
class LoginTipsRow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginTipsRow(QWidget *parent = nullptr);

    static constexpr int kGapAbove = 4;

    QLabel *text() const { return text_; }
    // The rounded card (the row below the gap).
    QRect cardRect() const;
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QLabel *text_;
};

// The sign-in hint row, ready to place in a list's column of header cards.
LoginTipsRow *buildLoginTips(QWidget *parent = nullptr);
