#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Authorisation through WeChat. No WeChat login kit exists on this desktop, so the helper
// reports it as not installed and every authorisation takes the browser road: the WeChat open
// platform's QR sign-in page opens in the system browser with a fresh state; the service's relay
// page ends on the application's link "nelvox://wechat-auth?code=...&state=...", which reaches
// the running application as "wechat_auth_callback" [code, state] and comes here through
// `onWebAuthCallback`. Only a non-empty code whose state equals the pending one reaches the
// success callback (with the web flag true); anything else goes to the error callback, when
// there is one. A new `startAuth` replaces the pending state, so an older answer is dropped.
class WeChatAuthHelper
{
public:
    using SuccessCallback = std::function<void(const QString &code, bool webAuth)>;
    using ErrorCallback = std::function<void()>;

    void init(SuccessCallback onSuccess, ErrorCallback onError = {});
    // Always false here: there is no login kit.
    bool isInstalled() const { return installed_; }
    // A new pending state, then the QR page in the browser.
    void startAuth();
    void onWebAuthCallback(const QString &code, const QString &state);
    void dispose();

    const QString &pendingState() const { return pendingState_; }
    // The QR sign-in page for `state`: appid, redirect_uri (percent-encoded), response_type,
    // scope, state, in this order, and the fragment "wechat_redirect".
    static QUrl qrConnectUrl(const QString &state);

private:
    SuccessCallback onSuccess_;
    ErrorCallback onError_;
    bool installed_ = false;
    QString pendingState_;
};
