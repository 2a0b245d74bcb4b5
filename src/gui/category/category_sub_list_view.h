#pragma once

#include "base/records/category.h"

#include <QList>
#include <QWidget>

#include <functional>

class CategoryItemCell;
class QGridLayout;

// The sub-categories of a first-level category as a grid of cells, then the "Add Subcategory"
// cell: 12 columns on the desktop layout, 6 on the tablet one, else 5 (by the window's width),
// and fewer where the view itself is narrower than a cell of `kMinCellWidth` per column (the
// desktop's category panel beside the settings), so that the names are not cut to a letter or
// two; never fewer than the phone's 5. It is as high as its rows and never scrolls by itself.
class CategorySubListView : public QWidget
{
    Q_OBJECT
public:
    CategorySubListView(const Category &category,
        std::function<void(const Category &parent, const Category &sub)> onSubTap,
        std::function<void(const Category &parent)> onAddSub, QWidget *parentWidget = nullptr);

    static constexpr int kMinCellWidth = 96;
    // The columns for a window of `windowWidth`.
    static int columnsFor(double windowWidth);
    // The columns for a window of `windowWidth` when the view is `ownWidth` wide (0: not laid
    // out yet, the window's rule alone).
    static int columnsWithin(double windowWidth, int ownWidth);
    int columns() const { return columns_; }
    // The sub-category cells in order, then the add cell.
    const QList<CategoryItemCell *> &cells() const { return cells_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QGridLayout *grid_;
    QList<CategoryItemCell *> cells_;
    int columns_ = 0;
};
