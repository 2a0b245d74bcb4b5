#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/check_month.h"
#include "base/links/page_registry.h"
#include "base/search/search_presenter.h"
#include "gui/home/home_page_for_mobile.h"
#include "gui/home/main_layouts.h"
#include "gui/home/side_menus.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/navigator.h"
#include "gui/search/search_page.h"
#include "gui/settings/settings_page.h"
#include "support/fake_api.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A page with work its user has not saved yet, while `unsaved`.
class EditorLabel : public QLabel, public LeaveGuard
{
public:
    using QLabel::QLabel;
    bool hasUnsavedWork() const override { return unsaved; }
    QCoro::Task<bool> confirmLeave() override { co_return true; }
    bool unsaved = false;
};

// The layouts in a window-sized navigator of a signed-out user; the pages they embed are labels
// named after the page, the desktop home a widget named "desktopHome".
class MainLayoutsTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        leftSideIndexProvider().set(QStringLiteral("bills"));
        assetSwitchProvider().set(true);
        layouts = new MainLayoutSwitch(
            homeTime,
            [this](const QString &name, const QVariantMap &args) -> QWidget * {
                made << name;
                madeArgs = args;
                if (realSettings && name == QLatin1String("SettingsPage"))
                    return new SettingsPage({ .makePane = [](const QString &key) -> QWidget * {
                        auto *pane = new BasePage;
                        pane->setObjectName(key);
                        new QLineEdit(pane); // a form to type into
                        return pane;
                    } },
                        session);
                if (db && name == QLatin1String("SearchPage"))
                    return new SearchPage(session, db.get());
                auto *label = new EditorLabel(name);
                label->setObjectName(name);
                return label;
            },
            [](QWidget *parent) -> QWidget * {
                auto *home = new QWidget(parent);
                home->setObjectName(QStringLiteral("desktopHome"));
                auto *field = new QLineEdit(home);
                field->setObjectName(QStringLiteral("homeField"));
                return home;
            },
            session);
        nav->push(layouts);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        leftSideIndexProvider().set(QStringLiteral("bills"));
        for (const QString &name : opened.keys())
            PageRegistry::instance().remove(name);
    }

    void resizeWindow(int width, int height)
    {
        nav->resize(width, height);
        QCoreApplication::processEvents();
        flushDeletes();
    }
    QString rightName() const
    {
        QWidget *page = layouts->rightContent()->page();
        if (!page)
            return QString();
        if (auto *bills = qobject_cast<MainRightSide *>(page))
            return bills->current() ? bills->current()->objectName() : QString();
        return page->objectName();
    }
    QStringList keysOf(LeftSideMenu *menu) const
    {
        QStringList keys;
        for (LeftSideItemWidget *item : menu->items())
            keys << item->key();
        return keys;
    }
    // Records the pages opened by name.
    void recordOpen(const QString &name)
    {
        opened.insert(name, 0);
        PageRegistry::instance().add(name, [this, name](const PageArgs &args) {
            ++opened[name];
            lastArgs = args;
        });
    }

    FakeApi api;
    FixedUserSession session;
    HomeTimeProvider homeTime { [] { return DateFilter::create(2024, 3); } };
    MainLayoutSwitch *layouts = nullptr;
    bool realSettings = false; // "SettingsPage" makes the settings page, its panes named pages
    std::unique_ptr<Database> db; // when open, "SearchPage" makes the search over it
    QStringList made;
    QVariantMap madeArgs; // of the last page made
    QMap<QString, int> opened;
    PageArgs lastArgs;
};

TEST_F(MainLayoutsTest, TheLayoutFollowsTheWindowAsItIsResized)
{
    const struct
    {
        QSize window;
        side_menu::HomeLayout layout;
        bool search;
        QString right;
    } steps[] = {
        { { 1200, 760 }, side_menu::HomeLayout::Desktop, false, "desktopHome" },
        { { 1099, 760 }, side_menu::HomeLayout::Tablet, true, "desktopHome" }, // landscape
        { { 1000, 700 }, side_menu::HomeLayout::Tablet, true, "desktopHome" },
        { { 800, 900 }, side_menu::HomeLayout::Tablet, true, "homePageForTablet" },
        { { 499, 900 }, side_menu::HomeLayout::Phone, false, "" },
        { { 1300, 800 }, side_menu::HomeLayout::Desktop, false, "desktopHome" },
    };
    for (const auto &step : steps) {
        resizeWindow(step.window.width(), step.window.height());
        const QString at
            = QStringLiteral("%1x%2").arg(step.window.width()).arg(step.window.height());
        EXPECT_EQ(layouts->layout(), step.layout) << at.toStdString();
        EXPECT_EQ(rightName(), step.right) << at.toStdString();
        if (step.layout == side_menu::HomeLayout::Phone) {
            EXPECT_EQ(layouts->stack()->currentWidget(), layouts->phoneHome());
            continue;
        }
        EXPECT_TRUE(layouts->sideMenu()->isVisible()) << at.toStdString();
        EXPECT_EQ(layouts->sideMenu()->width(), 160);
        EXPECT_EQ(layouts->gap()->isVisible(), step.layout == side_menu::HomeLayout::Tablet);
        EXPECT_EQ(layouts->sideMenu()->item(QStringLiteral("search")) != nullptr, step.search)
            << at.toStdString();
    }

    // The phone home is made once and kept across the other layouts.
    QWidget *phone = layouts->phoneHome();
    ASSERT_NE(phone, nullptr);
    resizeWindow(480, 900);
    EXPECT_EQ(layouts->phoneHome(), phone);
    EXPECT_EQ(layouts->rightContent()->page(), nullptr) << "the wide layout's page ended";
}

// The section shown carries over between the layouts: the accounts section is the phone's
// accounts tab and back; the bills tab widens to the home, except from a section the phone has no
// tab for, which stays.
TEST_F(MainLayoutsTest, TheSectionShownCarriesOverBetweenThePhoneAndTheWideLayouts)
{
    const struct
    {
        const char *key; // the desktop section before narrowing
        int tapped; // the phone tab chosen while narrow; -1 none
        int phoneTab; // the tab the phone shows on narrowing
        const char *widened; // the section after widening again
        const char *right;
    } cases[] = {
        { "assets", 0, 2, "bills", "desktopHome" },
        { "assets", -1, 2, "assets", "AssetListPage" },
        { "bills", 2, 0, "assets", "AssetListPage" },
        { "bills", -1, 0, "bills", "desktopHome" },
        { "budgets", -1, 0, "budgets", "BudgetManagePage" },
        { "budgets", 2, 0, "assets", "AssetListPage" },
    };
    for (const auto &c : cases) {
        const std::string at = std::string(c.key) + " tapped " + std::to_string(c.tapped);
        resizeWindow(1200, 760);
        leftSideIndexProvider().set(QString::fromLatin1(c.key));
        resizeWindow(420, 800);
        auto *phone = qobject_cast<HomePageForMobile *>(layouts->phoneHome());
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->tabIndex(), c.phoneTab) << at;
        if (c.tapped >= 0)
            phone->onTabTapped(c.tapped);
        resizeWindow(1200, 760);
        EXPECT_EQ(leftSideIndexProvider().get().toStdString(), c.widened) << at;
        EXPECT_EQ(rightName().toStdString(), c.right) << at;
        EXPECT_TRUE(layouts->sideMenu()->item(QString::fromLatin1(c.widened))->isSelected()) << at;
    }
}

// Narrowed from a page in the settings' pane (maybe under a page it opened), the phone keeps the
// place: that page over the settings list over the home, so each Back goes one step up. Widened
// again, what is still open goes back into the right-hand side and its pane; settings left on the
// phone give the home.
TEST_F(MainLayoutsTest, NarrowingFromTheSettingsPaneKeepsThePlaceAndBackGoesUpOneStep)
{
    realSettings = true;
    const struct
    {
        bool openedAbove; // a page opened from the pane over the window before narrowing
        int backs; // Back pressed on the phone
        const char *widened; // the section after widening
        const char *pane; // the settings' pane after widening; "" none
    } cases[] = {
        { false, 0, "settings", "export" },
        { false, 1, "settings", "" },
        { false, 2, "bills", "" },
        { true, 1, "settings", "export" },
        { true, 3, "bills", "" },
    };
    for (const auto &c : cases) {
        const std::string at
            = std::to_string(c.backs) + " backs" + (c.openedAbove ? ", a page above" : "");
        resizeWindow(1200, 760);
        const int depth = nav->depth();
        leftSideIndexProvider().set(QString(side_menu::kSettings));
        auto *desktop = qobject_cast<SettingsPage *>(layouts->rightContent()->page());
        ASSERT_NE(desktop, nullptr) << at;
        desktop->settingPageIndexProvider().set(QStringLiteral("export"));
        QPointer<BasePage> above;
        if (c.openedAbove) {
            above = new BasePage;
            nav->push(above);
        }
        resizeWindow(420, 800);

        // Top down: the page opened above, the pane's page, the settings list, the home.
        QStringList trail;
        for (int i = nav->depth() - 1; i >= depth; --i)
            trail << (qobject_cast<SettingsPage *>(nav->contentAt(i))
                    ? QStringLiteral("list")
                    : nav->contentAt(i)->objectName());
        const QStringList expected = c.openedAbove ? QStringList { "", "export", "list" }
                                                   : QStringList { "export", "list" };
        EXPECT_EQ(trail, expected) << at;
        EXPECT_EQ(nav->routeContentOf(layouts), nav->contentAt(depth - 1)) << at;
        if (auto *phone = qobject_cast<SettingsPage *>(
                nav->contentAt(nav->depth() - 1 - (c.openedAbove ? 2 : 1)))) {
            EXPECT_EQ(phone->currentContent(), phone->phoneContent()) << at << " the phone's list";
        }
        for (int i = 0; i < c.backs; ++i) {
            nav->pop();
            flushDeletes();
        }
        EXPECT_TRUE(nav->top()->isVisible()) << at;

        resizeWindow(1200, 760);
        flushDeletes();
        EXPECT_EQ(leftSideIndexProvider().get().toStdString(), c.widened) << at;
        auto *wide = qobject_cast<SettingsPage *>(layouts->rightContent()->page());
        EXPECT_EQ(wide != nullptr, std::string(c.widened) == "settings") << at;
        if (wide) {
            EXPECT_EQ(
                wide->settingPageIndexProvider().get().value_or(QString()).toStdString(), c.pane)
                << at;
        }
        // Only a page the user opened himself outlives the widening.
        EXPECT_EQ(nav->depth(), depth + (above ? 1 : 0)) << at;
        if (above)
            nav->pop();
        flushDeletes();
    }
}

// Narrowed from any section, the phone shows its own place for it: the home and the accounts are
// its tabs, every other section the page its drawer opens (with the drawer's arguments) over the
// bills tab, showing the list the wide page showed, so Back leads to the home. Widened again, an
// open page goes back into the right-hand side with the list shown on the phone; a section left
// on the phone gives the home.
TEST_F(MainLayoutsTest, NarrowingFromEverySectionKeepsThePlaceAndBackLeadsHome)
{
    const struct
    {
        const char *key;
        const char *page; // the page above the phone home; "" none
        int phoneTab;
        const char *right; // the right-hand page when widened with the page still open
        const char *leftOnPhone; // the section after Back on the phone and widening
    } cases[] = {
        { "bills", "", 0, "desktopHome", "bills" },
        { "assets", "", 2, "AssetListPage", "assets" },
        { "budgets", "BudgetManagePage", 0, "BudgetManagePage", "bills" },
        { "baoxiao", "BxManagePage", 0, "BxManagePage", "bills" },
        { "search", "SearchPage", 0, "SearchPage", "bills" },
        { "cards", "CardManage", 0, "CardManage", "bills" },
        { "install_repeat", "RepeatTaskTabPage", 0, "RepeatTaskTabPage", "bills" },
        { "settings", "SettingsPage", 0, "SettingsPage", "bills" },
    };
    for (const auto &c : cases) {
        for (const bool back : { false, true }) {
            const std::string at = std::string(c.key) + (back ? ", Back" : "");
            resizeWindow(1200, 760);
            const int depth = nav->depth();
            leftSideIndexProvider().set(QString::fromLatin1(c.key));
            ASSERT_NE(layouts->rightContent()->page(), nullptr) << at;
            // The wide page shows its second list (a page without lists ignores it).
            layouts->rightContent()->page()->setProperty(kShownPlaceProperty, 1);
            made.clear();
            resizeWindow(420, 800);

            auto *phone = qobject_cast<HomePageForMobile *>(layouts->phoneHome());
            ASSERT_NE(phone, nullptr) << at;
            EXPECT_EQ(phone->tabIndex(), c.phoneTab) << at;
            const bool carried = *c.page != 0;
            ASSERT_EQ(nav->depth(), depth + (carried ? 1 : 0)) << at;
            EXPECT_EQ(nav->routeContentOf(layouts), nav->contentAt(depth - 1)) << at;
            if (carried) {
                QWidget *top = nav->top();
                EXPECT_EQ(top->objectName().toStdString(), c.page) << at;
                EXPECT_TRUE(top->isVisible()) << at;
                EXPECT_EQ(top->property(kShownPlaceProperty), QVariant(1)) << at;
                if (QLatin1String(c.key) == side_menu::kBudgets) {
                    EXPECT_EQ(madeArgs, (QVariantMap { { "year", 2024 }, { "month", 3 } })) << at;
                }
                top->setProperty(kShownPlaceProperty, 2); // another list chosen on the phone
            } else {
                EXPECT_TRUE(made.isEmpty()) << at;
            }
            if (back && carried) {
                nav->pop();
                flushDeletes();
                EXPECT_EQ(nav->depth(), depth) << at;
                EXPECT_TRUE(phone->isVisible()) << at << " the home after Back";
            }

            resizeWindow(1200, 760);
            flushDeletes();
            EXPECT_EQ(nav->depth(), depth) << at;
            const std::string widened = back ? c.leftOnPhone : c.key;
            EXPECT_EQ(leftSideIndexProvider().get().toStdString(), widened) << at;
            if (!back) {
                EXPECT_EQ(rightName().toStdString(), c.right) << at;
                if (carried) {
                    EXPECT_EQ(
                        layouts->rightContent()->page()->property(kShownPlaceProperty), QVariant(2))
                        << at << " the list chosen on the phone";
                }
            }
        }
    }
}

// A page holding unsaved work is never made anew as the layout changes: narrowed, the wide
// layout's own page moves above the phone home (Back then leads home); widened, the page the
// narrowing put there stays open over the wide layout, which shows the section anew beneath it.
TEST_F(MainLayoutsTest, APageWithUnsavedWorkIsKeptAcrossTheLayouts)
{
    for (const bool wideEdits : { true, false }) {
        SCOPED_TRACE(wideEdits ? "edited wide" : "edited on the phone");
        resizeWindow(1200, 760);
        const int depth = nav->depth();
        leftSideIndexProvider().set(QString(side_menu::kBudgets));
        auto *wide = dynamic_cast<EditorLabel *>(layouts->rightContent()->page());
        ASSERT_NE(wide, nullptr);
        wide->unsaved = wideEdits;
        made.clear();
        resizeWindow(420, 800);
        auto *editor = dynamic_cast<EditorLabel *>(nav->top());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor == wide, wideEdits);
        EXPECT_EQ(made.isEmpty(), wideEdits) << "no new page for the edits";
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(nav->depth(), depth + 1);
        editor->unsaved = true;

        const QPointer<QWidget> kept(editor);
        resizeWindow(1200, 760);
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(nav->top(), kept.data());
        EXPECT_EQ(nav->depth(), depth + 1);
        EXPECT_EQ(leftSideIndexProvider().get(), side_menu::kBudgets);
        EXPECT_EQ(rightName(), "BudgetManagePage");
        EXPECT_NE(layouts->rightContent()->page(), kept.data());
        nav->pop();
        flushDeletes();
        EXPECT_EQ(nav->depth(), depth);
    }
}

// What the user typed, chose and found goes with him as the window changes its layout: the
// search (its keyword, filters and matches, searched once) and the settings' pane (its form) are
// the very pages he left, above the phone home and back in the wide layout, with what he entered
// in either. Another user signed in while narrow gets none of it: the pages close, and widening
// shows the home.
TEST_F(MainLayoutsTest, TheSearchAndThePanesFormGoAcrossTheLayoutsButNotToAnotherUser)
{
    realSettings = true;
    const std::optional<FakeTimers> timers(std::in_place); // the search runs when told
    QTemporaryDir dir;
    db = DBProvider::openDatabase(dir.filePath(QStringLiteral("layouts.db")), QString());
    session.setBook(Book(7, QString(), QStringLiteral("Family")));
    const auto bill = [](qint64 id, int month, const char *remark) {
        Bill b = billtest::withRemark(
            billtest::bill(id, localSeconds(2024, month, 9, 12), Bill::kTypeSpend), remark);
        b.bookId = 7;
        b.money = 10;
        return b;
    };
    BillDao(db.get()).saveAll({ bill(1, 3, "lunch"), bill(2, 2, "lunch box"), bill(3, 3, "taxi") });
    const auto shownIds = [](SearchPage *page) {
        QList<qint64> ids;
        for (const BillPage &p : page->presenter()->pages())
            for (const Bill &b : p.bills)
                ids << b.id;
        return ids;
    };
    User other;
    other.id = QStringLiteral("u2");
    const struct
    {
        const char *key;
        bool anotherUser; // signs in while narrow
    } cases[] = {
        { "search", false },
        { "search", true },
        { "settings", false },
        { "settings", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.anotherUser ? ", another user" : ""));
        const bool search = QLatin1String(c.key) == side_menu::kSearch;
        resizeWindow(1200, 760);
        const int depth = nav->depth();
        leftSideIndexProvider().set(QString(side_menu::kBills));
        leftSideIndexProvider().set(QString::fromLatin1(c.key)); // a new page
        QPointer<QWidget> work; // the page holding what the user entered
        QPointer<QLineEdit> field;
        SearchPage *searchPage = nullptr;
        if (search) {
            searchPage = qobject_cast<SearchPage *>(layouts->rightContent()->page());
            ASSERT_NE(searchPage, nullptr);
            work = searchPage;
            field = searchPage->searchBox()->field();
            field->setText(QStringLiteral("lunch"));
            searchPage->presenter()->filters.date = DateFilter::create(2024, 3);
            searchPage->presenter()->load();
            ASSERT_TRUE(spinUntil([searchPage] {
                return searchPage->presenter()->answersTaken() == 1
                    && searchPage->presenter()->results.get()->figures;
            }));
            ASSERT_EQ(shownIds(searchPage), QList<qint64> { 1 }) << "keyword and period apply";
        } else {
            auto *settings = qobject_cast<SettingsPage *>(layouts->rightContent()->page());
            ASSERT_NE(settings, nullptr);
            settings->settingPageIndexProvider().set(QStringLiteral("export"));
            work = settings->desktop()->rightPane();
            ASSERT_NE(work, nullptr);
            field = work->findChild<QLineEdit *>();
            field->setText(QStringLiteral("typed wide"));
            QCoreApplication::processEvents(); // the pane is laid out and shown
        }
        const int searches = search ? searchPage->presenter()->searches() : 0;
        nav->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());

        resizeWindow(420, 800);
        ASSERT_FALSE(work.isNull());
        EXPECT_EQ(nav->top(), work.data()) << "the page itself, above the phone home";
        EXPECT_EQ(nav->depth(), depth + (search ? 1 : 2));
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(field->hasFocus()) << "the user types on";
        EXPECT_EQ(field->text(), search ? "lunch" : "typed wide");
        if (search) {
            EXPECT_EQ(searchPage->presenter()->filters.date, DateFilter::create(2024, 3));
            EXPECT_EQ(shownIds(searchPage), QList<qint64> { 1 });
            EXPECT_EQ(searchPage->presenter()->searches(), searches) << "nothing searched again";
        }

        if (c.anotherUser) {
            session.setUser(other);
            EventBus::eventBus().sendEvent(kEventAccountChange, true);
            flushDeletes();
            EXPECT_TRUE(work.isNull()) << "closed with what the user before entered";
            EXPECT_EQ(nav->depth(), depth);
            resizeWindow(1200, 760);
            flushDeletes();
            EXPECT_EQ(leftSideIndexProvider().get(), side_menu::kBills);
            EXPECT_EQ(rightName(), "desktopHome");
            EXPECT_EQ(nav->depth(), depth);
            session.setUser(std::nullopt);
            EventBus::eventBus().sendEvent(kEventAccountChange, false);
            flushDeletes();
            continue;
        }
        if (!search)
            field->setText(field->text() + QStringLiteral(", then narrow"));

        resizeWindow(1200, 760);
        flushDeletes();
        ASSERT_FALSE(work.isNull());
        EXPECT_EQ(nav->depth(), depth);
        EXPECT_EQ(leftSideIndexProvider().get(), QString::fromLatin1(c.key));
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(field->hasFocus()) << "the user types on";
        if (search) {
            EXPECT_EQ(layouts->rightContent()->page(), work.data());
            EXPECT_EQ(field->text(), "lunch");
            EXPECT_EQ(shownIds(searchPage), QList<qint64> { 1 });
            EXPECT_EQ(searchPage->presenter()->searches(), searches);
        } else {
            auto *settings = qobject_cast<SettingsPage *>(layouts->rightContent()->page());
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->settingPageIndexProvider().get(), QStringLiteral("export"));
            EXPECT_EQ(settings->desktop()->rightPane(), work.data());
            EXPECT_EQ(field->text(), "typed wide, then narrow");
        }
    }
    leftSideIndexProvider().set(QString(side_menu::kBills));
    flushDeletes();
}

// The window resized while pages lie over the home, which are then left with Escape: the home
// shows the layout of the new width, filling the window, and widening again brings the wide
// layout back whole.
TEST_F(MainLayoutsTest, PagesLeftAfterAResizeUncoverTheLayoutOfTheNewWidth)
{
    const struct
    {
        bool animated;
        bool quick; // the second Escape while the first page still slides out
    } cases[] = { { false, false }, { true, false }, { true, true } };
    for (const auto [animated, quick] : cases) {
        const std::string at
            = std::string(animated ? "animated" : "instant") + (quick ? " quick" : "");
        Navigator::setAnimationsEnabled(animated);
        resizeWindow(1200, 760);
        leftSideIndexProvider().set(QStringLiteral("assets"));
        const int depth = nav->depth();
        nav->push(new BasePage);
        nav->push(new BasePage);
        spinFor(animated ? 400 : 20);
        resizeWindow(420, 800);
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(nav->top(), Qt::Key_Escape);
            if (!quick) {
                spinFor(animated ? 400 : 20);
                flushDeletes();
            }
        }
        spinFor(animated ? 400 : 20);
        flushDeletes();
        EXPECT_EQ(nav->depth(), depth) << at;
        EXPECT_EQ(layouts->layout(), side_menu::HomeLayout::Phone) << at;
        EXPECT_TRUE(layouts->isVisible()) << at;
        EXPECT_EQ(layouts->geometry(), nav->rect()) << at;
        EXPECT_EQ(layouts->graphicsEffect(), nullptr) << at;
        QWidget *phone = layouts->phoneHome();
        ASSERT_NE(phone, nullptr);
        EXPECT_TRUE(phone->isVisible()) << at;
        EXPECT_EQ(phone->size(), nav->size()) << at;
        EXPECT_EQ(layouts->rightContent()->page(), nullptr) << at;

        resizeWindow(1200, 760);
        spinFor(animated ? 400 : 20);
        EXPECT_EQ(layouts->layout(), side_menu::HomeLayout::Desktop) << at;
        EXPECT_TRUE(layouts->sideMenu()->isVisible()) << at;
        ASSERT_NE(layouts->rightContent()->page(), nullptr) << at;
        EXPECT_TRUE(layouts->rightContent()->page()->isVisible()) << at;
        EXPECT_EQ(rightName().toStdString(), "AssetListPage") << at;
        EXPECT_EQ(layouts->rightContent()->width(), 1200 - 160) << at;
        for (const QObject *child : nav->children())
            if (auto *page = qobject_cast<const BasePage *>(child); page && page != layouts) {
                EXPECT_FALSE(page->isVisible()) << at << " a left page still shows";
            }
    }
    Navigator::setAnimationsEnabled(false);
}

// A side page is made for the user signed in when it opened: a sign-in or a sign-out makes it
// afresh; the pages that follow the user themselves (the settings) are kept. Another
// announcement of the same user (signed in again, his data reloaded) keeps every page.
TEST_F(MainLayoutsTest, ASwitchOfUserMakesTheSidePageAfresh)
{
    resizeWindow(1200, 760);
    User u1;
    u1.id = QStringLiteral("u1");
    for (const char *key : { "assets", "settings" }) {
        SCOPED_TRACE(key);
        session.setUser(std::nullopt);
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        flushDeletes();
        leftSideIndexProvider().set(QString::fromLatin1(key));
        QCoreApplication::processEvents();
        const QPointer<QWidget> before = layouts->rightContent()->page();
        ASSERT_NE(before, nullptr);
        made.clear();
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        flushDeletes();
        EXPECT_TRUE(made.isEmpty()) << "the same user (nobody) announced again";
        EXPECT_EQ(layouts->rightContent()->page(), before.data());

        session.setUser(u1);
        EventBus::eventBus().sendEvent(kEventAccountChange, true);
        flushDeletes();
        const bool followsItself = QLatin1String(key) == QLatin1String("settings");
        EXPECT_EQ(made.isEmpty(), followsItself);
        EXPECT_EQ(before.isNull(), !followsItself);
        ASSERT_NE(layouts->rightContent()->page(), nullptr);
        EXPECT_EQ(layouts->rightContent()->key(), QString::fromLatin1(key));
    }
    session.setUser(std::nullopt);
}

TEST_F(MainLayoutsTest, MenuEntriesShowTheirPagesAndABookSwitchBringsTheHomeBack)
{
    // Signed out: Home, Assets, Budgets, Settings.
    EXPECT_EQ(
        keysOf(layouts->sideMenu()), (QStringList { "bills", "assets", "budgets", "settings" }));
    EXPECT_EQ(layouts->sideMenu()->header()->height(), 120);

    layouts->sideMenu()->item(QStringLiteral("budgets"))->click();
    EXPECT_EQ(rightName(), "BudgetManagePage");
    EXPECT_TRUE(layouts->sideMenu()->item(QStringLiteral("budgets"))->isSelected());
    EXPECT_FALSE(layouts->sideMenu()->item(QStringLiteral("bills"))->isSelected());
    // Chosen again after another entry, a page starts afresh.
    layouts->sideMenu()->item(QStringLiteral("assets"))->click();
    layouts->sideMenu()->item(QStringLiteral("budgets"))->click();
    EXPECT_EQ(made, (QStringList { "BudgetManagePage", "AssetListPage", "BudgetManagePage" }));

    EventBus::eventBus().sendEvent(kEventBookSwitch);
    EXPECT_EQ(leftSideIndexProvider().get(), "bills");
    EXPECT_EQ(rightName(), "desktopHome");

    // The asset switch turned off takes its entry away at once.
    assetSwitchProvider().set(false);
    EXPECT_EQ(keysOf(layouts->sideMenu()), (QStringList { "bills", "budgets", "settings" }));
    assetSwitchProvider().set(true);
}

// A section chosen with the mouse while a control of the page it replaces holds the keys: the
// keys go nowhere, instead of passing to the next control of the window as if by Tab (the side
// menu's profile, drawn with the keyboard's outline after a mouse click).
TEST_F(MainLayoutsTest, ASectionChosenByMouseLeavesNoKeyboardMarkBehind)
{
    resizeWindow(1200, 760);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *field = layouts->rightContent()->findChild<QLineEdit *>(QStringLiteral("homeField"));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    LeftSideItemWidget *settings = layouts->sideMenu()->item(QStringLiteral("settings"));
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(rightName(), "SettingsPage");
    EXPECT_FALSE(layouts->sideMenu()->header()->hasFocus());
    // The keys are nowhere, or on the entry clicked, without the keyboard's outline.
    settings = layouts->sideMenu()->item(QStringLiteral("settings"));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == settings)
        << (focus ? focus->metaObject()->className() : "");
    EXPECT_FALSE(settings->showsKeyboardFocus());

    // An entry reached by Tab keeps its outline only until a click chooses another: the keys
    // go with the click (a menu that kept them on the first entry showed "Home" outlined beside
    // the selected "Settings").
    LeftSideItemWidget *home = layouts->sideMenu()->item(QStringLiteral("bills"));
    ASSERT_NE(home, nullptr);
    home->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(home->showsKeyboardFocus());
    LeftSideItemWidget *assets = layouts->sideMenu()->item(QStringLiteral("assets"));
    ASSERT_NE(assets, nullptr);
    QTest::mouseClick(assets, Qt::LeftButton, {}, assets->rect().center());
    QCoreApplication::processEvents();
    home = layouts->sideMenu()->item(QStringLiteral("bills"));
    assets = layouts->sideMenu()->item(QStringLiteral("assets"));
    EXPECT_FALSE(home->hasFocus());
    ASSERT_TRUE(assets->hasFocus());
    EXPECT_FALSE(assets->showsKeyboardFocus());
    // Tab goes on from the entry clicked, with the outline.
    QTest::keyClick(assets, Qt::Key_Tab);
    auto *next = qobject_cast<LeftSideItemWidget *>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, assets);
    EXPECT_TRUE(next->showsKeyboardFocus()) << next->key().toStdString();
}

// The layout changed while a control of the one that goes holds the keys: the layouts keep
// them, instead of the hidden layout passing them on to the next control as Tab does (the side
// menu's profile or the phone's menu button, drawn with the keyboard's outline).
TEST_F(MainLayoutsTest, ChangingTheLayoutLeavesNoKeyboardMarkBehind)
{
    resizeWindow(1200, 760);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    // A control that would draw the outline: one reached by Tab, other than the page on top.
    const auto marked = [this] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus != nav->top() && (focus->focusPolicy() & Qt::TabFocus)
            ? std::string(focus->metaObject()->className())
            : std::string();
    };
    for (const char *key : { "budgets", "bills" }) {
        SCOPED_TRACE(key);
        leftSideIndexProvider().set(QString::fromLatin1(key));
        layouts->sideMenu()->item(QString::fromLatin1(key))->setFocus(Qt::MouseFocusReason);
        resizeWindow(420, 800);
        EXPECT_EQ(marked(), "") << "narrowed";
        nav->top()->setFocus(Qt::MouseFocusReason);
        resizeWindow(1200, 760);
        EXPECT_EQ(marked(), "") << "widened";
        EXPECT_TRUE(nav->isAncestorOf(QApplication::focusWidget())) << "the window keeps the keys";
    }
}

TEST_F(MainLayoutsTest, ThePhoneDrawerOpensPagesOnTopWithTheHomePeriod)
{
    recordOpen(QStringLiteral("SearchPage"));
    recordOpen(QStringLiteral("BudgetManagePage"));
    recordOpen(QStringLiteral("LoginPage"));
    resizeWindow(420, 800);
    QWidget *phone = layouts->phoneHome();
    ASSERT_NE(phone, nullptr);
    auto *menuButton = phone->findChild<QWidget *>(QStringLiteral("drawerButton"));
    ASSERT_NE(menuButton, nullptr);
    QTest::mouseClick(menuButton, Qt::LeftButton);
    auto *drawer = phone->findChild<MobileLeftSide *>();
    ASSERT_NE(drawer, nullptr);
    spinUntil([drawer] { return drawer->isStarted(); }, 2000);
    EXPECT_EQ(
        keysOf(drawer), (QStringList { "budgets", "search", "cards", "feedback", "settings" }));
    EXPECT_EQ(drawer->header()->nameText(), "Not Logged In");

    drawer->item(QStringLiteral("search"))->click();
    EXPECT_EQ(opened.value("SearchPage"), 1);
    drawer->item(QStringLiteral("budgets"))->click();
    EXPECT_EQ(opened.value("BudgetManagePage"), 1);
    EXPECT_EQ(lastArgs, (PageArgs { { "year", 2024 }, { "month", 3 } }));
    EXPECT_EQ(leftSideIndexProvider().get(), "bills") << "the drawer keeps no key";
    drawer->header()->click();
    EXPECT_EQ(opened.value("LoginPage"), 1);
}

} // namespace
