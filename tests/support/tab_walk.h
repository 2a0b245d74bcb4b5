#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Walking a window by the keyboard: the widgets that Tab reaches, in order, and whether each is
// seen where it stands.

// Whether `w` is seen by the user: shown, of some size, and not wholly outside the window or
// clipped away by a scrolling area around it.
inline bool isSeenOnScreen(const QWidget *w)
{
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QRect seen(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    seen &= w->window()->rect();
    for (const QWidget *p = w->parentWidget(); p && !seen.isEmpty(); p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p)) {
            const QWidget *port = area->viewport();
            seen &= QRect(port->mapTo(w->window(), QPoint(0, 0)), port->size());
        }
    }
    return !seen.isEmpty();
}

// A stop's name in a failure message: its object name, else its class, with its accessible
// name when it has one.
inline QString tabStopName(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    if (!w->accessibleName().isEmpty())
        name += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
    else if (!w->toolTip().isEmpty())
        name += QStringLiteral(" [") + w->toolTip() + QLatin1Char(']');
    return name;
}

// Presses Tab (or Shift+Tab) at the widget holding the keys until a widget comes round again or
// `max` presses are made; the widgets that held the keys after each press, in order, without
// the repeat. Each is checked to be seen when it gets the keys (after the press scrolled to it)
// and named then: a view rebuilt during the walk (a grid whose data came) takes its stops with it.
struct TabStop
{
    QPointer<QWidget> widget;
    bool seen = false;
    QString name;
};

inline QList<TabStop> walkTabStops(int max = 60, bool backwards = false)
{
    QList<TabStop> stops;
    for (int i = 0; i < max; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        const bool repeat = std::any_of(
            stops.cbegin(), stops.cend(), [now](const TabStop &s) { return s.widget == now; });
        if (!now || repeat)
            break;
        stops << TabStop { now, isSeenOnScreen(now), tabStopName(now) };
    }
    return stops;
}
