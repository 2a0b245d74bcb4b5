#pragma once

#include "base/records/card.h"

#include <QWidget>

#include <functional>

class QLabel;

// One card of the wallet: a surface in the card colour with rounded corners, padded 16 x 12,
// holding the bank, then the type, holder and remark joined by blanks, then the number in a
// large font (`CardManagePresenter::numberText`: in groups of four). A tap runs `onTap`.
class CardItemWidget : public QWidget
{
    Q_OBJECT
public:
    CardItemWidget(const Card &card, std::function<void()> onTap, QWidget *parent = nullptr);

    const Card &card() const { return card_; }
    QLabel *bankLabel() const { return bank_; }
    QLabel *detailLabel() const { return detail_; }
    QLabel *numberLabel() const { return number_; }
    // Sets the texts again (a change of the display language).
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    Card card_;
    std::function<void()> onTap_;
    QLabel *bank_;
    QLabel *detail_;
    QLabel *number_;
    bool pressed_ = false;
};
