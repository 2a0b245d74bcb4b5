#pragma once

#include <QColor>
#include <QRectF>
#include <Qt>

class QKeyEvent;
class QPainter;

// The mark of a tapped-only control that holds the keys (reached by Tab): an outline 1.5 wide in
// the brand colour (or `color`), inside `rect`, with corners of `radius`. The period chooser of
// the home app bars draws the same.
void paintFocusOutline(QPainter &painter, const QRectF &rect, double radius, QColor color = {});

// Whether focus that came for `reason` came from the keyboard (Tab, Backtab, a shortcut). A
// control that also takes the keys by a click draws its outline only then, so a click leaves no
// keyboard mark on what it pressed, and moves the keys (with their mark) off the control that
// held them.
bool isKeyboardFocusReason(Qt::FocusReason reason);

// Whether `event` is a key that presses a focused control as a tap does: Return, Enter or Space,
// not held down (a repeat) and without modifiers but the keypad's.
bool isPressKey(const QKeyEvent *event);
