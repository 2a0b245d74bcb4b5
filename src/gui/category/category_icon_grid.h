#pragma once

#include "base/category/category_icon_presenter.h"

#include <QList>
#include <QWidget>

#include <functional>

class CategoryItemCell;

// The icons of one group of the library as a grid of cells (icon above its name): `columns`
// cells a row, each `aspect` times as wide as it is high, icons of `iconSize`. The grid is as
// high as its rows and never scrolls by itself (its scroll area does). A tap reports the icon's
// position in the group.
class CategoryIconGrid : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryIconGrid(QWidget *parent = nullptr);

    // Shows `icons`; `marked(position)` tells which cells are selected.
    void setIcons(const QList<CategoryIcon> &icons, const std::function<bool(int)> &marked,
        std::function<void(int position)> onTap);
    // Marks the cells again (the batch marks changed).
    void updateMarks(const std::function<bool(int)> &marked);
    void setShape(const CategoryIconGridShape &shape);
    const CategoryIconGridShape &shape() const { return shape_; }
    const QList<CategoryItemCell *> &cells() const { return cells_; }
    // The height of the rows at `width`.
    int heightFor(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    CategoryIconGridShape shape_;
    QList<CategoryItemCell *> cells_;
};
