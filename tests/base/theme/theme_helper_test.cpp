/*
 * Checks how a stored theme id and the platform's own setting together decide between a light and
 * a dark look, and how that choice is kept. The ids white and dblack fix the look, while an empty
 * or unknown id leaves it to the platform. The choice lives in the settings under theme_id, and
 * having no such key means following the system.
 */
#include "base/theme/theme_helper.h"

#include "base/kv/kv.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

TEST(ThemeHelper, ChoiceFollowsThePlatformBothWaysUnlessFixed)
{
    struct Case
    {
        const char *id;
        bool platformDark;
        bool dark;
    };
    const Case cases[] = {
        { "", false, false },
        { "", true, true },
        { "blue", false, false }, // an unknown id follows the platform
        { "blue", true, true },
        { "white", true, false },
        { "white", false, false },
        { "dblack", false, true },
        { "dblack", true, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemeHelper::isDarkFor(QString::fromLatin1(c.id), c.platformDark), c.dark)
            << c.id << " platform dark " << c.platformDark;
    // The first number describes the look right now, 0 for light and -1 for dark. The second is 0
    // only when white is fixed, so a light look that may still turn dark gives 0 and -1.
    EXPECT_EQ(ThemeHelper::getTheme(QStringLiteral("dblack"), false), std::make_pair(-1, -1));
    EXPECT_EQ(ThemeHelper::getTheme(QStringLiteral("white"), true), std::make_pair(0, 0));
    EXPECT_EQ(ThemeHelper::getTheme(QString(), true), std::make_pair(-1, -1));
    EXPECT_EQ(ThemeHelper::getTheme(QString(), false), std::make_pair(0, -1));
}

TEST(ThemeHelper, StoresTheChoiceAndForgetsItForSystem)
{
    TempSettings settings;
    EXPECT_EQ(ThemeHelper::getThemeId(), QString());
    ThemeHelper::setTheme(QStringLiteral("dblack"));
    EXPECT_EQ(ThemeHelper::getThemeId(), QStringLiteral("dblack"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("theme_id")), QStringLiteral("dblack"));
    // No choice removes the key instead of storing an empty text; reading it back then gives the
    // empty id.
    ThemeHelper::setTheme(std::nullopt);
    EXPECT_EQ(ThemeHelper::getThemeId(), QString());
    EXPECT_FALSE(KV::containsKey(QStringLiteral("theme_id")));
}
