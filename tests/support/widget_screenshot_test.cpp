#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"
#include "support/widget_screenshot.h"

#include <gtest/gtest.h>

// Each look is set when its call comes, in the order of the file names, and what was set before
// comes back after.
TEST(ForEachThemeAndLanguage, SetsEachLookInTurnAndPutsBackTheOneBefore)
{
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(true));
    QStringList seen;
    forEachThemeAndLanguage([&seen](const ThemeAndLanguage &look) {
        EXPECT_EQ(AppTheme::current().isDark(), look.dark);
        EXPECT_EQ(DisplayLanguage::codeOf(languageProvider().get()), look.language());
        seen << look.suffix();
    });
    EXPECT_EQ(seen, (QStringList { "light_en", "light_zh", "dark_en", "dark_zh" }));
    EXPECT_TRUE(AppTheme::current().isDark());
    EXPECT_EQ(languageProvider().get(), QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}
