#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks `widget` at `pos` (its own coordinates) the way the platform delivers a click: to the
// top-level window, which finds the widget under the point itself. Unlike QTest::mouseClick on
// the widget, this honours children lying over the point and those transparent for the mouse.
inline void clickThroughWindow(QWidget *widget, QPoint pos)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}
