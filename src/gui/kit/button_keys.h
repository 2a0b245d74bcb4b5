#pragma once

#include <QObject>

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
