#pragma once

#include "base/records/category.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

class QTimer;

// The rows of the sort page: the categories in their new order, then an empty footer row 96
// high (room above the save button). Other sort pages (tags, tag groups) derive from it with
// rows of their own: they override `itemCount`, `data` and `paintItem`.
class CategorySortModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kFooterHeight = 96;

    explicit CategorySortModel(QObject *parent = nullptr);

    void setCategories(const QList<Category> &categories);
    const QList<Category> &categories() const { return categories_; }
    // The rows being ordered (the footer follows them).
    virtual int itemCount() const { return int(categories_.size()); }
    int categoryCount() const { return itemCount(); }
    bool isFooter(int row) const { return row == categoryCount(); }
    // Paints row `row` without its handle.
    virtual void paintItem(QPainter *painter, const QRect &rect, int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Category> categories_;
};

// A list whose rows the user drags into a new order: press the handle at the right end of a row
// (or press anywhere on the row with the right mouse button), drag it and let go; the other rows
// make room where it will land and the list scrolls at its edges. Escape cancels a drag. With the
// keyboard, Alt+Up and Alt+Down move the current row by one.
//
// The view moves nothing itself: it reports `moveRequested(from, to)`, with `to` counted before
// the row is removed (0 to the number of rows, as Qt's models count a move's destination); the
// owner moves the row and gives the model its new list.
class CategorySortListView : public QListView
{
    Q_OBJECT
public:
    // The width of the handle at the right end of a row.
    static constexpr int kHandleWidth = 48;

    explicit CategorySortListView(CategorySortModel *model, QWidget *parent = nullptr);

    CategorySortModel *sortModel() const { return model_; }
    // The row being dragged, or -1.
    int draggedRow() const { return dragRow_; }
    // Where the dragged row would land (counted before its removal), or -1.
    int dropPosition() const { return gap_; }
    // The rectangle of a row's handle, in viewport coordinates.
    QRect handleRect(int row) const;
    // The drop position for a point of the viewport.
    int dropPositionAt(int y) const;

Q_SIGNALS:
    void moveRequested(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void startDrag(int row, int y);
    void endDrag(bool drop);
    void autoScroll();
    bool overHandle(const QPoint &pos) const;

    CategorySortModel *model_;
    QTimer *scroller_;
    int dragRow_ = -1;
    int gap_ = -1;
    int grabOffset_ = 0;
    int pointerY_ = 0;
    Qt::MouseButton dragButton_ = Qt::NoButton;
};

// Paints the sort rows (CategoryPainter) with their drag handle; while a row is carried, the
// rows between its place and where it would land are drawn one place closer to it.
class CategorySortDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CategorySortDelegate(CategorySortListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // One row as the list shows it (also the row carried under the pointer).
    static void paintRow(QPainter *painter, const QRect &rect, const CategorySortModel &model,
        int row, bool handleActive);

private:
    CategorySortListView *view_;
};
