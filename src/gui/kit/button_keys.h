#pragma once

#include <QObject>

class QAbstractButton;

// Enter (Return or the keypad's Enter) presses the button that has the keyboard focus, as Space
// does, for every button of the application: the toolkit's buttons take only Space, and a user
// who tabbed to "Confirm" expects Enter to press it. Installed once on the application.
class ButtonKeys : public QObject
{
public:
    using QObject::QObject;

    // Installs the filter on the running application (once; later calls do nothing).
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Presses `button` as a click would, when it is visible and enabled (a null, hidden or disabled
// button is left alone); true when it was pressed. Forms call it from Enter in a text field so
// the key runs the same path as a click of their primary button.
bool pressButton(QAbstractButton *button);
