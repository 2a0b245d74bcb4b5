/*
 * Carries a WeChat authorisation through the browser and back. startAuth() puts a fresh state into
 * the address of the QR page, and onWebAuthCallback() compares the returned state with it to tell
 * this answer from an older one. The callbacks given to init() receive the result until dispose()
 * drops them.
 */
#include "base/user_info/wechat_auth_helper.h"

#include "base/utils/app_config.h"
#include "base/utils/url_opener.h"

#include <QDebug>
#include <QUuid>

void WeChatAuthHelper::init(SuccessCallback onSuccess, ErrorCallback onError)
{
    onSuccess_ = std::move(onSuccess);
    onError_ = std::move(onError);
    installed_ = false;
}

QUrl WeChatAuthHelper::qrConnectUrl(const QString &state)
{
    const AppConfig &config = AppConfig::current();
    const auto encode
        = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Encoding keeps a "&" or "/" inside a value from being read as part of the address: ":"
    // becomes "%3A". StrictMode below takes the text as already encoded.
    const QString query = QStringLiteral("appid=") + encode(config.weChatAppId)
        + QStringLiteral("&redirect_uri=") + encode(config.weChatRelayPage)
        + QStringLiteral("&response_type=code&scope=snsapi_login&state=") + encode(state);
    QUrl url(config.weChatWebHost);
    url.setPath(QStringLiteral("/connect/qrconnect"));
    url.setQuery(query, QUrl::StrictMode);
    url.setFragment(QStringLiteral("wechat_redirect"));
    return url;
}

void WeChatAuthHelper::startAuth()
{
    pendingState_ = QUuid::createUuid().toString(QUuid::Id128);
    // Without a browser the user is shown the address to open elsewhere.
    if (!UrlOpener::openOrTell(qrConnectUrl(pendingState_)))
        qWarning() << "=====WeChat: the browser could not be opened";
}

void WeChatAuthHelper::onWebAuthCallback(const QString &code, const QString &state)
{
    // The test of the pending state for emptiness matters before the first startAuth(): an answer
    // without a state would otherwise match.
    if (!code.isEmpty() && !pendingState_.isEmpty() && state == pendingState_) {
        if (onSuccess_)
            onSuccess_(code, true);
        return;
    }
    qDebug() << "=====WeChat: an answer without a code or of another authorisation was dropped";
    if (onError_)
        onError_();
}

void WeChatAuthHelper::dispose()
{
    // An answer may still arrive after this; it then calls nothing.
    onSuccess_ = {};
    onError_ = {};
}
