/*
 * Fills one AppConfig with this build's values and hands it out read-only. AppConfig::current()
 * builds it on the first call and returns the same object from then on, so callers may keep the
 * reference for the run. Fields that makeConfig() does not assign, such as crashServiceUrl, keep
 * the defaults of the struct.
 */
#include "base/utils/app_config.h"

#ifndef NELVOX_VERSION_NAME
// Used only when the build defines no version. A definition must bring its own quotes, since
// QStringLiteral needs a string literal.
#define NELVOX_VERSION_NAME "4.1.9"
#endif

namespace {

AppConfig makeConfig()
{
    AppConfig config;
    config.versionName = QStringLiteral(NELVOX_VERSION_NAME);
    config.buildNumber = 1326;
    config.platformCode = QStringLiteral("7");
    config.osType = QStringLiteral("windows");
    config.applicationId = QStringLiteral("com.tovarin.nelvox.desktop");
    config.channel = QStringLiteral("nxdesk");

    config.requestIdAddend = 47261853;
    config.requestIdSalt = QStringLiteral("q7Rv2LwpX9kTe4Hb1sNz");
    config.requestTokenSalt = QStringLiteral("Jm5cY8d");
    config.requestIdHashSalt = QStringLiteral("fW3nUa6GhKo0Pt");

    config.webUidPrefix = QStringLiteral("nxuq");
    config.webUidSuffix = QStringLiteral("zv");
    config.webSignWord = QStringLiteral("lvox");
    config.webSignNumber = QStringLiteral("2718");

    config.ownWebDomains
        = { QStringLiteral("nelvox.example"), QStringLiteral("nelvoxapp.example") };

    config.weChatAppId = QStringLiteral("wx5e8a1c0d7b3f9246");
    // Scheme and host only: WeChatAuthHelper::qrConnectUrl() sets path, query and fragment.
    config.weChatWebHost = QStringLiteral("https://open.weixin.example");
    config.weChatRelayPage = QStringLiteral("https://www.nelvox.example/auth/wechat-relay");

    // Goes into VerifyCodeState::checkDigest(); it must equal the service's salt, or right codes
    // are refused.
    config.verifyCodeSalt = QStringLiteral("k4z");
    config.supportWeChat = QStringLiteral("nelvox_support");
    config.bannedAccountInfoUrl = QStringLiteral("https://www.nelvox.example/help/account-banned");
    // The trailing slash is needed, as the object key is appended directly.
    config.avatarImageHost = QStringLiteral("https://avatar.nelvox.example/");
    config.avatarStyleSuffix = QStringLiteral("!nelvoxwebp");
    config.avatarAuthorName = QStringLiteral("Mio Hart");
    config.avatarAuthorUrl = QStringLiteral("https://www.nelvox.example/credits/avatars");

    config.debugUserIds
        = { QStringLiteral("u8k2m4x7q1w9e3"), QStringLiteral("u5t8r2y6p0a4s7d1f9g3h") };
    return config;
}

} // namespace

const AppConfig &AppConfig::current()
{
    // Initialised once even when several threads make the first call together.
    static const AppConfig config = makeConfig();
    return config;
}
