/*
 * Shows the sub-categories of one category as cells, followed by a cell for adding another, in a
 * grid whose column count depends on the window and on the widget's own width. The cells are
 * created once; after that relayout() only moves them, on resize and on show. Taps leave through
 * the two callbacks.
 */
#include "gui/category/category_sub_list_view.h"

#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "gui/category/category_item_cell.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>

CategorySubListView::CategorySubListView(const Category &parent,
    std::function<void(const Category &, const Category &)> onSubTap,
    std::function<void(const Category &)> onAddSub, QWidget *parentWidget)
    : QWidget(parentWidget)
    , grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(4);
    const QList<Category> subs = parent.subList.value_or(QList<Category> {});
    for (int i = 0; i < subs.size(); ++i) {
        std::function<void(const Category &, int)> tap;
        // The parent is captured by copy, as the reference may be gone when the tap comes. Without
        // a callback `tap` stays empty.
        if (onSubTap)
            tap = [onSubTap, parent](const Category &sub, int) { onSubTap(parent, sub); };
        cells_.append(CategoryItemCell::forSelect(i, subs[i], false, tap, {}, { .withBg = false }));
    }
    CategoryCellArgs add { .glyph = Icons::kAddCircle,
        .text = S::current().category_option_add_sub() };
    if (onAddSub)
        add.onTap = [onAddSub, parent] { onAddSub(parent); };
    // The add cell must stay last: changeEvent() finds it with last() to translate its text.
    cells_.append(new CategoryItemCell(std::move(add)));
    relayout();
}

int CategorySubListView::columnsFor(double windowWidth)
{
    // The height is fixed, so the count depends on the width alone.
    const QSizeF window(windowWidth, 800);
    if (Responsive::isDesktop(window))
        return 12;
    if (Responsive::isTablet(window))
        return 6;
    return 5;
}

int CategorySubListView::columnsWithin(double windowWidth, int ownWidth)
{
    const int byWindow = columnsFor(windowWidth);
    if (ownWidth <= 0)
        return byWindow;
    // On a 12-column window, room for 8 cells gives 8 columns. With less room the count stops at
    // columnsFor(0), even if cells get narrower than kMinCellWidth.
    return std::min(byWindow, std::max(columnsFor(0), ownWidth / kMinCellWidth));
}

void CategorySubListView::relayout()
{
    const int columns = columnsWithin(windowSizeOf(this).width(), width());
    // Cells move only when the count changes, so a resize caused by the new layout doesn't start
    // another round.
    if (columns == columns_)
        return;
    columns_ = columns;
    for (CategoryItemCell *cell : std::as_const(cells_))
        grid_->removeWidget(cell);
    // A grid layout keeps the stretch of columns it no longer uses; going from 12 to 6, the empty
    // ones would still take half the width.
    for (int i = 0; i < grid_->columnCount(); ++i)
        grid_->setColumnStretch(i, 0);
    for (int i = 0; i < cells_.size(); ++i)
        grid_->addWidget(cells_[i], i / columns, i % columns);
    for (int i = 0; i < columns; ++i)
        grid_->setColumnStretch(i, 1);
}

void CategorySubListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CategorySubListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's size may differ from what it was at construction, so the count is checked again
    // on show.
    relayout();
}

void CategorySubListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && !cells_.isEmpty())
        cells_.last()->setText(S::current().category_option_add_sub());
    QWidget::changeEvent(event);
}
