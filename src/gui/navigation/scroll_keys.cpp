#include "gui/navigation/scroll_keys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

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

} // namespace

bool scrollByKey(QWidget *root, const QKeyEvent *event)
{
    const std::optional<QAbstractSlider::SliderAction> action = actionOf(event);
    if (!root || !action)
        return false;
    QAbstractScrollArea *area = areaFor(root);
    if (!area)
        return false;
    area->verticalScrollBar()->triggerAction(*action);
    return true;
}
