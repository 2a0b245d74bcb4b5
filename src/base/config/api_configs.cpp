/*
 * Turns the members of a JSON map into typed system settings and reads them back with built-in
 * fallbacks. `saveConfigs` passes each member to `save`, which picks the stored type from the JSON
 * kind; the getters read through `getString` or `getBool`. Both directions build the key with
 * `getRealKey`, so a getter finds a value only under the exact name it was saved with. No value is
 * cached here: each getter asks the settings store again.
 */
#include "base/config/api_configs.h"

#include "base/config/image_host_config.h"
#include "base/kv/kv.h"

#include <QDebug>

namespace {

const QString kDefaultShareBookUrl = QStringLiteral("https://www.nelvox.example/guide/sharebook");
// The built-in guides of the installment and repeat task lists are pages of the documentation
// host (`GotoHandler::kDocsHost`, which this layer cannot include).
const QString kDefaultRepeatTaskUrl = QStringLiteral("https://docs.nelvox.example/repeattask.html");
const QString kDefaultInstallmentUrl
    = QStringLiteral("https://docs.nelvox.example/installment.html");
const QString kDefaultProfileLink = QStringLiteral("https://social.nelvox.example/nelvox");

QString textOr(const QString &name, const QString &def)
{
    return ApiConfigs::getString(name, def).value_or(def);
}

} // namespace

std::optional<QString> ApiConfigs::getString(const QString &name, const std::optional<QString> &def)
{
    try {
        const std::optional<QString> stored = KV::getSysString(getRealKey(name));
        // A stored text wins even when it is empty; `def` stands in only for an absent one.
        return stored ? stored : def;
    } catch (const KvTypeError &e) {
        qWarning() << "=====device configuration is not a text:" << name << e.what();
        return def;
    }
}

bool ApiConfigs::getBool()
{
    try {
        return KV::getBool(getRealKey(QStringLiteral("crashkit_enable")), true);
    } catch (const KvTypeError &) {
        return true;
    }
}

bool ApiConfigs::save(const QString &name, const Json &value)
{
    const QString key = getRealKey(name);
    if (value.is_null())
        return KV::remove(key);
    if (value.is_object())
        return KV::saveSysString(key, QString::fromStdString(value.dump()));
    // The JSON library counts an unsigned number as an integer too, so this test must come before
    // the signed one. 9223372036854775808, one above the signed maximum, is refused here;
    // converted to qint64 it would turn negative.
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(INT64_MAX))
            return false;
        return KV::setInt(key, qint64(value.get<quint64>()));
    }
    if (value.is_number_integer())
        return KV::setInt(key, value.get<qint64>());
    if (value.is_string())
        return KV::saveSysString(key, QString::fromStdString(value.get<std::string>()));
    if (value.is_boolean())
        return KV::setBool(key, value.get<bool>());
    return false;
}

void ApiConfigs::saveConfigs(const Json &configs)
{
    if (!configs.is_object() || configs.empty())
        return;
    // Lives until the function returns, so every save of the loop falls inside it. A member that
    // `save` refuses does not stop the ones after it.
    KV::Batch batch;
    for (const auto &[name, value] : configs.items())
        save(QString::fromStdString(name), value);
}

void ApiConfigs::updateCrashKit(bool enable)
{
    save(QStringLiteral("crashkit_enable"), Json(enable));
}

QString ApiConfigs::getShareBookGuideUrl()
{
    return textOr(QStringLiteral("sharebook_url"), kDefaultShareBookUrl);
}

QString ApiConfigs::getRepeatTaskGuideUrl()
{
    return textOr(QStringLiteral("repeattask_url"), kDefaultRepeatTaskUrl);
}

QString ApiConfigs::getInstallmentGuideUrl()
{
    // The setting name has one "l", unlike the method; changing it would miss the values already
    // stored.
    return textOr(QStringLiteral("instalment_url"), kDefaultInstallmentUrl);
}

QString ApiConfigs::getCoverImageHost()
{
    return textOr(QStringLiteral("pub_image_host"), ImageHostConfig::imageHost());
}

std::optional<QString> ApiConfigs::getAppBeiAn()
{
    return getString(QStringLiteral("app_beian"));
}

QString ApiConfigs::getXHSEntry()
{
    return textOr(QStringLiteral("xhs_profile"), kDefaultProfileLink);
}
