#pragma once

#include <QColor>
#include <QRectF>
#include <Qt>

class QKeyEvent;
class QPainter;
class QWidget;

// The mark of a tapped-only control that holds the keys (reached by Tab): an outline 1.5 wide in
// the brand colour (or `color`), inside `rect`, with corners of `radius`. The period chooser of
// the home app bars draws the same.
void paintFocusOutline(QPainter &painter, const QRectF &rect, double radius, QColor color = {});

// Whether focus that came for `reason` came from the keyboard (Tab, Backtab, a shortcut).
bool isKeyboardFocusReason(Qt::FocusReason reason);

// Whether `widget` holds the keys and the keyboard brought them: the condition of every keys'
// outline and ring. The keys count as the keyboard's while the last thing that moved or used them
// was the keyboard: focus that came by Tab, Backtab or a shortcut, or any key pressed (but a lone
// modifier); a mouse press or a touch, or focus taken by a click, makes them the mouse's. Focus
// the program gives (a row made anew, a page or dialog opening, a sheet closing) keeps how the
// user's last action came, so a row rebuilt after a click shows no outline and one rebuilt after
// Return keeps it. Needs `KeyboardFocus::install`.
bool hasKeyboardFocus(const QWidget *widget);

namespace KeyboardFocus {

// Installs the application's event filter that follows how the keys came (once; later calls do
// nothing). It also repaints a widget as it takes or loses the keys, and the focused one when
// they change hands between the keyboard and the mouse, so no view needs focus handlers of its
// own to show or hide its outline. The application and the tests' main call it right after the
// application object is made.
void install();

// Counts the keys as the mouse's again, as before any input. The tests' main calls it before
// each test, so no test inherits how the one before it left them.
void reset();

} // namespace KeyboardFocus

// Whether `event` is a key that presses a focused control as a tap does: Return, Enter or Space,
// not held down (a repeat) and without modifiers but the keypad's.
bool isPressKey(const QKeyEvent *event);
