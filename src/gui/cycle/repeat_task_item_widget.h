#pragma once

#include "base/records/repeat_task.h"
#include "gui/kit/card_frame.h"

#include <functional>

class QLabel;

// The card of one repeat task: its icon (left out when its picture does not load), title, remark
// and status badge; the amount (with the fee or coupon) and the runs so far; the schedule, the next
// run and the button to its bills. A tap on the card edits the task; the button opens its bills.
class RepeatTaskItemWidget : public QWidget
{
    Q_OBJECT
public:
    RepeatTaskItemWidget(const RepeatTask &task, std::function<void()> onTap,
        std::function<void()> onBills, QWidget *parent = nullptr);

    QWidget *icon() const { return icon_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *amountLabel() const { return amount_; }
    QLabel *runLabel() const { return run_; } // null without a run line
    QWidget *billsButton() const { return bills_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> onTap_;
    QWidget *icon_;
    QLabel *title_;
    QLabel *amount_;
    QLabel *run_ = nullptr;
    QWidget *bills_;
};
