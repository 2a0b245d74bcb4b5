#include "base/settings/settings_switches.h"

#include "base/account/account_manager.h"
#include "base/asset/asset_list_presenter.h"
#include "base/asset/grace_period_presenter.h"
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/config/app_language.h"
#include "base/config/base_currency_provider.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/home/side_menu_rules.h"
#include "base/home/weekly_entry_helper.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/tags/tag_refresh.h"
#include "base/theme/theme_helper.h"
#include "base/utils/money/money_text.h"

#include "support/event_recorder.h"
#include "support/fake_account_service.h"
#include "support/fake_api.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kSwitchUser = QStringLiteral("u100");

// A fresh store and service per case, the shared holders read again from it.
struct SwitchBench
{
    explicit SwitchBench(bool signedIn)
        : account(api.service)
    {
        if (signedIn)
            api.signIn(kSwitchUser);
        reloadFeatureSwitches();
        reloadGracePeriodSwitch();
        reloadBalanceSheetSwitch();
        reloadBillTagSwitch();
    }

    // The raw stored integer of a "confu_" switch: under the user's key when signed in, the bare
    // key otherwise.
    std::optional<qint64> stored(const QString &name, bool signedIn) const
    {
        const QString key = UserApiConfigs::getRealKey(name);
        return KV::getInt(signedIn ? KV::userKey(key, kSwitchUser) : key);
    }

    // The "v" texts the service was sent, once every request has ended.
    QStringList sent()
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        QStringList out;
        for (const FakeService::Request &request : api.service.requests()) {
            if (request.path == QStringLiteral("user/updateconfig"))
                out << request.field(QStringLiteral("v"));
        }
        return out;
    }

    FakeApi api;
    FakeAccountService account;
    EventRecorder events { { kEventBillMainRefreshLocal, kEventBillMainRefreshUi,
        kEventMoneyColorSwitch } };
};

struct SwitchRuleCase
{
    SettingsSwitch row;
    bool signedIn;
    std::optional<qint64> stored; // none: refused, nothing stored
    QStringList events;
};

} // namespace

TEST(SettingsSwitches, EachSynchronisedRowStoresSendsItsEventAndTellsTheServerWhenSignedIn)
{
    const QString mainLocal = kEventBillMainRefreshLocal;
    const QString mainUi = kEventBillMainRefreshUi;
    const SwitchRuleCase cases[] = {
        { SettingsSwitch::Asset, true, 0, {} }, // default on
        { SettingsSwitch::GracePeriod, true, 0, {} },
        { SettingsSwitch::AssetRecord, true, 1, {} },
        { SettingsSwitch::MultiCurrency, true, 1, { mainLocal } },
        { SettingsSwitch::Baoxiao, true, 1, {} },
        { SettingsSwitch::Coupon, true, 0, {} }, // a user without a registration time: on
        { SettingsSwitch::BillImage, true, 0, {} },
        { SettingsSwitch::BillFlag, true, 0, {} },
        { SettingsSwitch::BillTime, true, 1, {} },
        { SettingsSwitch::Tag, true, 1, {} },
        { SettingsSwitch::Thousands, true, 1, { mainUi } },
        // Signed out: the rows open to everybody store on the device only.
        { SettingsSwitch::Coupon, false, 0, {} },
        { SettingsSwitch::BillFlag, false, 0, {} },
        { SettingsSwitch::BillTime, false, 1, {} },
        { SettingsSwitch::Thousands, false, 1, { mainUi } },
        // Signed out: the rows that need a user ask for one and change nothing.
        { SettingsSwitch::Asset, false, std::nullopt, {} },
        { SettingsSwitch::GracePeriod, false, std::nullopt, {} },
        { SettingsSwitch::AssetRecord, false, std::nullopt, {} },
        { SettingsSwitch::MultiCurrency, false, std::nullopt, {} },
        { SettingsSwitch::Baoxiao, false, std::nullopt, {} },
        { SettingsSwitch::BillImage, false, std::nullopt, {} },
        { SettingsSwitch::Tag, false, std::nullopt, {} },
    };
    for (const SwitchRuleCase &c : cases) {
        const QString name = SettingsSwitches::switchName(c.row);
        SCOPED_TRACE((name + (c.signedIn ? " signed in" : " signed out")).toStdString());
        SwitchBench bench(c.signedIn);
        SettingsSwitches switches(UserSession::app());
        switches.load();
        const bool before = switches.value(c.row);

        EXPECT_EQ(switches.toggle(c.row), c.stored.has_value());
        EXPECT_EQ(bench.stored(name, c.signedIn), c.stored);
        EXPECT_EQ(bench.events.names(), c.events);
        if (!c.stored) {
            EXPECT_EQ(switches.value(c.row), before);
            EXPECT_EQ(bench.api.toasts.messages(), QStringList { "Please log in first" });
            EXPECT_EQ(bench.sent(), QStringList());
            continue;
        }
        EXPECT_EQ(switches.value(c.row), *c.stored == 1); // the row shows the new value
        EXPECT_EQ(bench.api.toasts.messages(), QStringList());
        const QString body = QStringLiteral("{\"%1\":%2}").arg(name).arg(*c.stored);
        EXPECT_EQ(bench.sent(), c.signedIn ? QStringList { body } : QStringList());
        if (c.signedIn) {
            EXPECT_EQ(bench.account.configs[kSwitchUser][name.toStdString()], *c.stored);
        }
    }
}

TEST(SettingsSwitches, SharedHoldersFollowAtOnceAndEventsSeeTheStoredValue)
{
    SwitchBench bench(true);
    SettingsSwitches switches(UserSession::app());
    QObject view;
    QList<bool> shownCurrency;
    multiCurrencyProvider().watch(kSwitchUser, &view, [&](bool on) { shownCurrency << on; });
    // A listener of the list refresh already reads multiple currencies on.
    QList<bool> seenAtRefresh;
    EventBus::Listener listener = EventBus::makeListener(
        [&](const QVariant &) { seenAtRefresh << UserApiConfigs::isMultiCurrencyOpen(); });
    EventBus::eventBus().addListener(kEventBillMainRefreshLocal, listener, &view);

    ASSERT_TRUE(switches.toggle(SettingsSwitch::MultiCurrency));
    EXPECT_EQ(shownCurrency, (QList<bool> { false, true }));
    EXPECT_EQ(seenAtRefresh, QList<bool> { true });

    // Assets off: the grace-period and balance-sheet rows' holder is told at once.
    QList<bool> shownAssets;
    assetSwitchProvider().watch(&view, [&](bool on) { shownAssets << on; });
    ASSERT_TRUE(switches.toggle(SettingsSwitch::Asset));
    EXPECT_EQ(shownAssets, (QList<bool> { true, false }));
    EXPECT_FALSE(UserApiConfigs::isAssetOpen());

    // A configuration from the server moves the watched currency holder too.
    UserApiConfigs::saveConfigs(Json::parse(R"({"mcurrency": 0})"));
    EXPECT_EQ(shownCurrency, (QList<bool> { false, true, false }));
    EXPECT_FALSE(switches.value(SettingsSwitch::MultiCurrency));
    EXPECT_EQ(bench.sent(), (QStringList { R"({"mcurrency":1})", R"({"asseton2":0})" }));
}

// The run-wide switches of tags, the balance sheet and the grace period are the signed-in
// user's: each sign-in reads them again, so the next user never sees (or, toggling, stores) the
// switches of the user before.
TEST(SettingsSwitches, TheSharedUserSwitchesFollowEachSignIn)
{
    SwitchBench bench(true);
    AccountManager &account = AccountManager::accountManager();
    SettingsSwitches switches(UserSession::app());
    const auto shown = [&switches] {
        return QList<bool> { switches.value(SettingsSwitch::Tag),
            switches.value(SettingsSwitch::AssetRecord),
            switches.value(SettingsSwitch::GracePeriod) };
    };
    UserApiConfigs::saveConfigs(Json::parse(R"({"tagon":1,"assetrecord":1,"graceperiod":1})"));
    account.notifyLogin();
    EXPECT_EQ(shown(), (QList<bool> { true, true, true })) << "the first user's";

    bench.api.signIn(QStringLiteral("u200"));
    UserApiConfigs::saveConfigs(Json::parse(R"({"tagon":0,"assetrecord":0,"graceperiod":0})"));
    account.notifyLogin();
    EXPECT_EQ(shown(), (QList<bool> { false, false, false })) << "the second user's";

    bench.api.signIn(kSwitchUser);
    account.notifyLogin();
    EXPECT_EQ(shown(), (QList<bool> { true, true, true })) << "the first user's again";

    bench.api.signOut();
    account.notifyLogin();
    EXPECT_EQ(switches.value(SettingsSwitch::Tag), false) << "nobody's: tags off";
}

// The lists that rebuild on "bill.main_refresh_ui" already write amounts with the new
// thousands separators, both ways.
TEST(SettingsSwitches, TheThousandsEventSeesTheNewForm)
{
    SwitchBench bench(false);
    SettingsSwitches switches(UserSession::app());
    switches.load();
    QObject view;
    QStringList seenAtRefresh;
    EventBus::Listener listener = EventBus::makeListener([&](const QVariant &) {
        seenAtRefresh << formatMoney(1234.5) + (UserApiConfigs::isThousandsEnabled() ? " on" : "");
    });
    EventBus::eventBus().addListener(kEventBillMainRefreshUi, listener, &view);
    ASSERT_TRUE(switches.toggle(SettingsSwitch::Thousands));
    ASSERT_TRUE(switches.toggle(SettingsSwitch::Thousands));
    EXPECT_EQ(seenAtRefresh, (QStringList { "1,234.50 on", "1234.50" }));
}

TEST(SettingsSwitches, AmountColoursChoosingTheValueInForce)
{
    for (const bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        SwitchBench bench(signedIn);
        SettingsSwitches switches(UserSession::app());
        ASSERT_TRUE(SettingsSwitches::moneyColorFlag()); // red expenses by default

        // "Red & Green" while it is in force: nothing at all.
        EXPECT_FALSE(switches.chooseMoneyColor(true));
        EXPECT_EQ(bench.stored(QStringLiteral("moneycolor"), signedIn), std::nullopt);

        // "Green & Red", then again while it is in force: stored, told and sent each time.
        EXPECT_TRUE(switches.chooseMoneyColor(false));
        EXPECT_TRUE(switches.chooseMoneyColor(false));
        EXPECT_FALSE(SettingsSwitches::moneyColorFlag());
        EXPECT_EQ(bench.stored(QStringLiteral("moneycolor"), signedIn), 0);
        EXPECT_TRUE(switches.chooseMoneyColor(true));
        EXPECT_EQ(bench.stored(QStringLiteral("moneycolor"), signedIn), 1);
        EXPECT_EQ(bench.events.texts(),
            (QStringList { "money_color_switch=false", "money_color_switch=false",
                "money_color_switch=true" }));
        const QStringList sent { R"({"moneycolor":0})", R"({"moneycolor":0})",
            R"({"moneycolor":1})" };
        EXPECT_EQ(bench.sent(), signedIn ? sent : QStringList());
    }
}

TEST(SettingsSwitches, DeviceRowsStoreForTheUserAndTheCurrentBookWithoutARequest)
{
    SwitchBench bench(true);
    User user;
    user.id = kSwitchUser;
    Book book;
    book.bookId = 7;
    FixedUserSession session(user, book);
    SettingsSwitches switches(session);
    switches.load();
    weeklyEntryParamProvider().set(WeeklyEntryStatParams {});

    EXPECT_FALSE(switches.value(SettingsSwitch::QuickOpen));
    ASSERT_TRUE(switches.toggle(SettingsSwitch::QuickOpen));
    EXPECT_TRUE(KV::getBool(KV::userKey(QStringLiteral("isQuickOpen"), kSwitchUser)));

    ASSERT_TRUE(switches.toggle(SettingsSwitch::ExpandSubList));
    EXPECT_FALSE(switches.value(SettingsSwitch::ExpandSubList));
    EXPECT_FALSE(UserApiConfigs::isExpandSubList());

    // Budget card: on by default for a signed-in user; off stored for book 7 only.
    homeBudgetEnableProvider().set(true);
    ASSERT_TRUE(switches.toggle(SettingsSwitch::BudgetEntry));
    EXPECT_FALSE(homeBudgetEnableProvider().get());
    EXPECT_FALSE(enableBudgetEntry(UserSession::app(), 7));
    EXPECT_TRUE(enableBudgetEntry(UserSession::app(), 8));
    EXPECT_EQ(bench.api.toasts.messages(), QStringList()); // the card's own hint stays quiet

    // Weekly card: shown (code 1) -> hidden (-1) -> shown (1), for book 7 only.
    ASSERT_TRUE(switches.toggle(SettingsSwitch::WeeklyEntry));
    EXPECT_EQ(weeklyEntryParamProvider().get().type, -1);
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(7), -1);
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(8), 1);
    EXPECT_FALSE(switches.value(SettingsSwitch::WeeklyEntry));
    ASSERT_TRUE(switches.toggle(SettingsSwitch::WeeklyEntry));
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(7), 1);
    EXPECT_TRUE(switches.value(SettingsSwitch::WeeklyEntry));

    EXPECT_EQ(bench.sent(), QStringList());
}

TEST(SettingsSwitches, ThemeAndLanguageChoicesAreStoredAndAppliedAtOnce)
{
    SwitchBench bench(false);
    QObject view;
    QStringList themes;
    themeProvider().watch(&view, [&](const QString &id) { themes << id; });

    SettingsSwitches::setTheme(ThemeHelper::kDark);
    EXPECT_EQ(ThemeHelper::getThemeId(), "dblack");
    EXPECT_EQ(SettingsSwitches::themeName(), "Dark");
    SettingsSwitches::setTheme(std::nullopt); // System removes the stored id
    EXPECT_FALSE(KV::containsKey(ThemeHelper::kSettingKey));
    EXPECT_EQ(SettingsSwitches::themeName(), "System");
    EXPECT_EQ(themes.mid(themes.size() - 2), (QStringList { "dblack", "" }));

    SettingsSwitches::setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(AppLanguage::stored(), "zh");
    EXPECT_EQ(S::current().login_check_not(), "请先登录");
    EXPECT_EQ(SettingsSwitches::themeName(), "跟随系统");
    SettingsSwitches::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(S::current().login_check_not(), "Please log in first");
    EXPECT_EQ(SettingsSwitches::spokenLabel(QStringLiteral("Tags"), true),
        "Tags Opened Double Click to Toggle Settings");
}

TEST(SettingsSwitches, TheThemeAndLanguageDialogsKnowTheChoiceInForce)
{
    SwitchBench bench(false);
    using Choice = SettingsSwitches::ThemeChoice;
    const struct
    {
        QString id;
        Choice choice;
    } themes[] = {
        { QString(), Choice::System }, { ThemeHelper::kLight, Choice::Light },
        { ThemeHelper::kDark, Choice::Dark },
        { QStringLiteral("sepia"), Choice::System }, // an id the dialog does not offer
    };
    for (const auto &t : themes) {
        themeProvider().set(t.id);
        EXPECT_EQ(SettingsSwitches::themeChoice(), t.choice) << t.id.toStdString();
    }
    SettingsSwitches::setTheme(std::nullopt);

    // The display language in force, also when it follows a system locale with a territory.
    const struct
    {
        QLocale locale;
        const char *code;
    } languages[] = {
        { QLocale(QStringLiteral("zh_Hant_TW")), "zh" },
        { QLocale(QStringLiteral("en_GB")), "en" },
        { QLocale(QStringLiteral("zh")), "zh" },
    };
    for (const auto &l : languages) {
        languageProvider().set(l.locale);
        EXPECT_EQ(SettingsSwitches::languageCode(), QString::fromUtf8(l.code))
            << l.locale.name().toStdString();
    }
    SettingsSwitches::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(SettingsSwitches::languageCode(), "en");
}
