/*
 * Lays out one cell per icon by hand, without a layout. setIcons builds the cells, setShape
 * rebuilds or moves them, and both end in place(), which resizing also runs, so positions always
 * follow the current width and shape. Row heights derive from the width, and the result is
 * published as the minimum height.
 */
#include "gui/category/category_icon_grid.h"

#include "gui/category/category_item_cell.h"

#include <cmath>

CategoryIconGrid::CategoryIconGrid(QWidget *parent)
    : QWidget(parent)
{ }

void CategoryIconGrid::setIcons(const QList<CategoryIcon> &icons,
    const std::function<bool(int)> &marked, std::function<void(int)> onTap)
{
    // The old cells go at once and the list is emptied with them, so no later step can meet a
    // dangling pointer.
    qDeleteAll(cells_);
    cells_.clear();
    for (int i = 0; i < icons.size(); ++i) {
        CategoryCellArgs args {
            .iconSize = shape_.iconSize,
            .iconUrl = icons[i].icon,
            .selected = marked && marked(i),
            .text = icons[i].name,
        };
        if (onTap)
            args.onTap = [onTap, i] { onTap(i); };
        // A child added to a parent that is already visible stays hidden until shown, hence the
        // explicit show().
        auto *cell = new CategoryItemCell(std::move(args), this);
        cell->show();
        cells_.append(cell);
    }
    place();
}

void CategoryIconGrid::updateMarks(const std::function<bool(int)> &marked)
{
    // An empty `marked` clears the selection of every cell.
    for (int i = 0; i < cells_.size(); ++i)
        cells_[i]->setSelected(marked && marked(i));
}

void CategoryIconGrid::setShape(const CategoryIconGridShape &shape)
{
    if (shape == shape_)
        return;
    const bool iconChanged = shape.iconSize != shape_.iconSize;
    shape_ = shape;
    if (iconChanged) {
        // The cells keep their icon size: build them again at the new one.
        for (CategoryItemCell *&cell : cells_) {
            // Copying the arguments before the delete carries selection, text and tap callback
            // over to the new cell; `cell` is a reference, so the list entry itself is replaced.
            CategoryCellArgs args = cell->args();
            args.iconSize = shape_.iconSize;
            auto *fresh = new CategoryItemCell(std::move(args), this);
            fresh->show();
            delete cell;
            cell = fresh;
        }
    }
    place();
}

int CategoryIconGrid::heightFor(int width) const
{
    const int columns = std::max(1, shape_.columns);
    // Rounds up to whole rows: 10 cells in 4 columns give (10 + 3) / 4 = 3. At width 400 and
    // aspect 0.8 each row is 125 high, 375 in all. No cells give 0.
    const int rows = int((cells_.size() + columns - 1) / columns);
    const double cellHeight = double(width) / columns / std::max(0.1, shape_.aspect);
    return int(std::ceil(rows * cellHeight));
}

void CategoryIconGrid::place()
{
    const int columns = std::max(1, shape_.columns);
    const double cellWidth = double(width()) / columns;
    const double cellHeight = cellWidth / std::max(0.1, shape_.aspect);
    for (int i = 0; i < cells_.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // With those numbers cell 5 lands in row 1, column 1, at (100, 125); taking one pixel off
        // the right and bottom leaves it 99 by 124, a thin gap to its neighbours.
        cells_[i]->setGeometry(QRectF(column * cellWidth, row * cellHeight, cellWidth, cellHeight)
                                   .toAlignedRect()
                                   .adjusted(0, 0, -1, -1));
    }
    setMinimumHeight(heightFor(width()));
}

void CategoryIconGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}
