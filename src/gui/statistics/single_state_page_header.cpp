/*
 * Shows a subject's headline figures as a grid of cells and answers taps on them. setData() stores
 * its inputs, computes the headline and creates a new widget for each cell; layoutCells() places
 * them, and does so again on a resize. tapCell() works from the stored headline, subject, period
 * and list, so a tap refers to the data last set.
 */
#include "gui/statistics/single_state_page_header.h"

#include "base/links/page_registry.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/statistics/single_stat_figures.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/responsive.h"
#include "base/utils/when_done.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QPointer>
#include <QResizeEvent>

SingleStatePageHeader::SingleStatePageHeader(QWidget *parent)
    : QWidget(parent)
    , grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(0);
    grid_->setVerticalSpacing(0);
}

void SingleStatePageHeader::setData(const SingleStatSubject &subject, const DateFilter &period,
    std::shared_ptr<const AbsRangeBillList> list)
{
    subject_ = subject;
    period_ = period;
    list_ = std::move(list);
    qDeleteAll(cells_);
    cells_.clear();
    if (!list_) {
        headline_ = {};
        return;
    }
    headline_ = single_stat::headline(subject_, period_, *list_,
        CurrencySigns::getBaseCurrencySign(), CurrencySigns::getCommonCurrencySign());
    for (const single_stat::Cell &cell : headline_.cells) {
        std::function<void()> onTap;
        const bool flag = cell.id == single_stat::CellId::FlagNotCount
            || cell.id == single_stat::CellId::FlagNotBudget;
        const bool average = cell.id == single_stat::CellId::AveragePerCount
            || cell.id == single_stat::CellId::AveragePerPeriod;
        // Flag cells react only where there is a sheet to open (member and category pages).
        if (average || (flag && single_stat::flagSheet(subject_, period_, *list_, cell.id)))
            onTap = [this, id = cell.id] { tapCell(id); };
        auto *widget = new StatTopItemsCellWidget(cell.label, cell.value, std::move(onTap), this);
        if (average) // a tip explains the figure; flag cells open their bills
            widget->setTapIcon(Icons::kInfo);
        cells_.append(widget);
    }
    layoutCells();
}

// An average id whose figure is missing falls through to the flag lookup. The sheet is looked up
// anew at the tap rather than kept from setData().
void SingleStatePageHeader::tapCell(single_stat::CellId id)
{
    if (id == single_stat::CellId::AveragePerCount && headline_.perBill) {
        showTip(*headline_.perBill);
    } else if (id == single_stat::CellId::AveragePerPeriod && headline_.perPeriod) {
        showTip(*headline_.perPeriod);
    } else if (list_) {
        if (const auto sheet = single_stat::flagSheet(subject_, period_, *list_, id))
            openSingleStatFlagSheet(*sheet);
    }
}

void SingleStatePageHeader::showTip(const single_stat::Average &average)
{
    whenDone(showDialogReact(this, average.label,
                 average.tipMessage(CurrencySigns::getBaseCurrencySign()),
                 { .barrierDismissible = true, .withCancel = false }),
        this, [](bool) {});
}

// With 3 columns, cell 5 lands in row 1, column 2. A width of 400 makes cells 133 wide, and a
// ratio of 2 makes them 66 high; a ratio of 4 would give 33, so the minimum of 48 applies.
void SingleStatePageHeader::layoutCells()
{
    const GridShape shape = ResponsiveExt::getGridItemColumnAndRatio(windowSizeOf(this));
    columns_ = qMax(1, shape.columns);
    const int cellWidth = qMax(1, width() / columns_);
    const int height = qMax(48, int(cellWidth / shape.ratio));
    for (int i = 0; i < cells_.size(); ++i) {
        grid_->removeWidget(cells_[i]);
        grid_->addWidget(cells_[i], i / columns_, i % columns_);
        cells_[i]->setFixedHeight(height);
        cells_[i]->show();
    }
    // The grid layout does not lower its column count when fewer are used. After going from 4 to
    // 2, columns 2 and 3 get stretch 0, or they would go on taking a share of the width.
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
}

// Cell height follows from the header's width, so a new width needs a new layout.
void SingleStatePageHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void openSingleStatFlagSheet(const single_stat::FlagSheet &sheet)
{
    openPage(sheet);
}
