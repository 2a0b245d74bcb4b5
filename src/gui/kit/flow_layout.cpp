/*
 * Wraps items into rows for a given width, with one routine both measuring and placing them. The
 * height query runs it as a dry run and the geometry call runs it for real, so the height reported
 * and the rows placed follow the same rules. The layout owns its items, while their widgets are
 * deleted only when it is cleared.
 */
#include "gui/kit/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , hSpacing_(hSpacing)
    , vSpacing_(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // The null past the end is also what stops the loops that empty the layout.
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

void FlowLayout::clear()
{
    while (QLayoutItem *item = takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    invalidate();
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The widest and the tallest item count separately: 30x20 and 50x10 give 50x20, since rows can
    // wrap down to one item each.
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of every item.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The spacing goes only between items: widths 40 and 60 with a spacing of 8 ask for 108.
        width += hint.width() + (width > 0 ? hSpacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return { width + m.left() + m.right(), height + m.top() + m.bottom() };
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

// Returns the height with margins for the width of `rect`; the height of `rect` is not used. Items
// are first split into rows, because a row's height and used width must be known before its first
// item can be placed.
int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int width = std::max(1, area.width());
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
    };
    QList<QList<Placed>> rows(1);
    int rowWidth = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        size.setWidth(std::min(size.width(), width));
        // With a width of 100 and a spacing of 8, items of 40 and 50 need 98 and share a row; a
        // third of 30 would need 136 and starts the next one.
        const int needed = rowWidth == 0 ? size.width() : rowWidth + hSpacing_ + size.width();
        if (rowWidth > 0 && needed > width) {
            rows.append(QList<Placed>());
            rowWidth = size.width();
        } else {
            rowWidth = needed;
        }
        rows.last().append({ item, size });
    }
    int y = area.y();
    bool first = true;
    for (const QList<Placed> &row : rows) {
        // Without visible items the one starting row stays empty, and the height is just the
        // margins.
        if (row.isEmpty())
            continue;
        if (!first)
            y += vSpacing_;
        first = false;
        int used = 0;
        int height = 0;
        for (const Placed &p : row) {
            used += p.size.width() + (used > 0 ? hSpacing_ : 0);
            height = std::max(height, p.size.height());
        }
        int x = rowAlignment_.testFlag(Qt::AlignRight) ? area.x() + width - used : area.x();
        for (const Placed &p : row) {
            // Lower items are centred in their row: one 20 high in a row of 30 sits 5 down.
            if (!testOnly)
                p.item->setGeometry(QRect(QPoint(x, y + (height - p.size.height()) / 2), p.size));
            x += p.size.width() + hSpacing_;
        }
        y += height;
    }
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}
