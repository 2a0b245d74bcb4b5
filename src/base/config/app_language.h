#pragma once

#include <QLocale>
#include <QString>

// The user's choice of display language in the settings store: the system-scope text
// "app_language" ("zh" or "en"; absent or empty: follow the system).
class AppLanguage
{
public:
    static constexpr auto kKey = "app_language";

    // Start-up, once the settings store is open: the display language of the texts
    // (languageProvider) from the stored choice and the system's language.
    static void init();
    // The stored choice, "" when none.
    static QString stored();
    // The language option: stores the code of `locale` and switches the display language at
    // once (views watching languageProvider re-text themselves).
    static void choose(const QLocale &locale);
};
