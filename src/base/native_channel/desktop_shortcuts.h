#pragma once

#include <QList>
#include <QString>

#include <optional>

// The desktop actions a start can ask for with "--shortcut <identifier>" (the actions of
// dist/nelvox.desktop): the application identifier, a dot, and the action's ending, e.g.
// "com.tovarin.nelvox.desktop.add_spend". The running window carries them out (MainAppWidget);
// the command line's help lists them.
namespace DesktopShortcuts {

enum class Action {
    AddSpend, // the bill editor on a new expense
    AddIncome, // the bill editor on a new income
    Statistics, // the statistics page (signed in only)
};

struct Entry
{
    Action action;
    QString identifier;
    // What it does, in the help's words.
    QString description;
};

// Every action, in the desktop file's order.
QList<Entry> all();
// The action of `identifier` (compared whole); none for any other text.
std::optional<Action> actionOf(const QString &identifier);

} // namespace DesktopShortcuts
