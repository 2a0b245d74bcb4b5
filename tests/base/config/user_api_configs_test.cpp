/*
 * Checks the settings kept in KV for the signed-in user, for the device and for one run. User
 * switches live under "confu_" keys, which carry the user's id in front once somebody is signed in
 * ("u1_confu_tagon") and stand bare when nobody is; server values for the device live under
 * "apiconfa_" keys. Because the scope follows AccountManager, signIn() has to come before the
 * writes meant for that user. Several getters keep what they read, so the tests also check when a
 * kept value is renewed and when it is not.
 */
#include "base/account/account_manager.h"
#include "base/config/api_configs.h"
#include "base/config/configs.h"
#include "base/config/local_configs.h"
#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"
#include "base/utils/money/currency_signs.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// Makes `id` the current user, and with it the scope of the user keys. The time matters only to
// the coupon default; left out, it stays unset.
void signIn(const QString &id, std::optional<qint64> time = std::nullopt)
{
    User user;
    user.id = id;
    user.time = time;
    AccountManager::accountManager().onPreLogin(user, QStringLiteral("t"));
}

} // namespace

// A device-wide switch of earlier versions says nothing of whose choice it was: no signed-in user
// takes it (A and B alike keep their own values or the defaults), and it becomes the switch of
// nobody signed in, which is device-wide as it was.
TEST(UserApiConfigs, BareSwitchOfEarlierVersionsIsTakenBySignedOutUseOnly)
{
    TempSettings settings;
    KV::saveSysInt(QStringLiteral("tagon"), 1);
    for (const char *user : { "u1", "u2" }) {
        SCOPED_TRACE(user);
        signIn(QString::fromLatin1(user));
        EXPECT_FALSE(UserApiConfigs::isTagEnabled());
        // Reading the switch must not copy the device-wide value into the user's own key either.
        EXPECT_FALSE(KV::containsKey(QString::fromLatin1(user) + QStringLiteral("_confu_tagon")));
        EXPECT_TRUE(KV::containsKey(QStringLiteral("tagon")));
        AccountManager::accountManager().onLogout();
    }
    // The first signed-out read moves the value: the bare "tagon" goes away and "confu_tagon",
    // without a user id, holds the 1.
    EXPECT_TRUE(UserApiConfigs::isTagEnabled());
    EXPECT_FALSE(KV::containsKey(QStringLiteral("tagon")));
    EXPECT_EQ(KV::getInt(QStringLiteral("confu_tagon")), 1);
    settings.reopen();
    EXPECT_TRUE(UserApiConfigs::isTagEnabled()) << "kept for the next run";
    signIn(QStringLiteral("u1"));
    // The moved value belongs to the signed-out scope, so u1 still reads the default.
    EXPECT_FALSE(UserApiConfigs::isTagEnabled());
    AccountManager::accountManager().onLogout();

    // A signed-out value already there is newer than the device-wide one: it wins.
    KV::saveSysInt(QStringLiteral("billtimeon"), 1);
    KV::saveUserInt(QStringLiteral("confu_billtimeon"), 0);
    EXPECT_FALSE(UserApiConfigs::isBillTimeOpen());
    // The device-wide value is dropped even though it lost, so it cannot come up again later.
    EXPECT_FALSE(KV::containsKey(QStringLiteral("billtimeon")));

    // A bare key of another kind is not ours: left alone, and the switch reads its default.
    KV::saveSysString(QStringLiteral("graceperiod"), QStringLiteral("x"));
    EXPECT_TRUE(UserApiConfigs::isGracePeriodEnabled());
    EXPECT_TRUE(KV::containsKey(QStringLiteral("graceperiod")));
}

// One push carries each kind of JSON value, and the stored form is checked key by key. Integers
// and texts keep their kind, true and false become 1 and 0, and an object becomes compact JSON
// text. A fraction or a list is not stored.
TEST(UserApiConfigs, ServerSwitchesAreStoredByKindWithBooleansAsIntegers)
{
    TempSettings settings;
    signIn(QStringLiteral("u1"));
    KV::saveSysInt(QStringLiteral("baoxiaoon"), 0);
    // Gives the null in the push below something to delete; without it the check that the key is
    // absent would prove nothing.
    KV::saveUserInt(QStringLiteral("confu_gone"), 1);
    UserApiConfigs::saveConfigs(Json::parse(R"({
        "tagon": 1, "baoxiaoon": true, "billimageon": false, "weekstart": "sun",
        "layout": {"a": 1}, "ratio": 1.5, "list": [1], "gone": null})"));
    EXPECT_EQ(KV::getInt(QStringLiteral("u1_confu_tagon")), 1);
    EXPECT_EQ(KV::getInt(QStringLiteral("u1_confu_baoxiaoon")), 1);
    EXPECT_EQ(KV::getInt(QStringLiteral("u1_confu_billimageon")), 0);
    EXPECT_FALSE(KV::containsKey(QStringLiteral("baoxiaoon"))) << "a boolean drops the bare key";
    EXPECT_EQ(KV::getString(QStringLiteral("u1_confu_weekstart")), QStringLiteral("sun"));
    EXPECT_EQ(KV::getString(QStringLiteral("u1_confu_layout")), QStringLiteral(R"({"a":1})"));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u1_confu_ratio")));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u1_confu_list")));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u1_confu_gone")));
    EXPECT_TRUE(UserApiConfigs::isTagEnabled());
    EXPECT_TRUE(UserApiConfigs::isBaoXiaoOpen());
    EXPECT_FALSE(UserApiConfigs::isBillImageOpen());
    // save() reports a kind it does not store by returning false.
    EXPECT_FALSE(UserApiConfigs::save(QStringLiteral("ratio"), Json(1.5)));

    // A switch of the wrong kind from the server reads as its default instead of failing.
    UserApiConfigs::saveConfigs(Json::parse(R"({"billflag": "1"})"));
    EXPECT_TRUE(UserApiConfigs::isBillFlagOpen());
    // Nothing is compared here: a null and an empty configuration only have to be accepted without
    // an exception.
    UserApiConfigs::saveConfigs(Json());
    UserApiConfigs::saveConfigs(Json::object());
}

// The result is 1 for Monday, 6 for Saturday or 7 for Sunday. A numeric "week" wins over
// "weekstart" whenever it is present: 6 with "sun" gives 6, and 2 with "sun" gives 1 rather than
// falling through to Sunday. Unknown texts, and a number under "weekstart", give 1.
TEST(UserApiConfigs, WeekStart)
{
    TempSettings settings;
    const struct
    {
        Json week;
        Json weekstart;
        int expected;
    } cases[] = {
        { Json(), Json(), 1 },
        { Json(), "sun", 7 },
        { Json(), "sat", 6 },
        { Json(), "mon", 1 },
        { Json(), "tue", 1 },
        { Json(), 3, 1 },
        { 6, "sun", 6 },
        { 7, Json(), 7 },
        { 2, "sun", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.week.dump() + " " + c.weekstart.dump());
        // Nobody is signed in, so the user scope has no prefix and the plain setters below reach
        // the same keys.
        KV::removeUser(QStringLiteral("confu_week"));
        KV::removeUser(QStringLiteral("confu_weekstart"));
        if (!c.weekstart.is_null())
            KV::setString(QStringLiteral("confu_weekstart"),
                c.weekstart.is_string() ? QString::fromStdString(c.weekstart.get<std::string>())
                                        : QStringLiteral("3"));
        // For a numeric row the integer is written after the text "3" under the same key, so the
        // getter meets a number where it expects a text.
        if (c.weekstart.is_number())
            KV::setInt(QStringLiteral("confu_weekstart"), 3);
        if (!c.week.is_null())
            KV::setInt(QStringLiteral("confu_week"), c.week.get<qint64>());
        EXPECT_EQ(UserApiConfigs::getWeekStart(), c.expected);
    }
    // Saving "weekstart" retires the older numeric form.
    KV::setInt(QStringLiteral("confu_week"), 6);
    // The stored 6 would win over "sun" if it stayed, so the 7 below shows that save() took it
    // away.
    UserApiConfigs::save(QStringLiteral("weekstart"), "sun");
    EXPECT_EQ(UserApiConfigs::getWeekStart(), 7);
}

// Kept switches have to change on a save and on a change of user, but not on a write straight to
// KV. The direct writes below make the cache and the store disagree, so each result tells which of
// the two was read.
TEST(UserApiConfigs, CachedSwitchesFollowSavesAndTheSignedInUser)
{
    TempSettings settings;
    signIn(QStringLiteral("u1"));
    // Read before the save on purpose: the getter now holds true, so the false below shows that
    // saveConfigs() renews a value already kept.
    EXPECT_TRUE(UserApiConfigs::getMoneyColorFlag()) << "on by default";
    UserApiConfigs::saveConfigs(Json::parse(R"({"moneycolor": 0, "thousands": 1})"));
    // Under the cache, the store changes: the cache answers without reading it.
    KV::saveUserInt(QStringLiteral("confu_moneycolor"), 1);
    EXPECT_FALSE(UserApiConfigs::getMoneyColorFlag());
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());

    UserApiConfigs::updateBaseCurrency(QStringLiteral("USD"));
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(KV::getUserString(QStringLiteral("confu_basecur")), QStringLiteral("USD"));
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    EXPECT_TRUE(UserApiConfigs::isMultiCurrencyOpen());

    // Signed out: the signed-out application's own values (here the defaults).
    AccountManager::accountManager().onLogout();
    EXPECT_TRUE(UserApiConfigs::getMoneyColorFlag());
    EXPECT_FALSE(UserApiConfigs::isThousandsEnabled());
    EXPECT_FALSE(UserApiConfigs::isMultiCurrencyOpen());
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("CNY"));

    // Another user signing in never sees the values cached from u1, nor u1 those of another.
    KV::saveUserInt(QStringLiteral("confu_thousands"), 1); // the signed-out scope
    // The false read just after the logout is still held, so the 1 written to the store is not
    // seen.
    EXPECT_FALSE(UserApiConfigs::isThousandsEnabled()) << "cached";
    signIn(QStringLiteral("u2"));
    EXPECT_FALSE(UserApiConfigs::isThousandsEnabled());
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("CNY"));
    signIn(QStringLiteral("u1"));
    // Signing in again reads u1's own keys, so the thousands switch saved at the start is back.
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());
    EXPECT_TRUE(UserApiConfigs::getMoneyColorFlag()) << "u1's stored value, changed to 1 above";
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("USD"));
}

// A currency sign appears only while several currencies are on. With "mcurrency" at 1 the common
// sign follows the base currency, "$" and then "J¥"; at 0 it is empty whatever the base currency.
TEST(UserApiConfigs, MoneyTextsAndCurrencySignsFollowTheSwitches)
{
    TempSettings settings;
    signIn(QStringLiteral("u1"));
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), QString()) << "one currency: no sign";
    UserApiConfigs::saveConfigs(Json::parse(R"({"mcurrency": 1, "basecur": "USD"})"));
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), QStringLiteral("$"));
    UserApiConfigs::updateBaseCurrency(QStringLiteral("JPY"));
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), QStringLiteral("J¥"));
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 0);
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), QString());
    // Asking for one currency by its code obeys the switch as well.
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("USD")), QString());
}

// Without a stored switch the registration time decides: 1655135999 still has coupons on,
// 1655136000 is the first value that has them off. No user, or a user without a time, counts as
// on.
TEST(UserApiConfigs, CouponDefaultDependsOnTheRegistrationTime)
{
    TempSettings settings;
    // Looks the user up afresh on each call, since each signIn() below changes who it is; gives
    // null when nobody is signed in.
    const auto signedInUser = [] {
        const AccountManager &account = AccountManager::accountManager();
        return account.isLogin() ? &*account.user() : nullptr;
    };
    EXPECT_TRUE(UserApiConfigs::isCouponOpen(signedInUser())) << "nobody signed in";
    signIn(QStringLiteral("old"), 1655135999);
    EXPECT_TRUE(UserApiConfigs::isCouponOpen(signedInUser()));
    signIn(QStringLiteral("new"), 1655136000);
    EXPECT_FALSE(UserApiConfigs::isCouponOpen(signedInUser()));
    UserApiConfigs::updateUserSwitch(QStringLiteral("couponon"), 1);
    EXPECT_TRUE(UserApiConfigs::isCouponOpen(signedInUser())) << "a stored switch wins";
    // The switch stored for "new" belongs to that user alone, so this result comes from the
    // missing time.
    signIn(QStringLiteral("unknown"), std::nullopt);
    EXPECT_TRUE(UserApiConfigs::isCouponOpen(signedInUser()));
}

// These values belong to the device, not to a user, so no test user is signed in. Each getter has
// a built-in answer until the server sends a value.
TEST(ApiConfigs, DeviceValuesAndTheirDefaults)
{
    TempSettings settings;
    EXPECT_TRUE(ApiConfigs::getBool()) << "crash reports on until the server says no";
    ApiConfigs::updateCrashKit(false);
    EXPECT_FALSE(ApiConfigs::getBool());
    // Like the user switches, a boolean is stored as an integer.
    EXPECT_EQ(KV::getSysInt(QStringLiteral("apiconfa_crashkit_enable")), 0);

    EXPECT_TRUE(ApiConfigs::getCoverImageHost().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(ApiConfigs::getAppBeiAn().has_value());
    // The built-in addresses must be complete https ones, usable before the first configuration
    // arrives.
    for (const QString &url : { ApiConfigs::getShareBookGuideUrl(),
             ApiConfigs::getRepeatTaskGuideUrl(), ApiConfigs::getInstallmentGuideUrl(),
             ApiConfigs::getCoverImageHost(), ApiConfigs::getXHSEntry() }) {
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
        EXPECT_TRUE(url.contains(QStringLiteral(".example/"))) << url.toStdString();
    }

    ApiConfigs::saveConfigs(Json::parse(R"({"version": 12, "app_beian": "ICP 1",
        "sharebook_url": "https://guide.example/share", "extra": {"k": [1]}, "ratio": 0.5})"));
    EXPECT_EQ(ApiConfigs::getAppBeiAn(), QStringLiteral("ICP 1"));
    EXPECT_EQ(ApiConfigs::getShareBookGuideUrl(), QStringLiteral("https://guide.example/share"));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("apiconfa_version")), 12);
    EXPECT_EQ(KV::getSysString(QStringLiteral("apiconfa_extra")), QStringLiteral(R"({"k":[1]})"));
    EXPECT_FALSE(ApiConfigs::save(QStringLiteral("ratio"), Json(0.5)));
    // A null removes the key and counts as handled, so save() returns true here, while the
    // fraction above returned false.
    EXPECT_TRUE(ApiConfigs::save(QStringLiteral("app_beian"), Json()));
    EXPECT_FALSE(ApiConfigs::getAppBeiAn().has_value());
}

TEST(Configs, ADeviceIdThatIsNotATextIsReplacedByANewOne)
{
    TempSettings settings;
    // An integer sits where a text belongs; the new id has to replace it in the store, or each run
    // would make another.
    KV::setInt(QStringLiteral("local_device_id"), 5);
    const QString id = Configs::getDeviceID();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(KV::getSysString(QStringLiteral("local_device_id")), id);
}

TEST(Configs, DeviceIdIsMadeOnceAndKeptAcrossRuns)
{
    TempSettings settings;
    // Asking for the cached id does not create one; the first getDeviceID() does, and later calls
    // return the same text.
    EXPECT_FALSE(Configs::cachedDeviceId().has_value());
    const QString id = Configs::getDeviceID();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(Configs::getDeviceID(), id);
    EXPECT_EQ(Configs::cachedDeviceId(), id);
    settings.reopen();
    // This id comes from the reopened settings, which shows that the first call wrote it down.
    EXPECT_EQ(Configs::getDeviceID(), id);

    Configs::init();
    const QDateTime start = Configs::startTime();
    EXPECT_TRUE(start.isValid());
    // A second init() must leave the start time of the first alone.
    Configs::init();
    EXPECT_EQ(Configs::startTime(), start);
}

// The first read of a value fixes it for the run, a default included. The style stays 2 after 1 is
// stored, and the vibration switch stays off because it was read before its key existed.
TEST(LocalConfigs, ReadOnceForTheRun)
{
    TempSettings settings;
    KV::saveUserInt(QStringLiteral("BillCategoryIconStyle"), 2);
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 2);
    EXPECT_FALSE(LocalConfigs::isVibrateOn());
    KV::saveUserInt(QStringLiteral("BillCategoryIconStyle"), 1);
    KV::saveUserBool(QStringLiteral("isVibrateOpen"), true);
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 2);
    EXPECT_FALSE(LocalConfigs::isVibrateOn());
}

// The kept values belong to the user they were read for: another user, and the signed-out use,
// read their own keys, and coming back reads the first user's again.
TEST(LocalConfigs, FollowTheUserScope)
{
    TempSettings settings;
    signIn(QStringLiteral("u1"));
    KV::saveUserInt(QStringLiteral("BillCategoryIconStyle"), 2);
    KV::saveUserBool(QStringLiteral("isVibrateOpen"), true);
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 2);
    EXPECT_TRUE(LocalConfigs::isVibrateOn());

    signIn(QStringLiteral("u2"));
    // u2 has nothing stored, so 0 is the default and not a leftover of u1's 2.
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 0);
    EXPECT_FALSE(LocalConfigs::isVibrateOn());

    AccountManager::accountManager().onLogout();
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 0);

    signIn(QStringLiteral("u1"));
    // The kept values were replaced by those of the other scopes, so this 2 is read from u1's key
    // again.
    EXPECT_EQ(LocalConfigs::getBillCategoryIconStyle(), 2);
    EXPECT_TRUE(LocalConfigs::isVibrateOn());
    AccountManager::accountManager().onLogout();
}
