/*
 * Installs the kit's application-wide helpers once the QApplication base exists, and wraps event
 * delivery in the error guard.
 */
#include "gui/shell/nelvox_application.h"

#include "base/crash/catcher.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/plain_text_labels.h"
#include "gui/kit/tab_chain_rules.h"

NelvoxApplication::NelvoxApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    PlainTextLabels::install();
    TabChainRules::install();
    KeyboardFocus::install();
}

bool NelvoxApplication::notify(QObject *receiver, QEvent *event)
{
    // Read before delivery, since a handler may delete the receiver.
    const char *where = receiver ? receiver->metaObject()->className() : "event delivery";
    return Catcher::guard([&] { return QApplication::notify(receiver, event); }, where);
}
