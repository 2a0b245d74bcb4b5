#pragma once

#include "base/records/category.h"
#include "gui/kit/category_painter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

// What a category cell shows and does. Fields in alphabetical order.
struct CategoryCellArgs
{
    // A glyph of the icon font instead of a picture (the "add" cell).
    QString glyph {};
    int iconSize = CategoryPainter::kIconSize;
    QString iconUrl {};
    // A long press (or the context-menu click); none: nothing.
    std::function<void()> onLongPress {};
    std::function<void()> onTap {};
    bool selected = false;
    // Invalid: the theme's secondary colour.
    QColor selectedColor {};
    // The name under the icon, on one line.
    QString text {};
    bool withBg = true;
    // Hover and press shading (rounded 8) as feedback; without it the cell shows none.
    bool withRipple = true;
    // The sub-category badge.
    bool withSub = false;
};

// The options of a cell of a category grid. Fields in alphabetical order.
struct CategorySelectOptions
{
    std::function<void(const Category &category, int index)> onLongPress {};
    // A chosen sub-category of this first-level category: shown as "Parent-Sub" with its icon.
    std::optional<Category> subCate {};
    bool withBg = true;
    bool withRipple = true;
};

// A category cell: the icon above its name (2 apart), centred; a tap or a long press calls
// back (Space and Enter tap it too). It keeps nothing but what it shows: the caller decides the
// selection and rebuilds or calls `setSelected`.
class CategoryItemCell : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryItemCell(CategoryCellArgs args, QWidget *parent = nullptr);

    // The cell of a category grid (the bill editor's, the sub-categories of the management page):
    // the name (or "Parent-Sub" with `subCate`), the sub-category's icon when it has one, the
    // badge when the category has sub-categories; a tap reports the category (the parent also
    // when a sub-category is shown) and `index`.
    static CategoryItemCell *forSelect(int index, const Category &category, bool selected,
        std::function<void(const Category &category, int index)> onTap,
        const QColor &selectedColor = {}, CategorySelectOptions options = {});
    // The label and the picture of such a cell.
    static QString selectLabel(const Category &category, const std::optional<Category> &subCate);
    static QString selectIcon(const Category &category, const std::optional<Category> &subCate);

    const CategoryCellArgs &args() const { return args_; }
    void setSelected(bool selected);
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont textFont() const;

    CategoryCellArgs args_;
    QTimer *longPress_ = nullptr;
    bool hovered_ = false;
    bool pressed_ = false;
    bool longPressed_ = false;
};
