/*
 * Keeps the factories by page name and the set of names that are sheets, and gives PageRegistry an
 * opener for each registered name. Opening a name goes through that opener, while create() uses
 * the factory alone and leaves showing the widget to its caller. The registration functions update
 * all three places together, so the last registration of a name decides how it opens, what
 * create() makes and whether it counts as a sheet.
 */
#include "gui/shell/page_catalog.h"

#include "gui/navigation/navigator.h"
#include "gui/shell/asset_line_pages.h"
#include "gui/shell/asset_pages.h"
#include "gui/shell/asset_trend_pages.h"
#include "gui/shell/bill_pages.h"
#include "gui/shell/book_pages.h"
#include "gui/shell/budget_pages.h"
#include "gui/shell/calendar_pages.h"
#include "gui/shell/card_pages.h"
#include "gui/shell/currency_pages.h"
#include "gui/shell/cycle_pages.h"
#include "gui/shell/export_pages.h"
#include "gui/shell/home_pages.h"
#include "gui/shell/import_pack_pages.h"
#include "gui/shell/labs_pages.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/shell/reimburse_pages.h"
#include "gui/shell/search_pages.h"
#include "gui/shell/settings_pages.h"
#include "gui/shell/statistics_pages.h"
#include "gui/shell/user_info_pages.h"
#include "gui/shell/yearcard_pages.h"

#include <QHash>
#include <QSet>
#include <QWidget>

namespace {

QHash<QString, PageCatalog::Factory> &factories()
{
    // Built on first use, so a registration can't run before the map exists.
    static QHash<QString, PageCatalog::Factory> map;
    return map;
}

// The names registered as sheets; a later registration of a name as a page or opener drops it.
QSet<QString> &sheetNames()
{
    static QSet<QString> names;
    return names;
}

} // namespace

void PageCatalog::registerPage(const QString &name, Factory factory)
{
    factories().insert(name, factory);
    sheetNames().remove(name);
    // The opener holds its own copy of the factory. A null from the factory, such as for refused
    // arguments, opens nothing.
    PageRegistry::instance().add(name, [factory](const PageArgs &args) {
        if (QWidget *page = factory(args))
            gotoPage(Navigator::root(), page);
    });
}

void PageCatalog::registerSheet(const QString &name, Factory factory, SheetOptions options)
{
    factories().insert(name, factory);
    sheetNames().insert(name);
    PageRegistry::instance().add(name, [factory, options](const PageArgs &args) {
        // The navigator is checked before the factory runs, so no sheet is made that nothing would
        // show or own.
        Navigator *nav = Navigator::root();
        if (!nav)
            return; // no window yet: nothing to show it over
        if (QWidget *sheet = factory(args))
            showSheet(nav, sheet, options);
    });
}

void PageCatalog::registerOpener(const QString &name, PageRegistry::Opener opener, Factory factory)
{
    // Without a factory, one left from an earlier registration must go. Otherwise a name first
    // registered as a placeholder page would open the new way while create() still made the
    // placeholder.
    if (factory)
        factories().insert(name, std::move(factory));
    else
        factories().remove(name);
    sheetNames().remove(name);
    PageRegistry::instance().add(name, std::move(opener));
}

QWidget *PageCatalog::create(const QString &name, const PageArgs &args)
{
    const auto it = factories().constFind(name);
    // Null has two causes here: no factory under the name, or a factory that returned null itself.
    // So hasFactory() being true doesn't promise a widget.
    return it == factories().constEnd() ? nullptr : (*it)(args);
}

bool PageCatalog::hasFactory(const QString &name)
{
    return factories().contains(name);
}

bool PageCatalog::isSheet(const QString &name)
{
    return sheetNames().contains(name);
}

void PageCatalog::registerAll()
{
    // The shell's placeholders first: the real pages of later subsystems replace them below.
    registerPlaceholderPages();
    // Order matters wherever two of these functions register the same name, as the later call
    // wins.
    registerHomePages();
    registerCurrencyPages();
    registerStatisticsPages();
    registerBillPages();
    registerAssetPages();
    registerAssetLinePages();
    registerAssetTrendPages();
    registerCalendarPages();
    registerImportPackPages();
    registerExportPages();
    registerCyclePages();
    registerBudgetPages();
    registerReimbursePages();
    registerSearchPages();
    registerUserInfoPages();
    registerBookPages();
    registerSettingsPages();
    registerCardPages();
    registerLabsPages();
    registerYearCardPages();
}
