/*
 * Reads and changes the switches of the settings page and keeps them in step with the stores
 * behind them. Some values live in shared holders, others in page copies that `load()` fills;
 * `value()` and `toggle()` choose between them by row. Switches that have a server name go through
 * `updateSwitch`, which writes the cached setting, runs an optional event callback and, for a
 * signed-in user, hands the value to the sender. The remaining switches are stored by calls of
 * their own. Theme and language bypass this path and go to their own helpers and providers.
 */
#include "base/settings/settings_switches.h"

#include "base/asset/asset_list_presenter.h"
#include "base/asset/grace_period_presenter.h"
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/config/app_language.h"
#include "base/config/base_currency_provider.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/side_menu_rules.h"
#include "base/home/weekly_entry_helper.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/user_api.h"
#include "base/tags/tag_refresh.h"
#include "base/theme/theme_helper.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVariant>

namespace {

const QString kQuickOpenKey = QStringLiteral("isQuickOpen");

void sendToServer(const QString &userId, const Json &configs)
{
    // Not awaited: the request layer tells a failure with its toast, and the local value stays.
    whenDone(
        UserAPI::updateConfig(userId, configs), QCoreApplication::instance(),
        [](const ApiResult<void> &) {}, [](const TaskFailure &) {});
}

// Flips a shared holder around the rule: the new value is the opposite of the holder's.
void toggleHolder(SettingsSwitches &switches, StateHolder<bool> &holder, const QString &name)
{
    const bool next = !holder.get();
    // The cached setting is written before the holder changes, so code that reacts to the holder
    // and reads the setting finds the new value.
    switches.updateSwitch(name, nullptr, next);
    holder.set(next);
}

} // namespace

// An empty `sender` selects the real server request; passing one redirects every send of this
// object. The constructor reads only the thousands setting, and the page copies wait for `load()`.
SettingsSwitches::SettingsSwitches(UserSession &session, QObject *parent, ConfigSender sender)
    : QObject(parent)
    , thousands(UserApiConfigs::isThousandsEnabled())
    , session_(session)
    , sender_(sender ? std::move(sender) : ConfigSender(sendToServer))
{ }

QString SettingsSwitches::switchName(SettingsSwitch row)
{
    switch (row) {
    case SettingsSwitch::Asset:
        return QStringLiteral("asseton2");
    case SettingsSwitch::GracePeriod:
        return QStringLiteral("graceperiod");
    case SettingsSwitch::AssetRecord:
        return QStringLiteral("assetrecord");
    case SettingsSwitch::MultiCurrency:
        return QStringLiteral("mcurrency");
    case SettingsSwitch::Baoxiao:
        return QStringLiteral("baoxiaoon");
    case SettingsSwitch::Coupon:
        return QStringLiteral("couponon");
    case SettingsSwitch::BillImage:
        return QStringLiteral("billimageon");
    case SettingsSwitch::BillFlag:
        return QStringLiteral("billflag");
    case SettingsSwitch::BillTime:
        return QStringLiteral("billtimeon");
    case SettingsSwitch::Tag:
        return QStringLiteral("tagon");
    case SettingsSwitch::Thousands:
        return QStringLiteral("thousands");
    // These four are stored by their own calls in `toggle` and do not pass through `updateSwitch`,
    // so they have no server name.
    case SettingsSwitch::QuickOpen:
    case SettingsSwitch::ExpandSubList:
    case SettingsSwitch::BudgetEntry:
    case SettingsSwitch::WeeklyEntry:
        break;
    }
    return QString();
}

bool SettingsSwitches::needsSignIn(SettingsSwitch row)
{
    switch (row) {
    case SettingsSwitch::Coupon:
    case SettingsSwitch::BillFlag:
    case SettingsSwitch::BillTime:
    case SettingsSwitch::Thousands:
    case SettingsSwitch::QuickOpen:
    case SettingsSwitch::WeeklyEntry:
        return false;
    // A row not listed above needs a signed-in user, so a switch added to the enum is closed to
    // others until it is listed. `BudgetEntry` falls here too, although its settings row is shown
    // to everybody.
    default:
        return true;
    }
}

void SettingsSwitches::load()
{
    billTime_ = UserApiConfigs::isBillTimeOpen();
    billImage_ = UserApiConfigs::isBillImageOpen();
    billFlag_ = UserApiConfigs::isBillFlagOpen();
    // This copy has to stay alive through the next statement, which passes a pointer into it. A
    // null pointer stands for nobody signed in.
    const std::optional<User> user = session_.signedIn() ? session_.user() : std::nullopt;
    coupon_ = UserApiConfigs::isCouponOpen(user ? &*user : nullptr);
    expandSubList_ = UserApiConfigs::isExpandSubList();
    quickOpen_ = KV::getUserBool(kQuickOpenKey, false);
    thousands.set(UserApiConfigs::isThousandsEnabled());
    // Set before the signal, so that a listener already finds the page loaded.
    loaded_ = true;
    changed();
}

// Gives a reference so that `togglePageCopy` can flip the field in place. Any row not listed ends
// at `expandSubList_`; a new page copy without a case of its own would share that field.
bool &SettingsSwitches::pageCopy(SettingsSwitch row)
{
    switch (row) {
    case SettingsSwitch::Coupon:
        return coupon_;
    case SettingsSwitch::BillImage:
        return billImage_;
    case SettingsSwitch::BillFlag:
        return billFlag_;
    case SettingsSwitch::BillTime:
        return billTime_;
    case SettingsSwitch::QuickOpen:
        return quickOpen_;
    default:
        return expandSubList_;
    }
}

bool SettingsSwitches::value(SettingsSwitch row) const
{
    switch (row) {
    case SettingsSwitch::Asset:
        return assetSwitchProvider().get();
    case SettingsSwitch::GracePeriod:
        return gracePeriodSwitchProvider().get();
    case SettingsSwitch::AssetRecord:
        return balanceSheetSwitchProvider().get();
    case SettingsSwitch::MultiCurrency:
        // This provider is asked per user, unlike the plain holders around it.
        return multiCurrencyProvider().get(session_.userId());
    case SettingsSwitch::Baoxiao:
        return baoxiaoSwitchProvider().get();
    case SettingsSwitch::Tag:
        return billTagSwitchProvider().get();
    case SettingsSwitch::Thousands:
        return thousands.get();
    case SettingsSwitch::BudgetEntry:
        return homeBudgetEnableProvider().get();
    case SettingsSwitch::WeeklyEntry:
        // The weekly entry is held as a type, not a bool: every type but the hidden one counts as
        // on.
        return weeklyEntryParamProvider().get().type != WeeklyEntryStatParams::kTypeHidden;
    default:
        // `pageCopy` is not const because it hands out a writable reference; here the field is
        // only read.
        return const_cast<SettingsSwitches *>(this)->pageCopy(row);
    }
}

void SettingsSwitches::togglePageCopy(SettingsSwitch row)
{
    bool &copy = pageCopy(row);
    copy = !copy;
    // The signal comes before the setting is stored, so a listener has to ask `value()` and not
    // the cached configuration, which still holds the old value.
    changed();
    updateSwitch(switchName(row), nullptr, copy);
}

bool SettingsSwitches::toggle(SettingsSwitch row)
{
    // A refused login check returns before anything is changed, stored or signalled.
    if (needsSignIn(row) && !session_.checkLogin(S::current().login_check_not()))
        return false;
    switch (row) {
    case SettingsSwitch::Asset:
        toggleHolder(*this, assetSwitchProvider(), switchName(row));
        break;
    case SettingsSwitch::GracePeriod:
        toggleHolder(*this, gracePeriodSwitchProvider(), switchName(row));
        break;
    case SettingsSwitch::AssetRecord:
        toggleHolder(*this, balanceSheetSwitchProvider(), switchName(row));
        break;
    case SettingsSwitch::Baoxiao:
        toggleHolder(*this, baoxiaoSwitchProvider(), switchName(row));
        break;
    case SettingsSwitch::Tag:
        toggleHolder(*this, billTagSwitchProvider(), switchName(row));
        break;
    case SettingsSwitch::MultiCurrency: {
        const QString userId = session_.userId();
        const bool next = !multiCurrencyProvider().get(userId);
        multiCurrencyProvider().set(userId, next);
        updateSwitch(switchName(row), nullptr, next);
        // Sent last, when both the provider and the cached setting hold the new value for whoever
        // refreshes on it.
        EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
        break;
    }
    case SettingsSwitch::Coupon:
    case SettingsSwitch::BillImage:
    case SettingsSwitch::BillFlag:
    case SettingsSwitch::BillTime:
        togglePageCopy(row);
        // Returns here because `togglePageCopy` has already signalled; leaving through `break`
        // would signal a second time.
        return true;
    case SettingsSwitch::Thousands: {
        const bool next = !thousands.get();
        thousands.set(next);
        // The cached switch changes first (as for several currencies), so the lists that rebuild
        // on the event already write amounts in the new form.
        updateSwitch(switchName(row), nullptr, next);
        EventBus::eventBus().sendEvent(kEventBillMainRefreshUi);
        break;
    }
    case SettingsSwitch::QuickOpen:
        quickOpen_ = !quickOpen_;
        KV::saveUserBool(kQuickOpenKey, quickOpen_);
        break;
    case SettingsSwitch::ExpandSubList:
        expandSubList_ = !expandSubList_;
        UserApiConfigs::updateExpandSubList(expandSubList_);
        break;
    case SettingsSwitch::BudgetEntry: {
        const bool next = !homeBudgetEnableProvider().get();
        // The choice is stored for the current book, as is the weekly entry below, and neither is
        // sent through `updateSwitch`.
        switchBudgetEntryOf(session_.currentBookId(), next, false);
        homeBudgetEnableProvider().set(next);
        break;
    }
    case SettingsSwitch::WeeklyEntry: {
        const int type = weeklyEntryParamProvider().get().type;
        // Turning the entry on gives the default type. A different type that was in use before it
        // was hidden is not remembered, so off and on again ends at the default.
        const int next = type == WeeklyEntryStatParams::kTypeHidden
            ? WeeklyEntryStatParams::kTypeDefault
            : WeeklyEntryStatParams::kTypeHidden;
        weeklyEntryParamProvider().refreshType(next);
        WeeklyEntryHelper::setWeeklyEntry(session_.currentBookId(), next);
        break;
    }
    }
    changed();
    return true;
}

bool SettingsSwitches::moneyColorFlag()
{
    return UserApiConfigs::getMoneyColorFlag();
}

bool SettingsSwitches::chooseMoneyColor(bool redSpend)
{
    if (redSpend && UserApiConfigs::getMoneyColorFlag())
        return false;
    // The event is passed as a callback so that it goes out after the cached setting has changed
    // and before the value is sent to the server.
    updateSwitch(QStringLiteral("moneycolor"), MoneyColorEvents::sendSwitched, redSpend);
    changed();
    return true;
}

void SettingsSwitches::updateSwitch(const QString &name, SwitchEvent sendEvent, bool value)
{
    // Switches are stored and sent as 1 or 0: turning tags on writes 1 under "tagon" and sends
    // {"tagon": 1}.
    const qint64 n = value ? 1 : 0;
    UserApiConfigs::updateUserSwitch(name, n);
    if (sendEvent)
        sendEvent(value);
    // With nobody signed in the change stays local, and nothing is queued here for a later
    // sign-in.
    if (session_.signedIn()) {
        Json configs = Json::object();
        configs[name.toStdString()] = n;
        sender_(session_.userId(), configs);
    }
}

void SettingsSwitches::setTheme(const std::optional<QString> &id)
{
    ThemeHelper::setTheme(id);
    // The holder has no state for "not set", so a missing id becomes an empty string;
    // `themeChoice` reads whatever is neither the dark nor the light id as `System`.
    themeProvider().set(id.value_or(QString()));
}

SettingsSwitches::ThemeChoice SettingsSwitches::themeChoice()
{
    const QString id = themeProvider().get();
    if (id == ThemeHelper::kDark)
        return ThemeChoice::Dark;
    if (id == ThemeHelper::kLight)
        return ThemeChoice::Light;
    return ThemeChoice::System;
}

QString SettingsSwitches::themeName()
{
    const S &s = S::current();
    switch (themeChoice()) {
    case ThemeChoice::Dark:
        return s.theme_id_dark();
    case ThemeChoice::Light:
        return s.theme_id_white();
    case ThemeChoice::System:
        break;
    }
    return s.theme_id_auto();
}

void SettingsSwitches::setLanguage(const QString &code)
{
    // `QLocale` does not fail on a code it cannot read but gives the C locale, so the caller has
    // to pass a valid code.
    AppLanguage::choose(QLocale(code));
}

QString SettingsSwitches::languageCode()
{
    return DisplayLanguage::codeOf(languageProvider().get());
}

QString SettingsSwitches::spokenLabel(const QString &title, bool on)
{
    const S &s = S::current();
    // `on` is the present state, not the one a tap would lead to. The title, the state and the
    // hint are joined by single spaces.
    return title + u' ' + (on ? s.a11y_switch_on() : s.a11y_switch_off()) + u' '
        + s.a11_double_click_to_toggle();
}
