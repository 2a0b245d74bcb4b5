#include "gui/kit/tab_order.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QWidget>

#include <algorithm>

QList<QWidget *> tabStopsAsShown(QWidget *block)
{
    QList<QWidget *> inBlock;
    if (!block)
        return inBlock;
    if (block->focusPolicy() & Qt::TabFocus)
        inBlock << block;
    const QList<QWidget *> children = block->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->isWindow())
            inBlock << w;
    }
    // By the middle of each: controls of one row differ in height (a chooser between buttons).
    const auto place
        = [block](const QWidget *w) { return w->mapTo(block, QPoint(0, w->height() / 2)); };
    std::stable_sort(inBlock.begin(), inBlock.end(), [&place](QWidget *a, QWidget *b) {
        const QPoint pa = place(a);
        const QPoint pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // A stop that holds others (a card with its menu button) comes before them: its middle lies
    // below a button of its top row, which was reached first.
    QList<QWidget *> ordered;
    for (QWidget *w : std::as_const(inBlock)) {
        const auto inside = std::find_if(
            ordered.begin(), ordered.end(), [w](const QWidget *o) { return w->isAncestorOf(o); });
        ordered.insert(inside, w);
    }
    return ordered;
}

void orderTabStopsAsShown(const QList<QWidget *> &blocks)
{
    QList<QWidget *> stops;
    for (QWidget *block : blocks)
        stops << tabStopsAsShown(block);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void takeKeysIfNobodyHas(QWidget *page)
{
    // Held by a view around the page (the window, the navigator, the root page), the keys are
    // given to the page itself.
    QWidget *holder = page->window()->focusWidget();
    if (!holder || !holder->isVisible() || holder->isAncestorOf(page))
        page->setFocus(Qt::OtherFocusReason);
}

bool holdsKeys(const QWidget *view)
{
    const QWidget *holder = QApplication::focusWidget();
    return holder && view && (holder == view || view->isAncestorOf(holder));
}

void parkKeys(QWidget *page)
{
    if (page)
        page->setFocus(Qt::OtherFocusReason);
}

bool takesKeys(const QWidget *row)
{
    return row && (row->focusPolicy() & Qt::TabFocus) && row->isVisible() && row->isEnabled();
}

void giveKeysTo(QWidget *row)
{
    // Given by the program: the new row draws the keys' outline as the old one did only when the
    // user's last action was the keyboard's (Return on the row), not after a click.
    if (takesKeys(row))
        row->setFocus(Qt::OtherFocusReason);
}

QList<int> shownOrder(const QWidget *page, const QList<QWidget *> &rows)
{
    QList<int> order;
    QList<QPoint> places;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        order << int(i);
        const QWidget *row = rows.at(i);
        places << (page && page->isAncestorOf(row) ? row->mapTo(page, QPoint(0, 0)) : row->pos());
    }
    std::stable_sort(order.begin(), order.end(), [&places](int a, int b) {
        const QPoint pa = places.at(a);
        const QPoint pb = places.at(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return order;
}

int heldStopIn(QWidget *row)
{
    const QList<QWidget *> stops = tabStopsAsShown(row);
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (holdsKeys(stops.at(i))
            && !std::any_of(stops.cbegin() + i + 1, stops.cend(), [&stops, i](const QWidget *w) {
                   return stops.at(i)->isAncestorOf(w) && holdsKeys(w);
               }))
            return int(i);
    }
    return -1;
}

QWidget *stopToTakeKeys(QWidget *row, int index)
{
    if (!row)
        return nullptr;
    const QList<QWidget *> stops = tabStopsAsShown(row);
    if (index >= 0 && index < stops.size() && takesKeys(stops.at(index)))
        return stops.at(index);
    const auto first = std::find_if(stops.cbegin(), stops.cend(), takesKeys);
    return first == stops.cend() ? nullptr : *first;
}

CurrentRowOnReset::CurrentRowOnReset(const QAbstractItemView *view, const KeyOf &keyOf)
{
    if (view && view->currentIndex().isValid())
        note(view->currentIndex().row(), keysOf(view, keyOf));
}

CurrentRowOnReset::CurrentRowOnReset(const QAbstractItemView *view, const QStringList &shownKeys)
{
    if (view && view->currentIndex().isValid())
        note(view->currentIndex().row(), shownKeys);
}

QStringList CurrentRowOnReset::keysOf(const QAbstractItemView *view, const KeyOf &keyOf)
{
    QStringList keys;
    const int rows = view && view->model() ? view->model()->rowCount() : 0;
    keys.reserve(rows);
    for (int row = 0; row < rows; ++row)
        keys << keyOf(row);
    return keys;
}

void CurrentRowOnReset::note(int currentRow, const QStringList &keys)
{
    if (currentRow < 0 || currentRow >= keys.size() || keys.at(currentRow).isEmpty())
        return;
    keys_.reserve(keys.size());
    for (qsizetype row = 0; row < keys.size(); ++row) {
        if (row == currentRow)
            at_ = keys_.size();
        if (!keys.at(row).isEmpty())
            keys_ << keys.at(row);
    }
}

void CurrentRowOnReset::restore(QAbstractItemView *view, const KeyOf &keyOf) const
{
    if (keys_.isEmpty() || !view || !view->model() || !view->selectionModel())
        return;
    QHash<QString, int> rowOfKey;
    const int rows = view->model()->rowCount();
    rowOfKey.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (const QString key = keyOf(row); !key.isEmpty())
            rowOfKey.insert(key, row);
    }
    // The row itself, then outwards: after it, before it, two after it...
    const qsizetype size = keys_.size();
    for (qsizetype step = 0; step < 2 * size; ++step) {
        const qsizetype i = at_ + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
        if (i < 0 || i >= size)
            continue;
        const int row = rowOfKey.value(keys_.at(i), -1);
        if (row < 0)
            continue;
        // Put back without scrolling to it: the list may have been scrolled away from it.
        const bool autoScroll = view->hasAutoScroll();
        view->setAutoScroll(false);
        view->selectionModel()->setCurrentIndex(
            view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        view->setAutoScroll(autoScroll);
        return;
    }
}
