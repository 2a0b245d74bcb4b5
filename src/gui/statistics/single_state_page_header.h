#pragma once

#include "base/records/filter/date_filter.h"
#include "base/statistics/single_stat_figures.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AbsRangeBillList;
class QGridLayout;
class StatTopItemsCellWidget;

// The headline figures of the single-statistics page: a grid of label-over-value cells (totals,
// balance, count, a category's averages, reimbursements, refunds, transfers, fees, coupons,
// flagged amounts, images), as many columns as the window's layout gives. The average cells
// open their tips; the flagged-amount cells of member and category pages open the flag sheet.
class SingleStatePageHeader : public QWidget
{
public:
    explicit SingleStatePageHeader(QWidget *parent = nullptr);

    void setData(const SingleStatSubject &subject, const DateFilter &period,
        std::shared_ptr<const AbsRangeBillList> list);

    const single_stat::Headline &headline() const { return headline_; }
    QList<StatTopItemsCellWidget *> cells() const { return cells_; }
    int columnCount() const { return columns_; }

    // What a tap on a cell does (tests call it directly).
    void tapCell(single_stat::CellId id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCells();
    void showTip(const single_stat::Average &average);

    SingleStatSubject subject_;
    DateFilter period_;
    std::shared_ptr<const AbsRangeBillList> list_;
    single_stat::Headline headline_;
    QList<StatTopItemsCellWidget *> cells_;
    QGridLayout *grid_;
    int columns_ = 2;
};

// Opens the flagged bills of a flag cell ("BillListByBillFlag" by name, with the sheet's
// totals, category or member, tab, period, book and title).
void openSingleStatFlagSheet(const single_stat::FlagSheet &sheet);
