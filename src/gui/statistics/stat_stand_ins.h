#pragma once

#include "base/records/filter/currency_filter.h"
#include "base/records/time_range_statistics.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

// A plain stand-in for the overview card of the statistics page, with the interface that card
// takes (a result through `refresh`), until the full card replaces it.

// The overview: a grid of cells (2 columns narrow, 4 wide) of expense, income, balance, the
// series average when there is one, and the non-zero transfer, repayment, reimbursement, fee,
// coupon and refund figures.
class StatTopItemsStandIn : public QWidget
{
public:
    explicit StatTopItemsStandIn(QWidget *parent = nullptr);

    void refresh(const TimeRangeStatistics &result, const std::optional<CurrencyFilter> &currency,
        int columns);
    int cellCount() const { return cells_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_;
    QGridLayout *grid_;
    int cells_ = 0;
};
