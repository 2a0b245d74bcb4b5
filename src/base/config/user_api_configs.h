#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

class User;

// The signed-in user's switches: per-user settings "confu_" + switch name, which the server
// keeps in the user's configuration (sent at login and with the client configuration) and the
// settings pages change. Boolean switches are stored as the integers 1 and 0 whichever way
// they arrive.
//
// "mcurrency", "moneycolor", "thousands" and "basecur" are read on every row of a list, so their
// values are cached from the first read until a save of the same switch or a sign-out
// (`resetCaches`). Saving "basecur" or "mcurrency" renews the common currency sign.
class UserApiConfigs
{
public:
    static QString getRealKey(const QString &name) { return QStringLiteral("confu_") + name; }

    static QString getString(const QString &name, const QString &def);
    // A switch left by earlier versions under its bare system name (without "confu_") is
    // device-wide and nobody's in particular: a signed-in user never reads it; while nobody is
    // signed in it moves to the signed-out switch on its first read (a value already there wins).
    // A value of another kind than an integer reads as `def`.
    static bool getBool(const QString &name, bool def = false);
    // The older numeric week start ("confu_week": 6 or 7), none when absent.
    static std::optional<qint64> getInt();

    static bool isAssetOpen() { return getBool(QStringLiteral("asseton2"), true); }
    static bool isAssetRecordOpened() { return getBool(QStringLiteral("assetrecord")); }
    static bool isBillFlagOpen() { return getBool(QStringLiteral("billflag"), true); }
    static bool isBillImageOpen() { return getBool(QStringLiteral("billimageon"), true); }
    static bool isBillTimeOpen() { return getBool(QStringLiteral("billtimeon")); }
    static bool isBaoXiaoOpen() { return getBool(QStringLiteral("baoxiaoon")); }
    static bool isTagEnabled() { return getBool(QStringLiteral("tagon")); }
    // Default on for nobody signed in (`signedInUser` null) and for users registered before
    // 2022-06-14 (time 1655136000); a user without a registration time counts as registered
    // before it.
    static bool isCouponOpen(const User *signedInUser);
    static bool isExpandSubList() { return getBool(QStringLiteral("expandsublist"), true); }
    static bool isGracePeriodEnabled() { return getBool(QStringLiteral("graceperiod"), true); }
    static bool isMultiCurrencyOpen();
    // true: expense amounts red and income green; false: the reverse.
    static bool getMoneyColorFlag();
    static bool isThousandsEnabled();
    // ISO 4217 code, "CNY" by default.
    static QString getBaseCurrency();
    // 1 Monday, 6 Saturday, 7 Sunday.
    static int getWeekStart();

    // Stores the switches of a map from the server (login answer or client configuration);
    // null, empty or not a map: nothing. One file write for the whole map.
    static void saveConfigs(const Json &configs);
    // One switch changed on the settings pages (1 or 0).
    static void updateUserSwitch(const QString &name, qint64 value);
    // Stores "basecur"; the signed-in user's `baseCurrencyProvider` holder follows at once (as it
    // does whenever "basecur" is stored or the cached switches are dropped).
    static void updateBaseCurrency(const QString &code);
    static void updateExpandSubList(bool value);

    // Stores one switch: null removes it, a map is stored as its JSON text, an integer, a text
    // or a boolean (as 1 or 0) as such; any other kind is not stored (false).
    static bool save(const QString &name, const Json &value);

    // Forgets the cached switches and renews the common currency sign from what the store holds
    // now (sign-in, sign-out, a newly opened settings store).
    static void resetCaches();

    // Makes money texts and currency signs (MoneySettings) read these switches; start-up calls
    // it once the settings store is open. `uninstallMoneySettings` restores the defaults.
    static void installMoneySettings();
    static void uninstallMoneySettings();

private:
    static bool store(const QString &name, const Json &value);
};
