/*
 * Runs the whole main window, with a fake clock, a fake app state and recorded toasts, to check
 * when the lock page covers it and what may pass in the meantime. Tests store a lock, build a
 * RootView and then drive it from outside: by typed digits, clicked buttons, account changes,
 * theme or language changes, and calls on the native channel. What came of it is read from the
 * depth and top of two navigators, one for the pages and one for the lock page with its help
 * sheet. Settings a window must see at its start have to be stored before the RootView is built.
 */
#include "gui/lock/auth_panel_bio.h"
#include "gui/lock/auth_panel_code.h"
#include "gui/lock/local_auth_error_sheet.h"
#include "gui/lock/local_auth_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/main_app.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"

#include "base/account/account_manager.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/links/page_registry.h"
#include "base/lock/local_auth_kit.h"
#include "base/lock/lock_gate.h"
#include "base/native_channel/native_method_channel.h"
#include "base/statistics/bill_stat_args.h"
#include "base/theme/platform_color_scheme.h"
#include "base/theme/theme_helper.h"
#include "support/fake_app_state.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The pages the holder opens, recorded with the arguments they were opened with.
class RecordedPage : public BasePage
{
public:
    // Inside the initializers the bare names are the parameters, not the members, so the arguments
    // are what is moved from.
    RecordedPage(QString name, PageArgs args)
        : name(std::move(name))
        , args(std::move(args))
    { }
    QString name;
    PageArgs args;
};

void registerRecordedPages()
{
    for (const QString &name :
        { QStringLiteral("SubmitBillPage"), QStringLiteral("BillStatPage") }) {
        // The name is captured by value because the builder runs long after the loop variable is
        // gone.
        PageCatalog::registerPage(name,
            [name](const PageArgs &args) -> QWidget * { return new RecordedPage(name, args); });
    }
}

// Sets the user and a token made from his id, "token-u1" for "u1", without calling notifyLogin().
// A test can thus store things for the new user, such as his lock, before it announces the change.
void signIn(const QString &id)
{
    User user;
    user.id = id;
    AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-") + id);
}

// Sends the keys straight to the panel, so it needs no keyboard focus, and each key has been
// handled when sendEvent() returns. Pass digits only: '3' becomes Key_0 + 3 = Key_3, but
// digitValue() is -1 for other characters and would give a wrong key.
void typeCode(QWidget *panel, const QString &digits)
{
    for (const QChar d : digits) {
        QKeyEvent event(
            QEvent::KeyPress, Qt::Key(Qt::Key_0 + d.digitValue()), Qt::NoModifier, QString(d));
        QApplication::sendEvent(panel, &event);
    }
}

// The fakes are members, so they are in place before SetUp() runs. The RootView is a local of the
// test body and is therefore destroyed before TearDown() and before the fakes.
class HomeHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With animations off, a test can check depth and visibility directly after a page opens
        // or closes.
        Navigator::setAnimationsEnabled(false);
        PlatformColorScheme::instance().setOverride(false);
        themeProvider().set(QString());
        languageProvider().set(QLocale(QLocale::English));
        PageCatalog::registerAll();
        // Comes after registerAll(), so that the recorders are the last ones registered under
        // their names.
        registerRecordedPages();
    }
    void TearDown() override
    {
        // Loads that the home's event handlers started wait for the event loop: let them end
        // (their pages are gone, so they stop at once) instead of leaving them suspended.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        NativeMethodChannel::reset();
        // The catalog is shared by the whole process, so the recorders must not stay behind for
        // later tests: the catalog's own pages are registered again, and the statistics page is
        // taken out of the registry by name.
        PageCatalog::registerAll();
        PageRegistry::instance().remove(pageName<BillStatArgs>());
        PlatformColorScheme::instance().setOverride(std::nullopt);
    }

    // The lock is stored for the user of the moment, so call this after signIn(). Mode 2 is the
    // lock with only a code; the code is 1234 in whichever mode.
    void setLock(int mode = 2) { LocalAuthKit::saveSecurityType(mode, QStringLiteral("1234")); }

    // Away for more than a minute.
    void leaveForLong()
    {
        app.leave();
        // 61000 ms is one second over the limit, as an absence of exactly 60000 ms does not lock
        // yet. Only the fake clock moves, so nothing waits.
        clock.advance(61000);
        app.comeBack();
    }

    // RecordedPage has no Q_OBJECT macro, so qobject_cast cannot be used to find it. The result is
    // null when something else, such as the home, is on top.
    static RecordedPage *topRecorded(MainApp *main)
    {
        return dynamic_cast<RecordedPage *>(main->navigator()->top());
    }

    TempSettings settings;
    FakeClock clock;
    FakeAppState app;
    RecordingToasts toasts;
};

MethodResult callChannel(const QString &method, const QVariant &arguments = {})
{
    // Starts as an error, so a call that is never answered cannot pass for Success or
    // NotImplemented. The callback writes to this local by reference, which means the answer has
    // to arrive before invoke() returns.
    MethodResult result = MethodResult::error(QStringLiteral("none"), QString());
    NativeMethodChannel::invoke({ method, arguments }, [&](const MethodResult &r) { result = r; });
    return result;
}

} // namespace

TEST_F(HomeHolderTest, TheLockCoversPagesAndSheetsUntilTheCodeIsTyped)
{
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    EXPECT_EQ(main->lockPage(), nullptr) << "no lock set";

    // The lock is stored after the window was built, so nothing covers it until the next rebuild
    // looks at the lock again.
    setLock();
    QPointer<QWidget> home = main->homeHolder()->homePage();
    auto *page = new BasePage;
    gotoPage(main->navigator(), page);
    auto *sheetContent = new QWidget;
    auto sheet = showSheet(page, sheetContent);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(sheetContent->isVisible());

    // A rebuild (a theme change) with the lock set and never passed: the lock comes.
    themeProvider().set(ThemeHelper::kDark);
    ASSERT_NE(main->lockPage(), nullptr);
    // Held as a guarded pointer for two checks: that rebuilds keep this very page, and that it is
    // destroyed after the unlock.
    QPointer<LocalAuthPage> lock = main->lockPage();
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(sheetContent->isVisible());
    EXPECT_FALSE(main->navigator()->isEnabled()) << "nothing under the lock takes input";
    EXPECT_TRUE(home->isVisible()) << "the home window shows through, blurred";

    // Typing half the code, then more rebuilds and a change of user: the same page keeps the
    // digits; the page and the sheet opened for the user before close.
    AuthPanelCode *panel = lock->codePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->withBio());
    typeCode(panel, QStringLiteral("12"));
    themeProvider().set(ThemeHelper::kLight);
    languageProvider().set(QLocale(QLocale::Chinese));
    languageProvider().set(QLocale(QLocale::English));
    // The next user has set the same lock.
    signIn(QStringLiteral("u1"));
    setLock();
    AccountManager::accountManager().notifyLogin();
    EXPECT_EQ(main->lockPage(), lock.data());
    EXPECT_EQ(panel->typedDigits(), QStringLiteral("12"));
    EXPECT_EQ(main->navigator()->depth(), 1) << "only the home is left";

    // What opens while locked stays under the lock.
    auto *later = new BasePage;
    gotoPage(main->navigator(), later);
    EXPECT_FALSE(later->isVisible());

    typeCode(panel, QStringLiteral("34"));
    EXPECT_EQ(main->lockPage(), nullptr);
    // lockPage() is already null here, but the page object may still be waiting for its deferred
    // delete, so the deletes are run before the guard is checked.
    flushDeletes();
    EXPECT_TRUE(lock.isNull());
    EXPECT_TRUE(main->navigator()->isEnabled());
    EXPECT_TRUE(later->isVisible());
    // The home and the page opened while locked; the earlier page closed with the change of user.
    EXPECT_EQ(main->navigator()->depth(), 2);
    EXPECT_EQ(main->homeHolder()->homePage(), home.data()) << "the home window is never re-created";
}

// The pages above the home (the labs pages opened from the settings) close on a change of user
// only: another "account.change" of the user signed in (signed in again, as at a start that
// signs in the stored user; his profile reloaded) leaves them open.
TEST_F(HomeHolderTest, PagesAboveTheHomeCloseOnAChangeOfUserOnly)
{
    AccountManager &accounts = AccountManager::accountManager();
    signIn(QStringLiteral("u1"));
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    // Takes the depth from 1 to 3 and returns a guard on the upper page, which turns null when
    // that page is destroyed.
    const auto openPages = [main] {
        auto *labs = new BasePage;
        gotoPage(main->navigator(), labs);
        auto *unsynced = new BasePage;
        gotoPage(main->navigator(), unsynced);
        return QPointer<BasePage>(unsynced);
    };

    QPointer<BasePage> open = openPages();
    accounts.notifyLogin();
    User same;
    // Same id but another name: the pages must stay open, so a change of user is told by the id
    // and not by the rest of the profile.
    same.id = QStringLiteral("u1");
    same.name = QStringLiteral("Renamed");
    accounts.updateInfo(same);
    flushDeletes();
    EXPECT_EQ(main->navigator()->depth(), 3) << "the same user: nothing closes";
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(open->isVisible());

    // The order of the rows matters, since each starts from the user the row before left: u1 to
    // u2, u2 to nobody, nobody to u1. Moved to the front, the last row would sign in the user who
    // is already there and close nothing.
    const struct
    {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        { "another user signs in",
            [] {
                signIn(QStringLiteral("u2"));
                AccountManager::accountManager().notifyLogin();
            } },
        { "the user signs out",
            [&accounts] {
                accounts.onPreLogin(std::nullopt, std::nullopt);
                accounts.notifyLogin();
            } },
        { "a user signs in",
            [] {
                signIn(QStringLiteral("u1"));
                AccountManager::accountManager().notifyLogin();
            } },
    };
    // The two pages from the first half are still open; they have to go, or the first row would
    // start its count at depth 5 instead of 3.
    main->navigator()->popToFirst();
    flushDeletes();
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        open = openPages();
        ASSERT_EQ(main->navigator()->depth(), 3);
        c.change();
        flushDeletes();
        EXPECT_EQ(main->navigator()->depth(), 1) << "only the home is left";
        EXPECT_TRUE(open.isNull());
    }
}

TEST_F(HomeHolderTest, LockedAtStartAndAgainAfterAMinuteAwayButNotForLeavingTheLockPage)
{
    // Stored before the RootView is built, so the window comes up locked without needing a
    // rebuild.
    setLock();
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    ASSERT_NE(main->lockPage(), nullptr) << "locked from the first frame";

    // Leaving the window while the lock page is up, and coming back: still locked.
    app.leave();
    clock.advance(5000);
    app.comeBack();
    // The rebuild makes the window decide about the lock again; a short absence with the lock page
    // up must not count as having passed it.
    themeProvider().set(ThemeHelper::kDark);
    ASSERT_NE(main->lockPage(), nullptr);
    typeCode(main->lockPage()->codePanel(), QStringLiteral("1234"));
    EXPECT_EQ(main->lockPage(), nullptr);

    app.leave();
    // The limit itself is still free: 60000 ms does not lock, while the 61000 ms of leaveForLong()
    // does.
    clock.advance(60000);
    app.comeBack();
    EXPECT_EQ(main->lockPage(), nullptr) << "exactly a minute is not yet due";
    leaveForLong();
    EXPECT_NE(main->lockPage(), nullptr);
}

TEST_F(HomeHolderTest, ForgottenCodeSheetSignsOutAndClearsTheLock)
{
    // Signed in first, so that the lock belongs to u1 and his later sign-in can show that it was
    // cleared.
    signIn(QStringLiteral("u1"));
    setLock();
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    ASSERT_NE(main->lockPage(), nullptr);

    // The help key of the code panel opens the sheet over the lock page.
    QTest::mouseClick(main->lockPage()->codePanel()->key(QStringLiteral("left")), Qt::LeftButton);
    auto *sheet = qobject_cast<LocalAuthErrorSheet *>(main->lockNavigator()->top());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());

    // Close leaves the lock as it was.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(main->lockNavigator()->depth(), 1);
    ASSERT_NE(main->lockPage(), nullptr);

    // The sheet has to be opened and looked up again, because the first one was closed and its
    // deletion has been run.
    QTest::mouseClick(main->lockPage()->codePanel()->key(QStringLiteral("left")), Qt::LeftButton);
    sheet = qobject_cast<LocalAuthErrorSheet *>(main->lockNavigator()->top());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->logoutButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(main->lockPage(), nullptr);
    EXPECT_TRUE(main->navigator()->isEnabled());

    // His next sign-in finds no lock.
    signIn(QStringLiteral("u1"));
    // Runs again for the user who has just signed in, so the two checks below are about his lock
    // and not about the signed-out state.
    LocalAuthKit::init();
    EXPECT_TRUE(LocalAuthKit::isNotSet());
    EXPECT_TRUE(LocalAuthKit::getSecurityCode().isEmpty());
}

TEST_F(HomeHolderTest, PanelsFollowTheLockModeAndAnUnknownModeStillOffersTheWayOut)
{
    struct Case
    {
        int mode;
        LocalAuthPage::Panel panel;
    };
    // Mode 7 stands for a stored value the app does not know. It falls back to the code panel, so
    // the user can still type his code or reach the sheet.
    for (const Case &c :
        { Case { 2, LocalAuthPage::Panel::Code }, Case { 3, LocalAuthPage::Panel::CodeWithBio },
            Case { 1, LocalAuthPage::Panel::Bio }, Case { 7, LocalAuthPage::Panel::Code } }) {
        SCOPED_TRACE(c.mode);
        // Writes the stored values directly, without going through saveSecurityType(). The code is
        // kept as a digest, so storing the plain "1234" here would keep the typed code from
        // matching.
        KV::saveUserInt(QStringLiteral("securityProtect"), c.mode);
        KV::saveUserString(
            QStringLiteral("securityPinCode"), LocalAuthKit::digestCode(QStringLiteral("1234")));
        toasts.clear();
        // A new window for each row, which starts locked even though the row before may have typed
        // the right code.
        RootView root;
        ToastPresenter::install(&toasts); // over the window's own toast layer
        root.resize(1200, 800);
        root.show();
        LocalAuthPage *lock = root.mainApp()->lockPage();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->panel(), c.panel);
        if (c.panel == LocalAuthPage::Panel::Bio) {
            // No biometric check here: the toast, and the way on is the sheet.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.messages().isEmpty(); }, 15000));
            EXPECT_EQ(toasts.messages().value(0), S::current().bio_disabled());
            QTest::mouseClick(lock->bioPanel()->errorButton(), Qt::LeftButton);
            EXPECT_NE(qobject_cast<LocalAuthErrorSheet *>(root.mainApp()->lockNavigator()->top()),
                nullptr);
            // This panel has no digits to type, so the row ends with the lock still up.
            continue;
        }
        AuthPanelCode *panel = lock->codePanel();
        ASSERT_NE(panel, nullptr);
        if (c.panel == LocalAuthPage::Panel::CodeWithBio) {
            // 200 ms after showing: "not supported" at the top; the page stays.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !toasts.messages().isEmpty(); }, 15000));
            EXPECT_EQ(toasts.messages().value(0), S::current().bio_disabled());
            // Tested as a flag, because the alignment may carry a horizontal part as well.
            EXPECT_TRUE(toasts.requests().value(0).gravity->alignment & Qt::AlignTop);
            EXPECT_EQ(root.mainApp()->lockPage(), lock);
            ASSERT_NE(panel->bottomLink(), nullptr);
            QTest::mouseClick(panel->bottomLink(), Qt::LeftButton);
        } else {
            // Without the biometric link the left key of the pad leads to the same sheet.
            EXPECT_EQ(panel->bottomLink(), nullptr);
            QTest::mouseClick(panel->key(QStringLiteral("left")), Qt::LeftButton);
        }
        auto *sheet = qobject_cast<LocalAuthErrorSheet *>(root.mainApp()->lockNavigator()->top());
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        flushDeletes();
        // The panel is still the one from before the sheet opened, so closing the sheet must leave
        // it able to take the code.
        typeCode(panel, QStringLiteral("1234"));
        EXPECT_EQ(root.mainApp()->lockPage(), nullptr);
    }
}

TEST_F(HomeHolderTest, ChannelDispatchTable)
{
    RootView root;
    ToastPresenter::install(&toasts); // over the window's own toast layer
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    const QString prefix = MainAppWidget::shortcutPrefix();
    QList<QVariant> wechat;
    auto listener = EventBus::makeListener([&](const QVariant &p) { wechat << p; });
    // The listener writes to a local list by reference, so it is removed again at the end of the
    // test, before that list goes.
    EventBus::eventBus().addListener(kEventWechatAuthCallback, listener);

    struct Case
    {
        const char *name;
        QString method;
        QVariant argument;
        MethodResult::Kind answer;
        QString opened; // the page on top afterwards, "" for none
        // An empty variant means that the page was opened without this argument.
        QVariant initType;
        QString toast;
    };
    // An empty expected toast means that none may appear. The new income row expects initType 1,
    // while the new expense row expects no initType at all. Unknown shortcuts and arguments that
    // are not text are still answered with Success and simply open nothing; only an unknown method
    // gives NotImplemented.
    const QList<Case> cases = {
        { "new expense", "clickShortcut", prefix + ".add_spend", MethodResult::Kind::Success,
            "SubmitBillPage", {}, {} },
        { "new income", "clickShortcut", prefix + ".add_income", MethodResult::Kind::Success,
            "SubmitBillPage", 1, {} },
        { "statistics signed out", "clickShortcut", prefix + ".statics",
            MethodResult::Kind::Success, "", {}, S::current().login_check_not() },
        { "another shortcut", "clickShortcut", prefix + ".other", MethodResult::Kind::Success, "",
            {}, {} },
        { "the prefix alone is compared whole", "clickShortcut", "x" + prefix + ".add_spend",
            MethodResult::Kind::Success, "", {}, {} },
        { "not a text", "clickShortcut", QVariantList { 1, 2 }, MethodResult::Kind::Success, "", {},
            {} },
        { "unknown method", "openDoor", QStringLiteral("x"), MethodResult::Kind::NotImplemented, "",
            {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a page opened by the row before would still be on top and be taken for the
        // result of this one.
        main->navigator()->popToFirst();
        toasts.clear();
        const MethodResult r = callChannel(c.method, c.argument);
        EXPECT_EQ(r.kind, c.answer);
        RecordedPage *top = topRecorded(main);
        // With no recorded page on top this compares a null QString with "", which Qt treats as
        // equal.
        EXPECT_EQ(top ? top->name : QString(), c.opened);
        if (top) {
            EXPECT_EQ(top->args.value(QStringLiteral("initType")), c.initType);
        }
        // value(0) of an empty list is an empty string, so rows without a toast pass through the
        // same check.
        EXPECT_EQ(toasts.messages().value(0), c.toast);
    }

    // Statistics with a signed-in user opens the statistics page.
    main->navigator()->popToFirst();
    // No notifyLogin() follows: the shortcut has to see the user as soon as he is set.
    signIn(QStringLiteral("u1"));
    EXPECT_TRUE(callChannel(QStringLiteral("clickShortcut"), prefix + ".statics").isSuccess());
    ASSERT_NE(topRecorded(main), nullptr);
    EXPECT_EQ(topRecorded(main)->name, QStringLiteral("BillStatPage"));

    // The sign-in result is passed on unchanged.
    const QVariant auth = QVariantList { QStringLiteral("code-1"), QStringLiteral("state-1") };
    EXPECT_TRUE(callChannel(QStringLiteral("wechatAuth"), auth).isSuccess());
    // Compared as a whole list, so this also shows that the event came exactly once and that no
    // row of the table sent one.
    EXPECT_EQ(wechat, QList<QVariant> { auth });
    EventBus::eventBus().removeListener(kEventWechatAuthCallback, listener);
}

TEST_F(HomeHolderTest, CallsArrivingWhileLockedWaitForTheCode)
{
    setLock();
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    ASSERT_NE(main->lockPage(), nullptr);
    QList<QVariant> wechat;
    auto listener = EventBus::makeListener([&](const QVariant &p) { wechat << p; });
    EventBus::eventBus().addListener(kEventWechatAuthCallback, listener);

    const QString prefix = MainAppWidget::shortcutPrefix();
    // The caller gets Success at once, although the page opens only after the unlock.
    EXPECT_TRUE(callChannel(QStringLiteral("clickShortcut"), prefix + ".add_income").isSuccess());
    EXPECT_TRUE(callChannel(
        QStringLiteral("wechatAuth"), QVariantList { QStringLiteral("c"), QStringLiteral("s") })
                    .isSuccess());
    EXPECT_EQ(main->navigator()->depth(), 1);
    EXPECT_TRUE(wechat.isEmpty());

    // Four wrong digits must neither release the waiting calls nor stay in the panel, since the
    // right code is typed straight after them.
    typeCode(main->lockPage()->codePanel(), QStringLiteral("0000"));
    EXPECT_EQ(main->navigator()->depth(), 1) << "a wrong code opens nothing";
    typeCode(main->lockPage()->codePanel(), QStringLiteral("1234"));
    ASSERT_NE(topRecorded(main), nullptr);
    EXPECT_EQ(topRecorded(main)->args.value(QStringLiteral("initType")), QVariant(1));
    // Both waiting calls are carried out after one unlock, and the sign-in result is delivered
    // once, not repeated.
    EXPECT_EQ(wechat.size(), 1);
    EventBus::eventBus().removeListener(kEventWechatAuthCallback, listener);
}

TEST_F(HomeHolderTest, QuickOpenBringsUpTheBillEditorAfterTheUnlock)
{
    // Stored before the window is built, so that it applies to this start.
    KV::saveUserBool(QStringLiteral("isQuickOpen"), true);
    setLock();
    RootView root;
    root.resize(1200, 800);
    root.show();
    MainApp *main = root.mainApp();
    // Real time, not the fake clock: it gives an editor opened too early by a timer the chance to
    // show up before the depth is checked.
    QTest::qWait(400);
    EXPECT_EQ(main->navigator()->depth(), 1) << "nothing opens before the code";
    typeCode(main->lockPage()->codePanel(), QStringLiteral("1234"));
    // The editor need not be there when the last digit has been handled, so the test waits for it
    // instead of checking directly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return topRecorded(main) != nullptr; }, 15000));
    EXPECT_EQ(topRecorded(main)->name, QStringLiteral("SubmitBillPage"));
    // Opened with no type given, as by the new expense shortcut; the income shortcut would pass 1.
    EXPECT_FALSE(topRecorded(main)->args.contains(QStringLiteral("initType")));
}
