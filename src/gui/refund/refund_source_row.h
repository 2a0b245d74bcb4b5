#pragma once

#include "base/records/bill.h"

#include <QWidget>

class QLabel;

// The refund page's row of the refunded bill, until the shared bill rows are built: its
// category (else its remark, else its type), the remark and the date on a second line, and the
// amount in the colour of its type. Not clickable, without divider.
class RefundSourceRow : public QWidget
{
    Q_OBJECT
public:
    explicit RefundSourceRow(const Bill &bill, QWidget *parent = nullptr);

    QString titleText() const;
    QString moneyText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    Bill bill_;
    QLabel *title_;
    QLabel *subTitle_;
    QLabel *money_;
};
