#pragma once

#include "base/records/filter/date_filter.h"

#include <QWidget>

class QLabel;

// The reimbursement card of the phone list (`BaoXiaoEntryWidget`): on the card colour, the
// bold title of the period (this month's, or the summary's for any other period), and at the
// right what is not yet reimbursed (or "settled" when nothing is left), the total and an arrow.
// A tap opens the reimbursement page.
class BaoXiaoEntryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaoXiaoEntryWidget(QWidget *parent = nullptr);

    // The period's reimbursable total, what of it is not reimbursed yet, and the period.
    void setFigures(double total, double notYet, const DateFilter &period);

    QString titleText() const;
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    double total_ = 0;
    double notYet_ = 0;
    DateFilter period_;
    QLabel *title_;
    QLabel *value_;
};
