/*
 * Stores the theme choice and resolves it against the platform's mode: getTheme() gives a pair of
 * slots and isDarkFor() picks the one for the present mode. themeProvider() reads the stored id
 * once, on its first call.
 */
#include "base/theme/theme_helper.h"

#include "base/kv/kv.h"

#include <QDebug>

QString ThemeHelper::getThemeId()
{
    try {
        return KV::getSysString(kSettingKey).value_or(QString());
    } catch (const KvTypeError &e) {
        // Not a text of ours: the theme follows the platform, as with no choice.
        qWarning() << "=====stored theme is not a text:" << e.what();
        return QString();
    }
}

void ThemeHelper::setTheme(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        KV::saveSysString(kSettingKey, std::nullopt);
    else
        KV::saveSysString(kSettingKey, *id);
}

std::pair<int, int> ThemeHelper::getTheme(const QString &id, bool platformDark)
{
    if (id == kDark)
        return { -1, -1 };
    if (id == kLight)
        return { 0, 0 };
    // A following id gives { 0, -1 } on a light platform, where isDarkFor() reads the 0, and { -1,
    // -1 } on a dark one, where it reads the second -1.
    return { platformDark ? -1 : 0, -1 };
}

bool ThemeHelper::isDarkFor(const QString &id, bool platformDark)
{
    const auto [lightSlot, darkSlot] = getTheme(id, platformDark);
    return (platformDark ? darkSlot : lightSlot) == -1;
}

StateHolder<QString> &themeProvider()
{
    static StateHolder<QString> holder(ThemeHelper::getThemeId());
    return holder;
}
