#include "base/config/user_api_configs.h"

#include "base/config/base_currency_provider.h"
#include "base/kv/kv.h"
#include "base/records/user.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_settings.h"

#include <QDebug>

namespace {

const QString kMultiCurrency = QStringLiteral("mcurrency");
const QString kMoneyColor = QStringLiteral("moneycolor");
const QString kThousands = QStringLiteral("thousands");
const QString kBaseCurrency = QStringLiteral("basecur");
const QString kWeekStart = QStringLiteral("weekstart");
const QString kWeek = QStringLiteral("week");
const QString kDefaultBaseCurrency = QStringLiteral("CNY");
constexpr qint64 kCouponCutoff = 1655136000;

struct Caches
{
    qint64 multiCurrency = -1;
    qint64 moneyColor = -1;
    qint64 thousands = -1;
    std::optional<QString> baseCurrency;
};

Caches &caches()
{
    static Caches c;
    return c;
}

// The value a cached boolean switch keeps: the integer sent, 1 or 0 for a boolean, and -1
// ("read the store again") for anything else.
qint64 cacheValue(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned() && value.get<quint64>() <= 1)
        return qint64(value.get<quint64>());
    return -1;
}

class SwitchMoneySettings final : public MoneySettings
{
public:
    bool isThousandsEnabled() const override { return UserApiConfigs::isThousandsEnabled(); }
    bool isMultiCurrencyOpen() const override { return UserApiConfigs::isMultiCurrencyOpen(); }
    QString getBaseCurrency() const override { return UserApiConfigs::getBaseCurrency(); }
};

const SwitchMoneySettings kSwitchMoneySettings;

bool cachedSwitch(qint64 &cache, const QString &name, bool def)
{
    if (cache < 0)
        cache = UserApiConfigs::getBool(name, def) ? 1 : 0;
    return cache == 1;
}

// The signed-in user's base-currency holder, when one is shown, takes the stored code.
void syncBaseCurrencyHolder()
{
    const QString key = baseCurrencyUserKey();
    if (baseCurrencyProvider().isAlive(key))
        baseCurrencyProvider().set(key, UserApiConfigs::getBaseCurrency());
}

// The same for the signed-in user's multiple-currency holder.
void syncMultiCurrencyHolder()
{
    const QString key = baseCurrencyUserKey();
    if (multiCurrencyProvider().isAlive(key))
        multiCurrencyProvider().set(key, UserApiConfigs::isMultiCurrencyOpen());
}

} // namespace

QString UserApiConfigs::getString(const QString &name, const QString &def)
{
    try {
        return KV::getUserString(getRealKey(name), def);
    } catch (const KvTypeError &e) {
        qWarning() << "=====switch is not a text:" << name << e.what();
        return def;
    }
}

bool UserApiConfigs::getBool(const QString &name, bool def)
{
    const QString realKey = getRealKey(name);
    try {
        // An older device-wide switch: nothing tells whose choice it was, so a signed-in user
        // never takes it (his own value, or the default, holds). It moves only to the switches
        // of nobody signed in, which are device-wide as it was (written first, in the same file
        // write as the removal of the old key), unless such a value exists.
        if (!KV::userScope() && KV::containsKey(name)) {
            const bool bare = KV::getInt(name) == 1;
            KV::Batch batch;
            if (!KV::containsKey(realKey)) {
                KV::setBool(realKey, bare);
                KV::remove(name);
                return bare;
            }
            KV::remove(name);
        }
    } catch (const KvTypeError &e) {
        // Not a switch of ours under that name: leave it alone.
        qWarning() << "=====bare switch is not an integer:" << name << e.what();
    }
    try {
        return KV::getUserBool(realKey, def);
    } catch (const KvTypeError &e) {
        qWarning() << "=====switch is not an integer:" << name << e.what();
        return def;
    }
}

std::optional<qint64> UserApiConfigs::getInt()
{
    try {
        return KV::getUserInt(getRealKey(kWeek));
    } catch (const KvTypeError &) {
        return std::nullopt;
    }
}

bool UserApiConfigs::isCouponOpen(const User *signedInUser)
{
    const bool def = !signedInUser || signedInUser->time.value_or(0) < kCouponCutoff;
    return getBool(QStringLiteral("couponon"), def);
}

bool UserApiConfigs::isMultiCurrencyOpen()
{
    return cachedSwitch(caches().multiCurrency, kMultiCurrency, false);
}

bool UserApiConfigs::getMoneyColorFlag()
{
    return cachedSwitch(caches().moneyColor, kMoneyColor, true);
}

bool UserApiConfigs::isThousandsEnabled()
{
    return cachedSwitch(caches().thousands, kThousands, false);
}

QString UserApiConfigs::getBaseCurrency()
{
    std::optional<QString> &cache = caches().baseCurrency;
    if (!cache || cache->isEmpty())
        cache = getString(kBaseCurrency, kDefaultBaseCurrency);
    return *cache;
}

int UserApiConfigs::getWeekStart()
{
    if (const std::optional<qint64> week = getInt()) {
        if (*week == 6 || *week == 7)
            return int(*week);
        return 1;
    }
    const QString start = getString(kWeekStart, QStringLiteral("mon"));
    if (start == QLatin1String("sun"))
        return 7;
    if (start == QLatin1String("sat"))
        return 6;
    return 1;
}

void UserApiConfigs::saveConfigs(const Json &configs)
{
    if (!configs.is_object() || configs.empty())
        return;
    KV::Batch batch;
    for (const auto &[name, value] : configs.items())
        save(QString::fromStdString(name), value);
}

void UserApiConfigs::updateUserSwitch(const QString &name, qint64 value)
{
    save(name, Json(value));
}

void UserApiConfigs::updateBaseCurrency(const QString &code)
{
    if (caches().baseCurrency == code)
        return;
    save(kBaseCurrency, Json(code.toStdString()));
}

void UserApiConfigs::updateExpandSubList(bool value)
{
    save(QStringLiteral("expandsublist"), Json(value));
}

bool UserApiConfigs::save(const QString &name, const Json &value)
{
    const bool stored = store(name, value);
    if (name == kBaseCurrency || name == kMultiCurrency)
        CurrencySigns::resetBaseCurrency();
    // The screen state of the base currency follows the stored switch in the same step.
    if (name == kBaseCurrency)
        syncBaseCurrencyHolder();
    if (name == kMultiCurrency)
        syncMultiCurrencyHolder();
    return stored;
}

bool UserApiConfigs::store(const QString &name, const Json &value)
{
    Caches &c = caches();
    if (name == kMoneyColor) {
        c.moneyColor = cacheValue(value);
    } else if (name == kThousands) {
        c.thousands = cacheValue(value);
    } else if (name == kBaseCurrency) {
        c.baseCurrency = value.is_string()
            ? std::optional<QString>(QString::fromStdString(value.get<std::string>()))
            : std::nullopt;
    } else if (name == kMultiCurrency) {
        c.multiCurrency = cacheValue(value);
    } else if (name == kWeekStart) {
        KV::removeUser(getRealKey(kWeek));
    }

    const QString realKey = getRealKey(name);
    if (value.is_null())
        return KV::removeUser(realKey);
    if (value.is_object())
        return KV::saveUserString(realKey, QString::fromStdString(value.dump()));
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(INT64_MAX))
            return false;
        return KV::saveUserInt(realKey, qint64(value.get<quint64>()));
    }
    if (value.is_number_integer())
        return KV::saveUserInt(realKey, value.get<qint64>());
    if (value.is_string())
        return KV::saveUserString(realKey, QString::fromStdString(value.get<std::string>()));
    if (value.is_boolean()) {
        KV::Batch batch;
        KV::remove(name);
        KV::saveUserBool(realKey, value.get<bool>());
        return batch.commit();
    }
    return false;
}

void UserApiConfigs::resetCaches()
{
    caches() = Caches {};
    // The common currency sign was worked out from the dropped values.
    CurrencySigns::resetBaseCurrency();
    // Another user's (or another store's) switches: the holder of the user now signed in shows
    // what his settings hold.
    syncBaseCurrencyHolder();
    syncMultiCurrencyHolder();
}

void UserApiConfigs::installMoneySettings()
{
    MoneySettings::install(&kSwitchMoneySettings);
}

void UserApiConfigs::uninstallMoneySettings()
{
    if (&MoneySettings::current() == &kSwitchMoneySettings)
        MoneySettings::install(nullptr);
}
