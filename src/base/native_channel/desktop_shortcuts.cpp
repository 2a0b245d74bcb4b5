/*
 * Builds the list of desktop actions from the current application identifier and finds an action
 * by searching that same list, so both functions agree on the identifiers.
 */
#include "base/native_channel/desktop_shortcuts.h"

#include "base/utils/app_config.h"

namespace DesktopShortcuts {

QList<Entry> all()
{
    const QString prefix = AppConfig::current().applicationId;
    return {
        { Action::AddSpend, prefix + QStringLiteral(".add_spend"),
            QStringLiteral("a new expense") },
        { Action::AddIncome, prefix + QStringLiteral(".add_income"),
            QStringLiteral("a new income") },
        { Action::Statistics, prefix + QStringLiteral(".statics"),
            QStringLiteral("the statistics") },
    };
}

std::optional<Action> actionOf(const QString &identifier)
{
    for (const Entry &entry : all()) {
        // Case counts, and an ending without the application identifier does not match.
        if (entry.identifier == identifier)
            return entry.action;
    }
    return std::nullopt;
}

} // namespace DesktopShortcuts
