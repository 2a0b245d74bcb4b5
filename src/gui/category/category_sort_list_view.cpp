/*
 * Reorders a list with its own mouse handling. A press records the row, the grab offset and the
 * pointer; each move or timed scroll turns the pointer into a drop position. The delegate reads
 * the dragged row and that position from the view to shift the other rows, and the view paints the
 * carried row over them. Only the drawing shifts: the model and the list's geometry stay as they
 * were. A drop clears the drag state and then emits moveRequested(), and the new order shows once
 * setCategories() or a derived model supplies it.
 */
#include "gui/category/category_sort_list_view.h"

#include "base/category/cate_sort_presenter.h"
#include "gui/kit/category_painter.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kScrollMargin = 32;
constexpr int kScrollStep = 8;

} // namespace

CategorySortModel::CategorySortModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

// Resets the whole model, which also clears the view's current index and selection. The owner has
// to set the current row again if Alt+Up or Alt+Down is to go on with the same row.
void CategorySortModel::setCategories(const QList<Category> &categories)
{
    beginResetModel();
    categories_ = categories;
    endResetModel();
}

int CategorySortModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children. The footer adds one, so an empty list
    // still has one row.
    return parent.isValid() ? 0 : categoryCount() + 1;
}

QVariant CategorySortModel::data(const QModelIndex &index, int role) const
{
    // The footer has no entry in categories_, so it must be turned away before at() is reached.
    if (!index.isValid() || isFooter(index.row()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return categories_.at(index.row()).name;
    return {};
}

void CategorySortModel::paintItem(QPainter *painter, const QRect &rect, int row) const
{
    CategoryPainter::paintSortRow(
        painter, rect, categories_.at(row), CategorySortListView::kHandleWidth);
}

Qt::ItemFlags CategorySortModel::flags(const QModelIndex &index) const
{
    // Without flags the footer can't be selected.
    if (!index.isValid() || isFooter(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

CategorySortListView::CategorySortListView(CategorySortModel *model, QWidget *parent)
    : QListView(parent)
    , model_(model)
    , scroller_(new QTimer(this))
{
    setModel(model_);
    setItemDelegate(new CategorySortDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The footer has a height of its own; with uniform sizes it would get that of the first row.
    setUniformItemSizes(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    viewport()->setAutoFillBackground(false);
    // A tick each 16 ms with a step of 8 pixels scrolls about 500 pixels a second. The step counts
    // pixels only because of ScrollPerPixel above.
    scroller_->setInterval(16);
    connect(scroller_, &QTimer::timeout, this, &CategorySortListView::autoScroll);
}

QRect CategorySortListView::handleRect(int row) const
{
    const QRect rowRect = visualRect(model_->index(row));
    // right() is the last pixel inside: a row 400 wide from x 0 has right() 399, and its handle
    // starts at 352.
    return { rowRect.right() + 1 - kHandleWidth, rowRect.top(), kHandleWidth, rowRect.height() };
}

bool CategorySortListView::overHandle(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && !model_->isFooter(index.row())
        && handleRect(index.row()).contains(pos);
}

// Gives a gap from 0 to the number of rows: the upper half of a row means the gap before it, the
// lower half the gap after it. With rows 50 high from y 0, y 60 lies in the upper half of row 1
// and gives 1, while y 80 gives 2. It measures the rows' real places, not their shifted drawing,
// so the answer doesn't flicker as rows make room.
int CategorySortListView::dropPositionAt(int y) const
{
    const int count = model_->categoryCount();
    if (count == 0)
        return 0;
    const QRect first = visualRect(model_->index(0));
    // Must come before indexAt(), which finds no row up here either; the test below would take
    // that for the end of the list.
    if (y < first.top())
        return 0;
    const QModelIndex index = indexAt(QPoint(1, y));
    if (!index.isValid() || model_->isFooter(index.row()))
        return count;
    const QRect rowRect = visualRect(index);
    return y < rowRect.center().y() ? index.row() : index.row() + 1;
}

void CategorySortListView::startDrag(int row, int y)
{
    dragRow_ = row;
    // The distance from the row's top to the pointer keeps the carried row from jumping when it is
    // picked up.
    grabOffset_ = y - visualRect(model_->index(row)).top();
    pointerY_ = y;
    gap_ = row;
    setCurrentIndex(model_->index(row));
    viewport()->setCursor(Qt::ClosedHandCursor);
    scroller_->start();
    viewport()->update();
}

void CategorySortListView::endDrag(bool drop)
{
    if (dragRow_ < 0)
        return;
    // The drag state is copied and cleared before the signal, because the owner may reset the
    // model during it, and repaints must then find no drag.
    const int from = dragRow_;
    const int to = gap_;
    dragRow_ = -1;
    gap_ = -1;
    dragButton_ = Qt::NoButton;
    scroller_->stop();
    viewport()->unsetCursor();
    viewport()->update();
    // The gaps on both sides of the row leave it where it is. Row 2 dropped at gap 2 or 3 stays
    // put; at gap 4 it ends up as row 3 once it has been taken out.
    if (drop && to >= 0 && to != from && to != from + 1)
        Q_EMIT moveRequested(from, to);
}

// Runs on the timer because a pointer held still near an edge sends no move events.
void CategorySortListView::autoScroll()
{
    if (dragRow_ < 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    if (pointerY_ < kScrollMargin)
        bar->setValue(before - kScrollStep);
    else if (pointerY_ > viewport()->height() - kScrollMargin)
        bar->setValue(before + kScrollStep);
    // The scroll bar stops at its ends, so an equal value means nothing moved. Otherwise other
    // rows now lie under the same pointer, and the gap has to be found again.
    if (bar->value() != before) {
        gap_ = dropPositionAt(pointerY_);
        viewport()->update();
    }
}

void CategorySortListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool onRow = index.isValid() && !model_->isFooter(index.row());
    // While a drag runs, no other press may start one. The button is remembered so that only its
    // own release drops the row.
    if (onRow && dragRow_ < 0
        && ((event->button() == Qt::LeftButton && overHandle(pos))
            || event->button() == Qt::RightButton)) {
        dragButton_ = event->button();
        startDrag(index.row(), pos.y());
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void CategorySortListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (dragRow_ >= 0) {
        pointerY_ = pos.y();
        gap_ = dropPositionAt(pointerY_);
        viewport()->update();
        event->accept();
        return;
    }
    if (overHandle(pos))
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
    // Whether a handle is highlighted is worked out while painting, so each move needs a repaint.
    viewport()->update();
    QListView::mouseMoveEvent(event);
}

void CategorySortListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragRow_ >= 0 && event->button() == dragButton_) {
        pointerY_ = event->position().toPoint().y();
        gap_ = dropPositionAt(pointerY_);
        endDrag(true);
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

// Repaints so that a handle highlighted under the pointer loses its colour.
void CategorySortListView::leaveEvent(QEvent *event)
{
    viewport()->update();
    QListView::leaveEvent(event);
}

void CategorySortListView::keyPressEvent(QKeyEvent *event)
{
    if (dragRow_ >= 0 && event->key() == Qt::Key_Escape) {
        endDrag(false);
        event->accept();
        return;
    }
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (event->modifiers() == Qt::AltModifier && row >= 0 && !model_->isFooter(row)) {
        if (event->key() == Qt::Key_Up) {
            if (row > 0)
                Q_EMIT moveRequested(row, row - 1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down) {
            if (row + 1 < model_->categoryCount())
                Q_EMIT moveRequested(row, row + 2);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// The base class paints the list first, so the carried row lies above it.
void CategorySortListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (dragRow_ < 0)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    // The row under the pointer, lifted.
    const QRect slot = visualRect(model_->index(dragRow_));
    const QRect carried(0, pointerY_ - grabOffset_, viewport()->width(), slot.height());
    // Three see-through outlines, largest first, overlap into a shadow that darkens towards the
    // row. It sits 2 lower than the row: for i = 3 it reaches 1 above and 5 below.
    for (int i = 3; i >= 1; --i) {
        QColor shadow(0, 0, 0, theme.isDark() ? 50 : 22);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(QRectF(carried).adjusted(-i, -i + 2, i, i + 2), 6, 6);
    }
    CategorySortDelegate::paintRow(&p, carried, *model_, dragRow_, true);
}

CategorySortDelegate::CategorySortDelegate(CategorySortListView *view)
    : QStyledItemDelegate(view)
    , view_(view)
{
    // Images can arrive after a row was painted. The signal isn't matched to a row, so the whole
    // viewport repaints; with the view as context, the connection ends when the view is destroyed.
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, view,
        [view] { view->viewport()->update(); });
}

// The width of 1 is nominal, since the list stretches its rows to the viewport; only the height
// counts.
QSize CategorySortDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CategorySortModel *>(index.model());
    if (model && model->isFooter(index.row()))
        return { 1, CategorySortModel::kFooterHeight };
    return { 1, CategoryPainter::kRowHeight };
}

void CategorySortDelegate::paintRow(QPainter *painter, const QRect &rect,
    const CategorySortModel &model, int row, bool handleActive)
{
    model.paintItem(painter, rect, row);
    const ThemeData &theme = AppTheme::current();
    // Centres a 24 by 24 icon in the 48 wide handle. The + 1 makes up for center() rounding down:
    // a row 56 high from y 0 has center().y() 27, and its middle is 28.
    const QRectF handle(rect.right() + 1 - CategorySortListView::kHandleWidth / 2.0 - 12,
        rect.center().y() + 1 - 12, 24, 24);
    Icons::paint(painter, handle, Icons::kDragHandle,
        handleActive ? theme.colorScheme.secondary : theme.hintColor);
}

void CategorySortDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CategorySortModel *>(index.model());
    if (!model || model->isFooter(index.row()))
        return;
    const int row = index.row();
    const int from = view_->draggedRow();
    QRect rect = option.rect;
    if (from >= 0) {
        // The carried row leaves its place; the rows between it and where it would land close
        // up, so an empty slot opens where it lands.
        if (row == from)
            return;
        // Here `lands` is the index after removal. Row 1 dropped at gap 4 lands at 3, so rows 2
        // and 3 move up; row 3 dropped at gap 1 lands at 1, so rows 1 and 2 move down. Shifting by
        // the row's own height works because the rows that are not the footer share one height.
        const int lands = CateSortPresenter::insertionIndex(from, view_->dropPosition());
        if (from < lands && row > from && row <= lands)
            rect.translate(0, -rect.height());
        else if (lands < from && row >= lands && row < from)
            rect.translate(0, rect.height());
    }
    // The style option describes the row as a whole, so the handle's hover is read from the
    // cursor. No handle highlights in its place during a drag.
    const QPoint pointer = view_->viewport()->mapFromGlobal(QCursor::pos());
    const bool handleHover
        = from < 0 && view_->viewport()->underMouse() && view_->handleRect(row).contains(pointer);
    painter->save();
    paintRow(painter, rect, *model, row, handleHover);
    if (from < 0 && option.state & QStyle::State_HasFocus && hasKeyboardFocus(view_)) {
        painter->setPen(QPen(AppTheme::current().colorScheme.secondary, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -1.5));
    }
    painter->restore();
}
