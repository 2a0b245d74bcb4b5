#include "gui/shell/settings_pages.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/links/page_targets.h"
#include "base/settings/settings_page_args.h"
#include "base/settings/settings_rows.h"
#include "gui/category/category_manage_page.h"
#include "gui/settings/cross_platform_page.h"
#include "gui/settings/settings_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/theme/icons.h"

namespace {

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

} // namespace

QWidget *makeSettingsPane(const QString &key)
{
    // The current book's categories on their first tab: the page takes the book, which a
    // registration by name could not give it.
    if (key == QLatin1String("category"))
        return new CategoryManagePage(
            BookManager::bookManager().currentBook(), UserSession::app(), 0);
    // Beside the list the tag management is titled as every other pane, its tabs under the bar.
    if (key == QLatin1String("tag"))
        return new TagManagePage(UserSession::app(), nullptr, nullptr, TagManagePage::Frame::Pane);
    // Every other pane is the page registered under its name (the cross-platform page for an
    // unknown key), or a placeholder while that page's subsystem is not built.
    const QString name = settingsPaneName(key);
    if (name == CrossPlatformPageArgs::kPage)
        return new CrossPlatformPage(UserSession::app()); // the settings pages' own, always there
    if (QWidget *page = PageCatalog::create(name))
        return page;
    return new PlaceholderPage([key] { return paneTitle(key); },
        [] { return S::current().not_support(); }, Icons::kSettings);
}

void registerSettingsPages()
{
    PageCatalog::registerPage<SettingsPageArgs>([](const SettingsPageArgs &) -> QWidget * {
        return new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
    });
    PageCatalog::registerPage<CrossPlatformPageArgs>(
        [](const CrossPlatformPageArgs &) -> QWidget * {
            return new CrossPlatformPage(UserSession::app());
        });
}
