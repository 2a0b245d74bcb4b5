/*
 * Checks the rules behind the side menu: which entries a style shows for given facts, what title
 * and page an entry has, which layout a window size gets, and how a running menu reacts to events.
 * The first three tests feed tables of input to plain functions. The last two start SideMenuState
 * objects, which learn who is signed in through a callback and react to switch providers and to
 * events on the shared bus. The shown entry lives in an application-wide provider, so both of
 * those tests set it back to "bills" before they end.
 */
#include "base/home/side_menu_rules.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/display_language.h"

#include "support/temp_settings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace side_menu;

TEST(SideMenuRules, EntriesFollowTheStyleSignInSwitchesAndWidth)
{
    // The keys are compared as an ordered list, so a row fixes where an entry stands as well as
    // whether it is there. Search, for example, comes after the budgets and before the cards.
    const struct
    {
        MenuStyle style;
        MenuFacts facts;
        QStringList keys;
    } cases[] = {
        // Nobody signed in: Home, Assets (switch on), Budgets, Settings; Search on a tablet.
        { MenuStyle::Desktop, { .signedIn = false, .assetOn = true, .baoxiaoOn = true },
            { "bills", "assets", "budgets", "settings" } },
        { MenuStyle::Desktop, { .signedIn = false, .assetOn = false, .withSearch = true },
            { "bills", "budgets", "search", "settings" } },
        // Signed in: reimbursements only with their switch; cards and recurring bills.
        { MenuStyle::Desktop, { .signedIn = true, .assetOn = true, .baoxiaoOn = true },
            { "bills", "assets", "budgets", "baoxiao", "cards", "install_repeat", "settings" } },
        { MenuStyle::Desktop,
            { .signedIn = true, .assetOn = false, .baoxiaoOn = false, .withSearch = true },
            { "bills", "budgets", "search", "cards", "install_repeat", "settings" } },
        // The drawer: no home, no assets; search, cards, feedback always.
        { MenuStyle::Drawer, { .signedIn = false, .assetOn = true, .baoxiaoOn = true },
            { "budgets", "search", "cards", "feedback", "settings" } },
        { MenuStyle::Drawer, { .signedIn = true, .assetOn = true, .baoxiaoOn = true },
            { "budgets", "baoxiao", "search", "cards", "install_repeat", "feedback", "settings" } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(menuKeys(c.style, c.facts), c.keys)
            << int(c.style) << " signed in " << c.facts.signedIn << " search "
            << c.facts.withSearch;
    }
}

TEST(SideMenuRules, TitlesPagesAndDayLine)
{
    // Titles depend on the display language, so it is set to English before any text is compared.
    languageProvider().set(QLocale(QLocale::English));
    EXPECT_EQ(menuTitle("budgets", MenuStyle::Desktop), "Budgets");
    EXPECT_EQ(menuTitle("baoxiao", MenuStyle::Desktop), "Reimb.");
    EXPECT_EQ(menuTitle("baoxiao", MenuStyle::Drawer), "Reimbursements");
    EXPECT_EQ(menuTitle("install_repeat", MenuStyle::Drawer), "Installment Recurring");
    EXPECT_EQ(menuTitle("settings", MenuStyle::Desktop), "Settings");

    // Only the drawer's budget page starts at the home period.
    const DateFilter month = DateFilter::create(2024, 3);
    EXPECT_TRUE(menuPage("budgets", MenuStyle::Desktop, month).args.isEmpty());
    EXPECT_EQ(menuPage("budgets", MenuStyle::Drawer, month).args,
        (QVariantMap { { "year", 2024 }, { "month", 3 } }));
    // A whole year has no month of its own, and the arguments say so with -1 instead of leaving
    // the key out. All time, below, passes no arguments at all.
    EXPECT_EQ(menuPage("budgets", MenuStyle::Drawer, DateFilter::newYearFilter(2023)).args,
        (QVariantMap { { "year", 2023 }, { "month", -1 } }));
    EXPECT_TRUE(menuPage("budgets", MenuStyle::Drawer, DateFilter()).args.isEmpty()) << "all time";
    EXPECT_EQ(menuPage("install_repeat", MenuStyle::Drawer).name, "RepeatTaskTabPage");
    EXPECT_EQ(menuPage("install_repeat", MenuStyle::Drawer).args.value("index"), 0);
    EXPECT_EQ(menuPage("baoxiao", MenuStyle::Desktop).name, "BxManagePage");
    EXPECT_TRUE(menuPage("bills", MenuStyle::Desktop).name.isEmpty());

    // A user registered today has used it for 1 day.
    EXPECT_EQ(registerDayLine(1), "Have used for 1 day");
    EXPECT_EQ(registerDayLine(2), "Have used for 2 days");
}

TEST(SideMenuRules, LayoutsByWidthAndTheHomeOfAWideLayoutByOrientation)
{
    // Width alone picks the layout: 1100 and up is Desktop, 500 to 1099 is Tablet, and less is
    // Phone. The desktop home also looks at the height, but only for a tablet: 1000x700 is wider
    // than tall and gets it, 800x900 does not, while 1200x1300 keeps it although it is taller than
    // wide.
    const struct
    {
        QSizeF window;
        HomeLayout layout;
        bool desktopHome;
    } cases[] = {
        { { 1100, 800 }, HomeLayout::Desktop, true },
        { { 1099, 800 }, HomeLayout::Tablet, true }, // landscape tablet: the desktop home
        { { 1000, 700 }, HomeLayout::Tablet, true },
        { { 800, 900 }, HomeLayout::Tablet, false },
        { { 500, 900 }, HomeLayout::Tablet, false },
        { { 499, 900 }, HomeLayout::Phone, false },
        { { 1200, 1300 }, HomeLayout::Desktop, true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(homeLayoutFor(c.window), c.layout)
            << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(billsShowsDesktopHome(c.window), c.desktopHome)
            << c.window.width() << "x" << c.window.height();
    }
}

TEST(SideMenuRules, TheMenusFollowSignInAndABookSwitchReturnsTheDesktopMenuHome)
{
    TempSettings settings;
    bool signedIn = false;
    // Both menus capture the flag by reference, so the test signs in and out by changing one local
    // variable, which has to outlive them.
    SideMenuState desktop(MenuStyle::Desktop, false, [&signedIn] { return signedIn; });
    SideMenuState drawer(MenuStyle::Drawer, false, [&signedIn] { return signedIn; });
    desktop.start();
    drawer.start();
    assetSwitchProvider().set(true);
    baoxiaoSwitchProvider().set(false);
    EXPECT_EQ(desktop.keys.get(), (QStringList { "bills", "assets", "budgets", "settings" }));

    signedIn = true;
    // Read before the event, so that the growth checked below can only come from the account
    // change. The test asks for a greater number, not for exactly one more.
    const int header = desktop.headerVersion.get();
    EventBus::eventBus().sendEvent(kEventAccountChange);
    EXPECT_EQ(desktop.keys.get(),
        (QStringList { "bills", "assets", "budgets", "cards", "install_repeat", "settings" }));
    EXPECT_GT(desktop.headerVersion.get(), header);
    // A switch turned on shows its entry at once; the tablet width adds search.
    baoxiaoSwitchProvider().set(true);
    desktop.setWithSearch(true);
    EXPECT_EQ(desktop.keys.get(),
        (QStringList { "bills", "assets", "budgets", "baoxiao", "search", "cards", "install_repeat",
            "settings" }));

    // The budgets page shown on the desktop: a book switch brings the home back.
    desktop.onTabIndex("budgets");
    EXPECT_EQ(leftSideIndexProvider().get(), "budgets");
    // The result is read on the next line with no event loop in between, so the listener must have
    // done its work by the time sendEvent() returns.
    EventBus::eventBus().sendEvent(kEventBookSwitch);
    EXPECT_EQ(leftSideIndexProvider().get(), "bills");

    // Once the desktop menu is gone, only the drawer listens, and it keeps no key.
    desktop.dispose();
    // The drawer is still started here. That the index stays on "settings" shows two things: the
    // disposed menu no longer listens, and the drawer leaves the index alone on a book switch.
    leftSideIndexProvider().set("settings");
    EventBus::eventBus().sendEvent(kEventBookSwitch);
    EXPECT_EQ(leftSideIndexProvider().get(), "settings");
    leftSideIndexProvider().set("bills");
    baoxiaoSwitchProvider().set(false);
}

TEST(SideMenuRules, ASignOutOnAPageOnlyASignedInUserHasReturnsTheDesktopMenuHome)
{
    TempSettings settings;
    bool signedIn = true;
    SideMenuState desktop(MenuStyle::Desktop, false, [&signedIn] { return signedIn; });
    desktop.start();
    struct Case
    {
        const char *shown;
        const char *afterSignOut;
    };
    // The card wallet and the repeat tasks have no entry without a user; settings and budgets do.
    const Case cases[] = { { "cards", "bills" }, { "install_repeat", "bills" },
        { "settings", "settings" }, { "budgets", "budgets" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // The previous round ended signed out, so each round signs in again first; "cards" and
        // "install_repeat" have entries only while a user is there.
        signedIn = true;
        EventBus::eventBus().sendEvent(kEventAccountChange);
        desktop.onTabIndex(c.shown);
        signedIn = false;
        EventBus::eventBus().sendEvent(kEventAccountChange);
        EXPECT_EQ(leftSideIndexProvider().get(), c.afterSignOut);
    }
    desktop.dispose();
    // The last case leaves "budgets" in the shared index, which would otherwise carry over into
    // later tests.
    leftSideIndexProvider().set("bills");
}

} // namespace
