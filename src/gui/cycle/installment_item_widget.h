#pragma once

#include "base/records/installment.h"

#include <QWidget>

#include <functional>

class QLabel;

// The card of one installment plan: title, card name and status badge; the remaining
// principal, interest and their sum; a tinted box with the start date, the next date (running
// plans) and the "3/12" counter; a note when the plan, or its interest, does not count into the
// card's debt. A tap on the card (or Return, Enter or Space while it holds the keys) opens
// the plan; a tap on the note explains it.
class InstallmentItemWidget : public QWidget
{
    Q_OBJECT
public:
    // `nowSeconds`: the current time, for the next date.
    InstallmentItemWidget(const Installment &plan, qint64 nowSeconds, std::function<void()> onTap,
        std::function<void()> onNote, QWidget *parent = nullptr);

    qint64 planId() const { return planId_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *nextLabel() const { return next_; } // null without a next date
    QWidget *noteRow() const { return note_; } // null without a note

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 planId_;
    std::function<void()> onTap_;
    QLabel *title_;
    QLabel *next_ = nullptr;
    QWidget *note_ = nullptr;
};
