#include "gui/shell/settings_pages.h"

#include "base/book/book_manager.h"
#include "base/intl/s.h"
#include "base/preferences/settings_rows.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/category/category_manage_page.h"
#include "gui/navigation/navigator.h"
#include "gui/settings/cross_platform_page.h"
#include "gui/settings/settings_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/theme/icons.h"

namespace {

// The app-lock options sheet, by the name its subsystem registers it under.
const QString kSecuritySheet = QStringLiteral("SecurityProtectOptionSheet");

QString paneTitle(const QString &key)
{
    const S &s = S::current();
    if (key == QLatin1String("import"))
        return s.import_title();
    if (key == QLatin1String("export"))
        return s.export_title();
    if (key == QLatin1String("clear_book"))
        return s.book_clear_title();
    if (key == QLatin1String("lab"))
        return s.labs_title();
    return s.title_settings_about();
}

void openSecurity(QWidget *context, std::function<void()> onChanged)
{
    QWidget *sheet
        = PageCatalog::hasFactory(kSecuritySheet) ? PageCatalog::create(kSecuritySheet) : nullptr;
    if (!sheet) {
        toast(S::current().not_support());
        return;
    }
    // The row's icons follow the mode once the sheet closes.
    whenDone(showSheet(context, sheet), context, [onChanged](const QVariant &) { onChanged(); });
}

} // namespace

QWidget *makeSettingsPane(const QString &key)
{
    if (key == QLatin1String("category"))
        return new CategoryManagePage(BookManager::bookManager().currentBook(), 0);
    if (key == QLatin1String("cross_platform")
        || settingsPaneName(key) == QLatin1String("CrossPlatformPage"))
        return new CrossPlatformPage;
    const QString name = settingsPaneName(key);
    if (QWidget *page = PageCatalog::create(name))
        return page;
    return new PlaceholderPage([key] { return paneTitle(key); },
        [] { return S::current().not_support(); }, Icons::kSettings);
}

void registerSettingsPages()
{
    PageCatalog::registerPage(QStringLiteral("SettingsPage"), [](const PageArgs &) -> QWidget * {
        return new SettingsPage({ .makePane = makeSettingsPane, .openSecurity = openSecurity });
    });
    PageCatalog::registerPage(QStringLiteral("CrossPlatformPage"),
        [](const PageArgs &) -> QWidget * { return new CrossPlatformPage; });
}
