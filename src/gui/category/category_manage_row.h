#pragma once

#include "base/records/category.h"

#include <QWidget>

#include <functional>

class CategoryIconView;
class CategorySubListView;
class IconButton;
class QHBoxLayout;
class QVBoxLayout;

// What a management row reports. Fields in alphabetical order.
struct CategoryManageRowHandlers
{
    // The "Add Subcategory" cell of the expanded row, with the row's category as the parent.
    std::function<void(const Category &parent)> onAddSub {};
    // The "more" button: the options of the category.
    std::function<void(const Category &category)> onMore {};
    // A sub-category cell of the expanded row.
    std::function<void(const Category &parent, const Category &sub)> onSubTap {};
    // The rest of the row: expand or collapse it.
    std::function<void(const Category &category)> onTap {};
};

// A first-level category on the management page: one card (radius 8) holding the row (the icon
// with the badge when it has sub-categories, 12, the name, the "more" button, an arrow pointing
// right when collapsed and down when expanded) and, when expanded, the grid of its
// sub-categories on the page colour. Rows stand 12 apart. The page decides what is expanded.
class CategoryManageRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 12;
    static constexpr int kHeaderHeight = 56;

    CategoryManageRow(const Category &category, bool expanded, CategoryManageRowHandlers handlers,
        QWidget *parent = nullptr);

    const Category &category() const { return category_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // The sub-category grid while expanded, else null.
    CategorySubListView *subList() const { return subList_; }
    IconButton *moreButton() const { return more_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect headerRect() const;
    void tap();

    Category category_;
    bool expanded_;
    CategoryManageRowHandlers handlers_;
    CategoryIconView *icon_;
    IconButton *more_;
    QWidget *inner_;
    QVBoxLayout *innerLayout_;
    QHBoxLayout *innerBox_;
    CategorySubListView *subList_ = nullptr;
    bool hovered_ = false;
    bool pressed_ = false;
};
