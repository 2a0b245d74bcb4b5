#pragma once

#include "base/utils/json.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UserSession;

// The switch rows of the settings page.
enum class SettingsSwitch {
    Asset, // "asseton2", `assetSwitchProvider`
    GracePeriod, // "graceperiod", `gracePeriodSwitchProvider`
    AssetRecord, // "assetrecord", `balanceSheetSwitchProvider`
    MultiCurrency, // "mcurrency", `multiCurrencyProvider` of the signed-in user
    Baoxiao, // "baoxiaoon", `baoxiaoSwitchProvider`
    Coupon, // "couponon", the page's copy
    BillImage, // "billimageon", the page's copy
    BillFlag, // "billflag", the page's copy
    BillTime, // "billtimeon", the page's copy
    Tag, // "tagon", `billTagSwitchProvider`
    Thousands, // "thousands", the page's own holder
    // Kept on this device only, never sent to the server:
    QuickOpen, // per-user setting "isQuickOpen"
    ExpandSubList, // per-user switch "expandsublist"
    BudgetEntry, // "budget_main_entry_" + current book id, `homeBudgetEnableProvider`
    WeeklyEntry, // "main_week_entry_" + current book id, `weeklyEntryParamProvider`
};

// The switches of the settings page: what each switch row shows and what a tap on it does.
// The page owns one instance (it holds the page's copies of six switches and its own
// thousand-separator holder) and calls it per row:
//
//     SettingsSwitches switches(session_, this);
//     Timers::singleShot(250, this, [&] { switches.load(); redraw(); });  // the delayed load
//     row.checked = switches.value(SettingsSwitch::Tag);
//     row.onTap = [&] { if (switches.toggle(SettingsSwitch::Tag)) redraw(); };
//     amountColorDialog.onChoice = [&](bool redSpend) { switches.chooseMoneyColor(redSpend); };
//     themeDialog.onChoice = [](std::optional<QString> id) { SettingsSwitches::setTheme(id); };
//     languageDialog.onChoice = [](const QString &code) { SettingsSwitches::setLanguage(code); };
//
// Shared holders (assets, grace period, balance sheet, reimbursement, tags, multiple currencies,
// budget and weekly cards) change through `toggle`, so the page and every other view that
// watches them follow at once; `revision` changes after every toggle and choice that changed
// something, for a page that simply redraws.
//
// Every switch synchronised with the server goes through one rule (`updateSwitch`): the value is
// stored as 1 or 0 under the per-user "confu_" key (cache and store in one step), the row's
// event is sent with the value, and when a user is signed in the change goes to the server's user
// configuration without waiting for the answer (a failed request is told by the request layer's
// toast; the local value stays until the next client configuration brings the server's).
class SettingsSwitches : public QObject
{
public:
    // Sends one switch change to the server: the user's id and a one-member map
    // {"name": 1 or 0}. The default is "user/updateconfig", not awaited.
    using ConfigSender = std::function<void(const QString &userId, const Json &configs)>;

    explicit SettingsSwitches(
        UserSession &session, QObject *parent = nullptr, ConfigSender sender = nullptr);

    // The server name of a synchronised switch ("asseton2", ...); "" for the rows kept on the
    // device.
    static QString switchName(SettingsSwitch row);
    // Whether a toggle of the row asks for a signed-in user first.
    static bool needsSignIn(SettingsSwitch row);

    // Reads the page's copies (coupon, images, bill mark, bill time, quick open, expand
    // subcategories) from the store; until then they hold their first values (off, on, on, on,
    // off, on for bill time, images, bill mark, coupon, quick open, expand subcategories). Called
    // again (another user signed in, or nobody, or the user's switches arrived), it reads them and
    // the thousand-separator holder anew for whoever is signed in now.
    void load();
    bool isLoaded() const { return loaded_; }

    // The value the row shows now.
    bool value(SettingsSwitch row) const;

    // The row's toggle (by its switch or a tap on the row). A row that needs sign-in while
    // nobody is signed in asks the user to sign in ("Please log in first") and changes nothing:
    // false. True when the switch changed.
    bool toggle(SettingsSwitch row);

    // The amount colours now in force: true for expenses red and incomes green.
    static bool moneyColorFlag();
    // A choice of the amount-colour dialog: choosing "Red & Green" (true) while it is in force
    // does nothing (false); any other choice stores it through the rule with
    // "money_color_switch", also "Green & Red" while it is already in force.
    bool chooseMoneyColor(bool redSpend);

    // The typed send of a switch's event (`MoneyColorEvents::sendSwitched`), given the new value.
    using SwitchEvent = void (*)(bool value);
    // The switch rule: `value` stored as 1 or 0 under the per-user "confu_" key of `name`;
    // `sendEvent` (when given) sends the row's event with the value; the server told when
    // signed in.
    void updateSwitch(const QString &name, SwitchEvent sendEvent, bool value);

    // The theme choice: id "white", "dblack" or none for following the platform. Stores it (none
    // removes "theme_id") and sets `themeProvider`, which the window applies at once.
    static void setTheme(const std::optional<QString> &id);
    // The theme in force as the theme dialog lists its options: following the platform (no
    // stored id, or one the dialog does not offer), light ("white"), dark ("dblack").
    enum class ThemeChoice { System = 0, Light = 1, Dark = 2 };
    static ThemeChoice themeChoice();
    // The theme row's trailing text: "Dark", "Light" or "System" for `themeProvider`.
    static QString themeName();
    // The language choice, "zh" or "en": stored as "app_language" and applied to every text at
    // once (`languageProvider`).
    static void setLanguage(const QString &code);
    // The display language in force, as the language dialog names it: "zh" or "en" (also when
    // nothing is stored and the language follows the system's).
    static QString languageCode();

    // The one spoken label of a switch row: title, "Opened"/"Closed", "Double Click to Toggle
    // Settings".
    static QString spokenLabel(const QString &title, bool on);

    // The page's own thousand-separator switch, made from the stored value.
    StateHolder<bool> thousands;
    StateHolder<qint64> revision { 0 };

private:
    bool &pageCopy(SettingsSwitch row);
    // Flips the page's copy and runs the rule with it.
    void togglePageCopy(SettingsSwitch row);
    void changed() { revision.set(revision.get() + 1); }

    UserSession &session_;
    ConfigSender sender_;
    bool loaded_ = false;
    bool billTime_ = false;
    bool billImage_ = true;
    bool billFlag_ = true;
    bool coupon_ = true;
    bool quickOpen_ = false;
    bool expandSubList_ = true;
};
