#include "gui/navigation/scroll_keys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include <optional>

namespace {

std::optional<QAbstractSlider::SliderAction> actionOf(const QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_PageUp:
        return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown:
        return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Up:
        return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Down:
        return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_Home:
        return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End:
        return QAbstractSlider::SliderToMaximum;
    default:
        return std::nullopt;
    }
}

bool scrolls(const QAbstractScrollArea *area)
{
    const QScrollBar *bar = area->verticalScrollBar();
    return area->isVisible() && area->isEnabled() && bar && bar->maximum() > bar->minimum();
}

QAbstractScrollArea *areaFor(QWidget *root)
{
    // Around the keys' holder first: the list a focused row lies in, not a larger pane beside it.
    if (QWidget *holder = QApplication::focusWidget(); holder && root->isAncestorOf(holder)) {
        for (QWidget *w = holder->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area && scrolls(area))
                return area;
            if (w == root)
                break;
        }
    }
    QAbstractScrollArea *largest = nullptr;
    qint64 largestSize = 0;
    QList<QAbstractScrollArea *> areas = root->findChildren<QAbstractScrollArea *>();
    if (auto *itself = qobject_cast<QAbstractScrollArea *>(root))
        areas.prepend(itself);
    for (QAbstractScrollArea *area : std::as_const(areas)) {
        if (!scrolls(area) || area->window() != root->window())
            continue;
        const QSize size = area->viewport()->size();
        const qint64 shown = qint64(size.width()) * size.height();
        if (shown > largestSize) {
            largest = area;
            largestSize = shown;
        }
    }
    return largest;
}

// The rows of `area` that Tab reaches, in the order shown: its stops that lie inside no other
// stop (a card before the menu button on it), shown and enabled, top to bottom then left to right.
QList<QWidget *> rowStops(QAbstractScrollArea *area)
{
    QWidget *content = area->viewport();
    QList<QWidget *> stops;
    for (QWidget *w : content->findChildren<QWidget *>()) {
        // Fields keep Home and End for their text: they are no rows to go to.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible()
            && w->isEnabled() && !w->testAttribute(Qt::WA_InputMethodEnabled))
            stops << w;
    }
    QList<QWidget *> rows;
    for (QWidget *w : std::as_const(stops)) {
        const bool inner = std::any_of(stops.cbegin(), stops.cend(),
            [w](const QWidget *outer) { return outer != w && outer->isAncestorOf(w); });
        if (!inner)
            rows << w;
    }
    std::stable_sort(rows.begin(), rows.end(), [content](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(content, QPoint(0, 0));
        const QPoint pb = b->mapTo(content, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return rows;
}

// Home and End on a row of a list whose rows are Tab stops take the keys to its first or last
// row, as a desktop list does, and scroll to it; the list is the innermost area around the keys'
// holder, whether it scrolls or not. False (nothing done) when the keys are on a control inside a
// row, on the only row, or outside any list.
bool keysToEndRow(QWidget *root, QAbstractSlider::SliderAction action)
{
    if (action != QAbstractSlider::SliderToMinimum && action != QAbstractSlider::SliderToMaximum)
        return false;
    QWidget *holder = QApplication::focusWidget();
    if (!holder || !root->isAncestorOf(holder))
        return false;
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = holder->parentWidget(); w && w != root && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    if (!area || !area->isVisible())
        return false;
    const QList<QWidget *> rows = rowStops(area);
    if (rows.size() < 2 || !rows.contains(holder))
        return false;
    area->verticalScrollBar()->triggerAction(action);
    QWidget *row = action == QAbstractSlider::SliderToMinimum ? rows.first() : rows.last();
    row->setFocus(Qt::TabFocusReason);
    if (auto *scroll = qobject_cast<QScrollArea *>(area))
        scroll->ensureWidgetVisible(row, 0, 0);
    return true;
}

} // namespace

bool scrollByKey(QWidget *root, const QKeyEvent *event)
{
    const std::optional<QAbstractSlider::SliderAction> action = actionOf(event);
    if (!root || !action)
        return false;
    if (keysToEndRow(root, *action))
        return true;
    QAbstractScrollArea *area = areaFor(root);
    if (!area)
        return false;
    area->verticalScrollBar()->triggerAction(*action);
    return true;
}
