#include "gui/kit/button_keys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

void ButtonKeys::install()
{
    static QPointer<ButtonKeys> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new ButtonKeys(app);
    app->installEventFilter(installed);
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    // Only the button that holds its window's focus: a key that a focused child (a text field in
    // a button-like row) passes on to its parent presses nothing.
    if (!button || button->window()->focusWidget() != button)
        return false;
    return pressButton(button);
}

bool pressButton(QAbstractButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}
