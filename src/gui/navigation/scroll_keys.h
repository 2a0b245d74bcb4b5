#pragma once

class QKeyEvent;
class QWidget;

// Scrolls a page or a sheet by the keys that no control inside it took: Page Up and Page Down by a
// page, Up and Down by a line, Home and End to the top and the bottom (without modifiers but the
// keypad's); Home and End pressed on a row of a list whose rows are Tab stops also take the keys
// to its first or last row. Scroll areas take no focus (`TabChainRules`: they draw no mark), so a
// page without a control, or whose focused control leaves these keys alone (a button outside its
// list, the page itself), could not be scrolled from the keyboard. The area scrolled is the
// innermost one around the widget holding the keys that can scroll, else the largest shown one in
// `root` that can. True when the key scrolled one (or would have, at its end); false when `root`
// has nothing to scroll or the key is not one of these.
bool scrollByKey(QWidget *root, const QKeyEvent *event);
