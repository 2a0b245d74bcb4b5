#pragma once

#include "base/utils/state_holder.h"

#include <QString>

#include <optional>
#include <utility>

// The theme choice: always dark ("dblack"), always light ("white"), or following the platform's
// light or dark mode (no id, an empty id or any other text). Stored as text under the system
// setting "theme_id".
class ThemeHelper
{
public:
    static inline const QString kSettingKey = QStringLiteral("theme_id");
    static inline const QString kDark = QStringLiteral("dblack");
    static inline const QString kLight = QStringLiteral("white");

    // The stored id; empty when none is stored or the stored value is not a text.
    static QString getThemeId();
    // Stores `id`; none (or an empty id) removes the stored one ("System"). Does not change
    // themeProvider(): the caller sets it.
    static void setTheme(const std::optional<QString> &id);

    // The theme numbers (-1 dark, 0 light) of the id: first the theme shown while the platform is
    // light, second the one shown while it is dark.
    static std::pair<int, int> getTheme(const QString &id, bool platformDark);
    // Whether the theme of `id` is dark with the platform in the given mode. An id that follows
    // the platform follows it both ways, whatever mode the application started in.
    static bool isDarkFor(const QString &id, bool platformDark);
};

// The current theme id. Its first state is the stored id; the theme option of the settings sets
// it (after storing the id with ThemeHelper::setTheme); the window and every view follow it.
StateHolder<QString> &themeProvider();
