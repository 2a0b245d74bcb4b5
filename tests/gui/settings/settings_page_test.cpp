// The settings page in a window: the desktop two-pane view and the phone list, rows that come and
// go with the sign-in, the about rows, the change-log sheet and the cross-platform page; and the
// screenshots of the two-pane view and the change-log sheet.

#include "gui/settings/cross_platform_page.h"
#include "gui/settings/settings_page.h"
#include "gui/settings/upgrade_info_dialog.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/exporting/export_presenter.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/settings/change_log.h"
#include "base/settings/settings_rows.h"
#include "base/settings/settings_switches.h"
#include "base/theme/theme_helper.h"
#include "base/utils/package_utils.h"
#include "base/utils/when_done.h"
#include "gui/exporting/export_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tips_sheet.h"
#include "gui/labs/labs_page.h"
#include "gui/lock/local_auth_code_set_widget.h"
#include "gui/lock/security_protect_option_sheet.h"
#include "gui/navigation/base_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/settings_pages.h"
#include "gui/tags/tag_manage_page.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/recording_url_opener.h"
#include "support/shown_texts.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace settings_page_test {
namespace {

// A right-pane page that says which key made it.
class KeyPage : public BasePage
{
public:
    explicit KeyPage(QString key)
        : key_(std::move(key))
    {
        setObjectName(key_);
    }
    const QString &key() const { return key_; }

private:
    QString key_;
};

class SettingsPageTest : public KitWindowTest
{
protected:
    void TearDown() override
    {
        KitWindowTest::TearDown();
        FakeApi::waitForRequestsToEnd();
        api.signOut();
    }

    SettingsPageHooks hooks()
    {
        return { .makePane = [this](const QString &key) -> QWidget * {
            made.append(key);
            return new KeyPage(key);
        } };
    }
    SettingsPage *open()
    {
        auto *page = new SettingsPage(hooks(), UserSession::app());
        nav->push(page);
        EXPECT_TRUE(spinUntil([page] { return page->currentContent()->isLoaded(); }));
        return page;
    }
    static QList<SettingsRow> shownRows(const SettingsPageContent *content)
    {
        QList<SettingsRow> rows;
        for (const SettingsRowItem &item : content->rows())
            rows.append(item.row);
        return rows;
    }

    // Presses the option titled `text` of the choice dialog on top.
    void choose(const QString &text)
    {
        NXSimpleDialogOption *option = nullptr;
        for (auto *o : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (o->text() == text)
                option = o;
        }
        ASSERT_NE(option, nullptr) << text.toStdString();
        option->click();
        flushDeletes();
    }
    // The texts of the options of the choice dialog on top that are marked as the one in force.
    QStringList currentChoices() const
    {
        QStringList marked;
        for (auto *o : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (o->isCurrent())
                marked << o->text();
        }
        return marked;
    }
    // Closes the choice dialog on top without choosing.
    void cancelChoice()
    {
        auto *cancel = nav->top()->findChild<NXSimpleDialogOptionCancel *>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        flushDeletes();
    }
    // As the application does when its language holder changes: the event to the window.
    void relayLanguage()
    {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav->window(), &change);
    }
    // The lock mode that the security row's icons show; -2 without the row.
    static int shownLockMode(const SettingsPageContent *list)
    {
        QWidget *row = list->rowView(SettingsRow::Security);
        auto *icons
            = row ? row->findChild<SecurityModeIcons *>(QStringLiteral("modeIcons")) : nullptr;
        return icons ? icons->mode() : -2;
    }
    static QString rowValue(const SettingsPageContent *list, SettingsRow row)
    {
        QWidget *view = list->rowView(row);
        auto *label = view ? view->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
        return label ? label->text() : QString();
    }

    FakeApi api;
    QStringList made;
};

} // namespace

TEST_F(SettingsPageTest, DesktopRowsOpenTheirPagesOnTheRightAndANewVisitStartsWithout)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    ASSERT_TRUE(list->isPC());
    EXPECT_EQ(page->desktop()->rightPane(), nullptr) << "no pane on a first visit";
    const int fullWidth = list->width();

    list->tapRow(SettingsRow::Import);
    ASSERT_NE(page->desktop()->rightPane(), nullptr);
    EXPECT_EQ(page->desktop()->rightKey(), "import");
    spinFor(20);
    EXPECT_LT(list->width(), fullWidth * 0.5) << "the list gives the right pane three fifths";
    auto *importPage = dynamic_cast<KeyPage *>(page->desktop()->rightPane());
    ASSERT_NE(importPage, nullptr);
    EXPECT_TRUE(importPage->isStarted());

    list->tapRow(SettingsRow::Labs);
    EXPECT_EQ(page->desktop()->rightKey(), "lab");
    EXPECT_FALSE(importPage->isStarted()) << "the replaced page is disposed";
    auto *card = qobject_cast<CrossPlatformWidget *>(list->rowView(SettingsRow::CrossPlatform));
    ASSERT_NE(card, nullptr);
    card->tap();
    EXPECT_EQ(page->desktop()->rightKey(), "cross_platform");
    EXPECT_EQ(nav->top(), page) << "nothing pushed on the desktop";

    nav->pop();
    SettingsPage *again = open();
    EXPECT_EQ(again->desktop()->rightPane(), nullptr);
    EXPECT_FALSE(again->settingPageIndexProvider().get().has_value());
}

// Each pane of the desktop view is built for the user signed in when it opened. B's sign-in builds
// every pane again for him (the export starts from his current book, the labs offer his reset);
// a sign-out builds it again for nobody, or closes the panes whose rows need a signed-in user
// (import, categories, clearing a book, currencies, tags).
TEST_F(SettingsPageTest, EveryPaneFollowsASwitchOfUser)
{
    BookManager::install(AccountManager::accountManager());
    BookManager &books = BookManager::bookManager();
    const auto signInAs = [](const QString &user) {
        User u;
        u.id = user;
        u.name = user;
        AccountManager::accountManager().onPreLogin(u, QStringLiteral("tok-") + user);
        AccountManager::accountManager().afterLogin();
    };
    for (const bool toB : { true, false }) {
        for (const char *key : { "export", "lab", "import", "category", "currency", "clear_book",
                 "cross_platform", "tag" }) {
            SCOPED_TRACE(std::string(key) + (toB ? ", then B signs in" : ", then A signs out"));
            signInAs(QStringLiteral("uA"));
            Book aBook(7, QStringLiteral("uA"), QStringLiteral("A's book"));
            BookDao().insertOrReplace(aBook);
            books.switchBook(aBook);
            auto *page = new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
            nav->push(page);
            ASSERT_TRUE(spinUntil([page] { return page->currentContent()->isLoaded(); }));
            page->currentContent()->openByKey(QString::fromLatin1(key));
            const QPointer<QWidget> asA = page->desktop()->rightPane();
            ASSERT_NE(asA, nullptr);
            if (auto *exporting = qobject_cast<ExportPage *>(asA.data())) {
                EXPECT_EQ(exporting->presenter()->books.get().first().bookId, 7);
            }

            if (toB)
                signInAs(QStringLiteral("uB"));
            else
                AccountManager::accountManager().onLogout();
            flushDeletes();
            spinFor(20);

            const auto *old = qobject_cast<const BasePage *>(asA.data());
            EXPECT_TRUE(!asA || (old && !old->isStarted())) << "the pane of A is gone";
            QWidget *now = page->desktop()->rightPane();
            const QStringList signedInPanes { "import", "category", "currency", "clear_book",
                "tag" };
            if (!toB && signedInPanes.contains(QString::fromLatin1(key))) {
                EXPECT_EQ(now, nullptr) << "closed: its row is for a signed-in user";
            } else {
                ASSERT_NE(now, nullptr);
                EXPECT_EQ(page->desktop()->rightKey(), QString::fromLatin1(key));
                if (auto *exporting = qobject_cast<ExportPage *>(now)) {
                    EXPECT_EQ(exporting->presenter()->books.get().first().bookId, -1)
                        << "the export starts from the current book of whoever is signed in";
                }
                if (auto *labs = qobject_cast<LabsPage *>(now)) {
                    EXPECT_EQ(labs->row(LabsPage::Row::Reset) != nullptr, toB);
                }
            }
            nav->pop();
            flushDeletes();
            api.signOut();
        }
    }
}

// Two users of one device: the multi-currency row is always the signed-in user's. After B signs
// in the list lets go of A's holder, follows B's switch wherever it changes, and B's tap changes
// B's switch only.
TEST_F(SettingsPageTest, TheMultiCurrencyRowFollowsTheSignedInUser)
{
    const QString a = QStringLiteral("uA");
    const QString b = QStringLiteral("uB");
    const auto signInAs = [this](const QString &user) {
        api.signOut();
        EventBus::eventBus().sendEvent(kEventAccountChange, false);
        api.signIn(user, QStringLiteral("tok-") + user);
        EventBus::eventBus().sendEvent(kEventAccountChange, true);
    };
    api.signIn(a, QStringLiteral("tok-uA"));
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);

    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    const auto shownOn = [&]() -> std::optional<bool> {
        QWidget *view = list->rowView(SettingsRow::MultiCurrency);
        auto *sw = view ? view->findChild<NXSwitchWidget *>(QStringLiteral("switch")) : nullptr;
        return sw ? std::optional<bool>(sw->value()) : std::nullopt;
    };
    const auto showsFor = [&](bool on) {
        return shownOn() == on && (list->rowView(SettingsRow::CurrencyManage) != nullptr) == on
            && (list->rowView(SettingsRow::BaseCurrency) != nullptr) == !on;
    };
    ASSERT_TRUE(spinUntil([&] { return showsFor(true); }));

    signInAs(b);
    ASSERT_TRUE(spinUntil([&] { return showsFor(false); }));
    EXPECT_FALSE(multiCurrencyProvider().isAlive(a));
    EXPECT_TRUE(multiCurrencyProvider().isAlive(b));

    // B's switch arrives with his client configuration: the list follows it.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    ASSERT_TRUE(spinUntil([&] { return showsFor(true); }));

    // B turns it off on the list: his switch only.
    QTest::mouseClick(list->rowView(SettingsRow::MultiCurrency), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return showsFor(false); }));
    EXPECT_FALSE(UserApiConfigs::isMultiCurrencyOpen());

    signInAs(a);
    ASSERT_TRUE(spinUntil([&] { return showsFor(true); }));
    EXPECT_TRUE(UserApiConfigs::isMultiCurrencyOpen());
    EXPECT_FALSE(multiCurrencyProvider().isAlive(b));
}

// The currency management row shows the base currency in force: a change made on the currency
// page (or arriving from the server) redraws it, and another user's code never stands there.
TEST_F(SettingsPageTest, TheCurrencyRowShowsTheBaseCurrencyInForce)
{
    api.signIn(QStringLiteral("uA"), QStringLiteral("tok-uA"));
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    UserApiConfigs::updateBaseCurrency(QStringLiteral("CNY"));

    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    const auto shows = [&](const QString &code) {
        QWidget *row = list->rowView(SettingsRow::CurrencyManage);
        return row && shownTexts(row).contains(code);
    };
    ASSERT_TRUE(spinUntil([&] { return shows(QStringLiteral("CNY")); }));

    // As the currency page's change leaves it: the holder takes the new code.
    baseCurrencyProvider().set(baseCurrencyUserKey(), QStringLiteral("USD"));
    EXPECT_TRUE(spinUntil([&] { return shows(QStringLiteral("USD")); }));

    api.signOut();
    EventBus::eventBus().sendEvent(kEventAccountChange, false);
    api.signIn(QStringLiteral("uB"), QStringLiteral("tok-uB"));
    EventBus::eventBus().sendEvent(kEventAccountChange, true);
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    baseCurrencyProvider().set(baseCurrencyUserKey(), QStringLiteral("EUR"));
    EXPECT_TRUE(spinUntil([&] { return shows(QStringLiteral("EUR")); }));
    EXPECT_FALSE(shows(QStringLiteral("USD")));
}

// Another "account.change" of the user signed in (signed in again, his profile reloaded) is no
// change of user: the pane open beside the list stays as it is.
TEST_F(SettingsPageTest, ThePaneStaysWhenTheSameUserIsAnnouncedAgain)
{
    PageCatalog::registerAll();
    BookManager::install(AccountManager::accountManager());
    AccountManager &accounts = AccountManager::accountManager();
    User user;
    user.id = QStringLiteral("uA");
    user.name = QStringLiteral("A");
    accounts.onPreLogin(user, QStringLiteral("tok-uA"));
    ASSERT_TRUE(accounts.afterLogin());
    auto *page = new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->currentContent()->isLoaded(); }));
    page->currentContent()->openByKey(QStringLiteral("lab"));
    const QPointer<QWidget> labs = page->desktop()->rightPane();
    ASSERT_NE(qobject_cast<LabsPage *>(labs.data()), nullptr);

    accounts.onPreLogin(user, QStringLiteral("tok-uA-2"));
    ASSERT_TRUE(accounts.afterLogin());
    user.name = QStringLiteral("A renamed");
    accounts.updateInfo(user);
    flushDeletes();
    spinFor(20);
    EXPECT_EQ(page->desktop()->rightPane(), labs.data());
    ASSERT_FALSE(labs.isNull());
    EXPECT_TRUE(qobject_cast<LabsPage *>(labs.data())->isStarted());
    nav->pop();
    flushDeletes();
    api.signOut();
}

// "Tags Manage" opens beside the list like every other row, titled as the other panes; a
// sign-out closes it and leaves no row of a signed-in user in the list. On a phone it is pushed
// with its own frame (the tabs as the bar's title).
TEST_F(SettingsPageTest, TagsManageOpensBesideTheListAndASignOutClosesIt)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    auto *page = new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->currentContent()->isLoaded(); }));
    SettingsPageContent *list = page->currentContent();
    list->tapRow(SettingsRow::TagManage);
    EXPECT_EQ(nav->top(), page) << "nothing pushed over the two panes";
    EXPECT_EQ(page->desktop()->rightKey(), "tag");
    auto *tags = qobject_cast<TagManagePage *>(page->desktop()->rightPane());
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->isStarted());
    EXPECT_EQ(tags->appBar()->title(), S::current().tag_manage_title());
    EXPECT_TRUE(tags->tabs()->control()->isVisibleTo(tags));
    EXPECT_FALSE(tags->appBar()->isAncestorOf(tags->tabs()->control()));

    const QPointer<TagManagePage> shown(tags);
    api.signOut();
    EventBus::eventBus().sendEvent(kEventAccountChange);
    flushDeletes();
    EXPECT_TRUE(!shown || !shown->isStarted());
    EXPECT_EQ(page->desktop()->rightPane(), nullptr);
    EXPECT_FALSE(page->settingPageIndexProvider().get().has_value());
    ASSERT_TRUE(spinUntil([&] { return !shownRows(list).contains(SettingsRow::ClearBook); }));
    for (const SettingsRow row : { SettingsRow::TagManage, SettingsRow::Tag, SettingsRow::Category,
             SettingsRow::Asset, SettingsRow::CurrencyManage, SettingsRow::ExpandSubList })
        EXPECT_FALSE(shownRows(list).contains(row)) << int(row);
    nav->pop();
    flushDeletes();

    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    nav->resize(400, 760);
    auto *phone = new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
    nav->push(phone);
    ASSERT_TRUE(spinUntil([phone] { return phone->currentContent()->isLoaded(); }));
    ASSERT_FALSE(phone->currentContent()->isPC());
    phone->currentContent()->tapRow(SettingsRow::TagManage);
    auto *pushed = qobject_cast<TagManagePage *>(nav->top());
    ASSERT_NE(pushed, nullptr);
    EXPECT_TRUE(pushed->appBar()->isAncestorOf(pushed->tabs()->control()));
}

TEST_F(SettingsPageTest, OnPhoneWidthTheSameRowsPushTheirPages)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    nav->resize(400, 760);
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    ASSERT_FALSE(list->isPC());
    list->tapRow(SettingsRow::Export);
    ASSERT_NE(dynamic_cast<KeyPage *>(nav->top()), nullptr);
    EXPECT_EQ(dynamic_cast<KeyPage *>(nav->top())->key(), "export");
    EXPECT_FALSE(page->settingPageIndexProvider().get().has_value());
    nav->pop();

    // Import asks for a signed-in user first.
    api.signOut();
    list->tapRow(SettingsRow::Import);
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(api.toasts.messages().last(), S::current().import_not_login_tips());
}

// On a small phone's window, in both languages, the list keeps to the window: no row is wider
// than the list's view, where a horizontal scroll bar is never offered.
TEST_F(SettingsPageTest, OnASmallPhoneEveryRowFitsTheWindow)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    for (const bool chinese : { false, true }) {
        languageProvider().set(
            chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
        for (const int width : { 400, 360 }) {
            SCOPED_TRACE(testing::Message() << (chinese ? "zh " : "en ") << width);
            nav->resize(width, 760);
            SettingsPage *page = open();
            QCoreApplication::processEvents();
            auto *scroll = page->currentContent()->findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
            for (const QWidget *child : scroll->widget()->findChildren<QWidget *>()) {
                if (!child->isVisibleTo(scroll->widget()) || child->minimumSizeHint().width() <= 0)
                    continue;
                const int right = child->mapTo(scroll->widget(), QPoint(child->width(), 0)).x();
                EXPECT_LE(right, scroll->viewport()->width())
                    << child->metaObject()->className() << " " << child->objectName().toStdString();
            }
            if (width == 360) {
                EXPECT_TRUE(saveWidgetScreenshot(nav,
                    screenshotDir(temp.path())
                        + QStringLiteral("/settings_page_narrow_light_%1.png")
                              .arg(chinese ? QStringLiteral("zh") : QStringLiteral("en"))));
            }
            nav->pop();
            flushDeletes();
        }
    }
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(SettingsPageTest, SigningInWhileTheListIsOpenShowsTheAccountRows)
{
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    EXPECT_FALSE(shownRows(list).contains(SettingsRow::Asset));
    EXPECT_FALSE(shownRows(list).contains(SettingsRow::ClearBook));
    EXPECT_EQ(list->rows().at(shownRows(list).indexOf(SettingsRow::Coupon)).place, RowPlace::First);

    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    EventBus::eventBus().sendEvent(kEventAccountChange);
    ASSERT_TRUE(spinUntil([&] { return shownRows(list).contains(SettingsRow::Asset); }));
    EXPECT_TRUE(shownRows(list).contains(SettingsRow::ClearBook));
    EXPECT_NE(list->rowView(SettingsRow::Category), nullptr);
    EXPECT_EQ(nav->top(), page);

    // A switch row is tapped as a whole and speaks its title and state.
    auto *coupon = qobject_cast<NXListTile *>(list->rowView(SettingsRow::BillTime));
    ASSERT_NE(coupon, nullptr);
    const bool before = list->switches().value(SettingsSwitch::BillTime);
    EXPECT_EQ(
        coupon->accessibleName(), SettingsSwitches::spokenLabel(S::current().bill_time(), before));
    QTest::mouseClick(coupon, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] {
        auto *row = list->rowView(SettingsRow::BillTime);
        return row && row != coupon
            && row->findChild<NXSwitchWidget *>(QStringLiteral("switch"))->value() == !before;
    }));
}

// The switch rows show what the store holds for whoever is signed in now: a list loaded while
// nobody was signed in shows the user's stored choices once he signs in (not the defaults it
// read before), and nobody's again after the sign-out.
TEST_F(SettingsPageTest, SwitchRowsShowTheStoredChoicesOfWhoeverIsSignedIn)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    UserApiConfigs::updateExpandSubList(false);
    UserApiConfigs::updateUserSwitch(QStringLiteral("couponon"), 0);
    UserApiConfigs::updateUserSwitch(QStringLiteral("thousands"), 1);
    UserApiConfigs::updateUserSwitch(QStringLiteral("billtimeon"), 1);
    api.signOut();

    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    const auto shown = [&](SettingsRow row) -> std::optional<bool> {
        QWidget *view = list->rowView(row);
        auto *sw = view ? view->findChild<NXSwitchWidget *>(QStringLiteral("switch")) : nullptr;
        return sw ? std::optional<bool>(sw->value()) : std::nullopt;
    };
    EXPECT_EQ(shown(SettingsRow::Coupon), std::optional<bool>(true));
    EXPECT_EQ(shown(SettingsRow::BillTime), std::optional<bool>(false));
    EXPECT_EQ(shown(SettingsRow::Thousands), std::optional<bool>(false));

    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    EventBus::eventBus().sendEvent(kEventAccountChange, true);
    ASSERT_TRUE(spinUntil([&] { return shown(SettingsRow::ExpandSubList).has_value(); }));
    EXPECT_EQ(shown(SettingsRow::ExpandSubList), std::optional<bool>(false));
    EXPECT_EQ(shown(SettingsRow::Coupon), std::optional<bool>(false));
    EXPECT_EQ(shown(SettingsRow::BillTime), std::optional<bool>(true));
    EXPECT_EQ(shown(SettingsRow::Thousands), std::optional<bool>(true));

    // A tap turns the shown choice over: on, and stored so.
    QTest::mouseClick(list->rowView(SettingsRow::ExpandSubList), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return shown(SettingsRow::ExpandSubList) == true; }));
    EXPECT_TRUE(UserApiConfigs::isExpandSubList());

    api.signOut();
    EventBus::eventBus().sendEvent(kEventAccountChange, false);
    ASSERT_TRUE(spinUntil([&] { return !shown(SettingsRow::ExpandSubList).has_value(); }));
    EXPECT_EQ(shown(SettingsRow::Coupon), std::optional<bool>(true));
    EXPECT_EQ(shown(SettingsRow::BillTime), std::optional<bool>(false));
    EXPECT_EQ(shown(SettingsRow::Thousands), std::optional<bool>(false));
}

// A switch row turned over by its keys keeps them, on the row made anew after the change, so
// that a second press turns it back: the row rebuilt under the keys had passed them on to the
// page's back button. Rows of both kinds of turn (a switch that reshapes the list and one that
// does not) on the desktop and phone lists.
TEST_F(SettingsPageTest, ASwitchRowTurnedByItsKeysKeepsThem)
{
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    for (const int width : { 1200, 400 }) {
        nav->resize(width, 760);
        SettingsPage *page = open();
        SettingsPageContent *list = page->currentContent();
        for (const SettingsRow row : { SettingsRow::Thousands, SettingsRow::Tag }) {
            SCOPED_TRACE(testing::Message() << width << " px, row " << int(row));
            const auto shown = [&]() -> std::optional<bool> {
                QWidget *view = list->rowView(row);
                auto *sw
                    = view ? view->findChild<NXSwitchWidget *>(QStringLiteral("switch")) : nullptr;
                return sw ? std::optional<bool>(sw->value()) : std::nullopt;
            };
            ASSERT_TRUE(shown().has_value());
            const bool before = *shown();
            list->rowView(row)->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(list->rowView(row)->hasFocus());
            for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space }) {
                const bool from = *shown();
                QTest::keyClick(QApplication::focusWidget(), key);
                ASSERT_TRUE(spinUntil([&] { return shown() == !from; }));
                flushDeletes();
                QWidget *holder = QApplication::focusWidget();
                ASSERT_NE(holder, nullptr);
                EXPECT_EQ(holder, list->rowView(row)) << tabStopName(holder).toStdString();
            }
            EXPECT_EQ(shown(), before) << "the second press turned it back";
        }
        nav->pop();
        flushDeletes();
    }
}

TEST_F(SettingsPageTest, AboutRowsShowTheVersionLaterAndTheDeviceLineCopies)
{
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    ASSERT_TRUE(spinUntil([list] { return list->version().has_value(); }));
    ASSERT_TRUE(spinUntil([list] { return list->rowView(SettingsRow::Version) != nullptr; }));
    auto *value = list->rowView(SettingsRow::Version)->findChild<QLabel *>(QStringLiteral("value"));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->text().contains(QLatin1Char('-')));
    EXPECT_FALSE(shownRows(list).contains(SettingsRow::Follow));
    EXPECT_EQ(list->rows().at(shownRows(list).indexOf(SettingsRow::Version)).place, RowPlace::Last);

    EXPECT_EQ(list->deviceLine()->text(), QStringLiteral("DeviceInfo ") + list->deviceInfo());
    EXPECT_TRUE(list->deviceInfo().startsWith(QStringLiteral("logic=1200x760 pixel=")));
    // The second half of a double click whose first click was elsewhere copies nothing; a click
    // of the line's own copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (const QEvent::Type type : { QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, QPointF(5, 5), list->deviceLine()->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(list->deviceLine(), &event);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::mouseClick(list->deviceLine(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), list->deviceInfo());

    // The version row opens the change-log sheet.
    list->tapRow(SettingsRow::Version);
    EXPECT_NE(top<UpgradeInfoDialog>(), nullptr);
}

TEST_F(SettingsPageTest, ChangeLogShowsEachGroupUnderItsHeadingWithItsColour)
{
    RecordingUrlOpener urls;
    auto *dialog = new UpgradeInfoDialog(ChangeLogContent::current());
    nav->push(dialog);
    const QList<ChangeLogRow> &rows = dialog->rows();
    ASSERT_EQ(rows.size(), 13); // four headings and nine entries
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].heading)
            continue;
        EXPECT_EQ(
            UpgradeInfoDialog::dotColor(dialog->rowView(i)), changeLogGroupColor(rows[i].group))
            << i;
    }
    EXPECT_EQ(dialog->header()->titleLabel()->text(), "Changelogs");

    // The first article: the version introduction of the API host in use, with the client query.
    auto *article = dialog->rowView(1)->findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(article, nullptr);
    EXPECT_TRUE(article->font().underline());
    QTest::mouseClick(article, Qt::LeftButton);
    ASSERT_EQ(urls.opened().size(), 1);
    QString host = ServerHostConfig::getCurrentHost();
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    EXPECT_EQ(urls.opened().first().toString(),
        PackageUtils::beautyWebUrl(host + QStringLiteral("clientweb/versionintro")));

    // An empty group gives neither heading nor rows.
    ChangeLogContent some = ChangeLogContent::current();
    some.improvedlog.clear();
    auto *shorter = new UpgradeInfoDialog(some);
    nav->push(shorter);
    EXPECT_EQ(shorter->rows().size(), 10);
}

TEST_F(SettingsPageTest, CrossPlatformRowsOpenLinksOrToastAndDeviceRowNeedsSignIn)
{
    RecordingUrlOpener urls;
    auto *signedOut = new CrossPlatformPage(UserSession::app());
    nav->push(signedOut);
    EXPECT_EQ(signedOut->deviceRow(), nullptr);
    ASSERT_EQ(signedOut->platformRows().size(), 7);

    signedOut->tapPlatform(3); // Android Phone: an instruction
    EXPECT_TRUE(urls.opened().isEmpty());
    ASSERT_FALSE(api.toasts.requests().isEmpty());
    EXPECT_EQ(api.toasts.requests().last().message, S::current().cross_platform_link_android());
    EXPECT_EQ(api.toasts.requests().last().durationMs, 3000);

    signedOut->tapPlatform(0); // iPhone: a store address that holds a query already
    signedOut->tapPlatform(2); // Windows: a change log without a query
    ASSERT_EQ(urls.opened().size(), 2);
    const QString withQuery = urls.opened().at(0).toString();
    EXPECT_TRUE(withQuery.startsWith(S::current().cross_platform_link_ios() + "&"))
        << withQuery.toStdString();
    const QString withoutQuery = urls.opened().at(1).toString();
    EXPECT_TRUE(withoutQuery.contains("?&")) << withoutQuery.toStdString();

    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    EventBus::eventBus().sendEvent(kEventAccountChange);
    EXPECT_NE(signedOut->deviceRow(), nullptr);
}

// Offline, the cross-platform card leaves out the box of its picture (here the address is
// refused at once; a fetch that fails later hides it through `loadFailed`), so its texts start at
// the card's edge, not after an empty box.
TEST_F(SettingsPageTest, TheCrossPlatformCardLeavesOutAPictureThatCannotBeFetched)
{
    NetworkImageCache::instance().clear();
    CrossPlatformWidget card(true, {});
    card.resize(480, 120);
    card.show();
    ASSERT_TRUE(spinUntil([&card] { return card.picture()->isHidden(); }));
    card.layout()->activate();
    EXPECT_EQ(card.titleLabel()->x(), card.layout()->contentsMargins().left());
}

// Offline the platform rows and the introduction cards of the cross-platform page show a glyph
// for each picture that cannot be fetched, not an empty box.
TEST_F(SettingsPageTest, CrossPlatformPicturesThatCannotBeFetchedShowAGlyph)
{
    NetworkImageCache::instance().clear();
    nav->resize(1200, 800);
    auto *page = new CrossPlatformPage(UserSession::app());
    nav->push(page);
    const QList<NetworkImageWrapper *> pictures = page->findChildren<NetworkImageWrapper *>();
    ASSERT_EQ(pictures.size(), 9) << "two introduction cards and seven platforms";
    for (NetworkImageWrapper *picture : pictures) {
        SCOPED_TRACE(picture->url().toStdString());
        ASSERT_TRUE(spinUntil([picture] { return picture->hasFailed(); }));
        EXPECT_TRUE(picture->isVisible());
        // The box alone, without the background behind it.
        QImage drawn(picture->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        picture->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << "the box is not empty";
    }
}

TEST_F(SettingsPageTest, TheSecurityRowOpensTheLockOptionsAndItsIconsFollowTheMode)
{
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    EXPECT_EQ(shownLockMode(list), -1);
    QTest::mouseClick(list->rowView(SettingsRow::Security), Qt::LeftButton);
    auto *sheet = top<SecurityProtectOptionSheet>();
    ASSERT_NE(sheet, nullptr);

    sheet->tapCode();
    for (const QChar digit : QStringLiteral("48154815")) {
        ASSERT_NE(sheet->codeEntry(), nullptr);
        sheet->codeEntry()->onNumber(QString(digit));
    }
    flushDeletes();
    EXPECT_EQ(nav->top(), sheet) << "the sheet stays open after the code is set";
    EXPECT_EQ(LocalAuthKit::securityType(), 2);
    EXPECT_TRUE(spinUntil([&] { return shownLockMode(list) == 2; }));
    for (const QWidget *w : list->findChildren<QWidget *>())
        EXPECT_FALSE(w->accessibleName().contains(QStringLiteral("4815")));

    sheet->tapNotSet();
    flushDeletes();
    EXPECT_EQ(nav->top(), page);
    EXPECT_TRUE(spinUntil([&] { return shownLockMode(list) == -1; }));
}

// Setting the PIN in the sheet over the list rebuilds the rows without moving the list: it
// stays where the user had scrolled it.
TEST_F(SettingsPageTest, SettingThePinKeepsTheListWhereItWas)
{
    nav->resize(420, 520);
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    QScrollBar *bar = list->findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_TRUE(spinUntil([bar] { return bar->maximum() > 200; }));
    QWidget *security = list->rowView(SettingsRow::Security);
    ASSERT_NE(security, nullptr);
    list->findChild<QScrollArea *>()->ensureWidgetVisible(security);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 100);
    QTest::mouseClick(security, Qt::LeftButton);
    auto *sheet = top<SecurityProtectOptionSheet>();
    ASSERT_NE(sheet, nullptr);
    sheet->tapCode();
    for (const QChar digit : QStringLiteral("48154815"))
        sheet->codeEntry()->onNumber(QString(digit));
    flushDeletes();
    ASSERT_TRUE(spinUntil([&] { return shownLockMode(list) == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
    sheet->tapNotSet();
    flushDeletes();
    ASSERT_TRUE(spinUntil([&] { return shownLockMode(list) == -1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(SettingsPageTest, ThemeLanguageAndAmountColourChoicesApplyAtOnce)
{
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();
    EXPECT_EQ(rowValue(list, SettingsRow::Theme), "System");

    list->showThemeOption();
    choose("Dark");
    EXPECT_EQ(themeProvider().get(), ThemeHelper::kDark);
    EXPECT_EQ(KV::getSysString(ThemeHelper::kSettingKey).value_or(QString()), ThemeHelper::kDark);
    EXPECT_TRUE(spinUntil([&] { return rowValue(list, SettingsRow::Theme) == "Dark"; }));
    list->showThemeOption();
    choose("System");
    EXPECT_FALSE(KV::containsKey(ThemeHelper::kSettingKey));
    EXPECT_TRUE(spinUntil([&] { return rowValue(list, SettingsRow::Theme) == "System"; }));

    // The language is stored and the holder changes; the open page re-texts itself, its bar too.
    list->showLanguageOption();
    choose(QStringLiteral("中文（简体）"));
    relayLanguage();
    EXPECT_EQ(KV::getSysString(QStringLiteral("app_language")).value_or(QString()), "zh");
    EXPECT_EQ(languageProvider().get().language(), QLocale::Chinese);
    EXPECT_TRUE(
        spinUntil([&] { return list->appBar()->title() == S::current().title_settings_about(); }));
    EXPECT_NE(list->appBar()->title(), "Settings");
    EXPECT_TRUE(spinUntil(
        [&] { return rowValue(list, SettingsRow::Theme) == S::current().theme_id_auto(); }));
    list->showLanguageOption();
    choose(QStringLiteral("English(US)"));
    relayLanguage();
    EXPECT_TRUE(spinUntil([&] { return list->appBar()->title() == "Settings"; }));
    EXPECT_TRUE(spinUntil([&] { return rowValue(list, SettingsRow::Theme) == "System"; }));

    // Amount colours: the row names the choice in force.
    const QString before = rowValue(list, SettingsRow::MoneyColor);
    const QString other = before == S::current().money_color_red_spend()
        ? S::current().money_color_green_spend()
        : S::current().money_color_red_spend();
    list->showMoneyColorOption();
    choose(other);
    EXPECT_TRUE(spinUntil([&] { return rowValue(list, SettingsRow::MoneyColor) == other; }));
}

TEST_F(SettingsPageTest, ChoiceDialogsMarkTheChoiceInForce)
{
    SettingsPage *page = open();
    SettingsPageContent *list = page->currentContent();

    list->showThemeOption();
    EXPECT_EQ(currentChoices(), QStringList { "System" });
    choose("Dark");
    list->showThemeOption();
    EXPECT_EQ(currentChoices(), QStringList { "Dark" });
    cancelChoice();

    list->showLanguageOption();
    EXPECT_EQ(currentChoices(), QStringList { "English(US)" });
    choose(QStringLiteral("中文（简体）"));
    relayLanguage();
    list->showLanguageOption();
    EXPECT_EQ(currentChoices(), QStringList { QStringLiteral("中文（简体）") });
    choose(QStringLiteral("English(US)"));
    relayLanguage();

    const QString inForce = SettingsSwitches::moneyColorFlag()
        ? S::current().money_color_red_spend()
        : S::current().money_color_green_spend();
    list->showMoneyColorOption();
    EXPECT_EQ(currentChoices(), QStringList { inForce });
    cancelChoice();
    SettingsSwitches::setTheme(std::nullopt);
}

TEST_F(SettingsPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    api.signIn(QStringLiteral("u1"), QStringLiteral("t1"));
    // The change log's built-in texts show in every language; the screen check sees them cut
    // where they wrap, so their characters are allowed one by one.
    QStringList changeLogChars;
    for (const ChangeLogRow &row : changeLogRows(ChangeLogContent::current())) {
        for (const QChar c : row.entry.text)
            changeLogChars.append(QString(c));
    }
    AllowedHanTexts changeLog(changeLogChars);
    // The language dialog names each language in that language.
    AllowedHanTexts languageNames({ QStringLiteral("中文（简体）") });
    nav->resize(1200, 800);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        auto *page = new SettingsPage({ .makePane = makeSettingsPane }, UserSession::app());
        SCOPED_TRACE(v.suffix().toStdString());
        nav->push(page);
        ASSERT_TRUE(spinUntil([page] { return page->currentContent()->version().has_value(); }));
        page->currentContent()->tapRow(SettingsRow::Export);
        page->currentContent()->openByKey(QStringLiteral("cross_platform"));
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/settings_page_desktop_%1.png").arg(v.suffix())));
        // "Tags Manage" opens in the right pane like the other rows, under its own title.
        page->currentContent()->openByKey(QStringLiteral("tag"));
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/settings_page_tags_pane_%1.png").arg(v.suffix())));

        // The theme and language dialogs over the page, each marking the choice of this look.
        SettingsSwitches::setTheme(v.dark ? ThemeHelper::kDark : ThemeHelper::kLight);
        page->currentContent()->showThemeOption();
        EXPECT_TRUE(settleAnimations(nav));
        EXPECT_EQ(currentChoices(),
            QStringList { v.dark ? S::current().theme_id_dark() : S::current().theme_id_white() });
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/settings_theme_dialog_%1.png").arg(v.suffix())));
        cancelChoice();
        page->currentContent()->showLanguageOption();
        EXPECT_TRUE(settleAnimations(nav));
        EXPECT_EQ(currentChoices(),
            QStringList {
                v.chinese ? QStringLiteral("中文（简体）") : QStringLiteral("English(US)") });
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/settings_language_dialog_%1.png").arg(v.suffix())));
        cancelChoice();
        SettingsSwitches::setTheme(std::nullopt);
        nav->pop();

        whenDone(showSheet(home, new UpgradeInfoDialog), home, [](const QVariant &) {});
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/upgrade_info_dialog_%1.png").arg(v.suffix())));
        nav->pop();
    });
}

} // namespace settings_page_test
