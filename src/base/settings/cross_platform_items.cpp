/*
 * Builds the platform rows and the introduction cards from localized texts and resource addresses.
 * Both list functions read the current `S` when called, so a list keeps the texts of that moment
 * and has to be built again after a language change. A row holds just its icon's file name and
 * resolves it in `getIcon()`, whereas a card stores its full picture address at once.
 */
#include "base/settings/cross_platform_items.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"

namespace {

// The change logs of the builds that have no store page of their own.
const QString kWindowsChangeLog = QStringLiteral("https://www.nelvox.example/changelog/windows");
const QString kAndroidPadChangeLog
    = QStringLiteral("https://www.nelvox.example/changelog/androidhd");

} // namespace

QString CrossPlatformItem::getIcon() const
{
    return ServerHostConfig::getResUrl(QStringLiteral("app/") + icon);
}

bool CrossPlatformItem::isWebLink() const
{
    // The comparison is case-sensitive and looks only at the start of the text; anything else, an
    // empty link included, counts as an instruction.
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

QList<CrossPlatformItem> crossPlatformItems()
{
    const S &s = S::current();
    // The values follow the field order icon, name, desc, link. The empty braces leave `desc`
    // empty; the last row alone fills it.
    return {
        { QStringLiteral("logindevice_apple.svg"), s.cross_platform_apple(), {},
            s.cross_platform_link_ios() },
        { QStringLiteral("logindevice_mac2.svg"), s.cross_platform_mac(), {},
            s.cross_platform_link_mac() },
        { QStringLiteral("logindevice_win.svg"), s.cross_platform_windows(), {},
            kWindowsChangeLog },
        { QStringLiteral("logindevice_and.svg"), s.cross_platform_android(), {},
            s.cross_platform_link_android() },
        { QStringLiteral("logindevice_andhd.svg"), s.cross_platform_androidhd(), {},
            kAndroidPadChangeLog },
        { QStringLiteral("logindevice_andwatch.svg"), s.cross_platform_android_watch(), {},
            s.cross_platform_link_android_watch() },
        { QStringLiteral("logindevice_hm.svg"), s.cross_platform_hongmeng(),
            s.cross_platform_hongment_desc(), s.cross_platform_link_hongmeng() },
    };
}

QList<CrossPlatformIntro> crossPlatformIntros()
{
    const S &s = S::current();
    return {
        { ServerHostConfig::getResUrl(QStringLiteral("app/crossplatform_intro1v2.svg")),
            s.cross_platform_intro1_title(), s.cross_platform_intro1_hint(),
            QColor(0xFF, 0x64, 0x64) },
        { ServerHostConfig::getResUrl(QStringLiteral("app/crossplatform_intro2v2.svg")),
            s.cross_platform_intro2_title(), s.cross_platform_intro2_hint(),
            QColor(0x25, 0xB8, 0x7A) },
    };
}
