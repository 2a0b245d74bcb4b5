#pragma once

#include "base/book/user_session.h"
#include "base/user_info/wechat_auth_helper.h"
#include "gui/navigation/base_page.h"

#include <QSet>

class AccountFormField;
class LocationWidget;
class NXAppBar;
class ProcessButton;
class QLabel;
class QPushButton;
class ThirdLoginButton;

// The sign-in page: account and password, or WeChat through its QR page in the browser; the
// network region; the ways to registration and password recovery. A sign-in the service accepts
// runs the completion (PasswordSignIn, WeChatSignIn); "account.change" with someone signed in
// closes this page (and each page of the flow above it closes itself). "wechat_auth_callback"
// [code, state] goes to the page's WeChatAuthHelper, which starts "loginwx" for its own state
// only. QQ and Weibo only say that they are not offered on this build.
//
// Busy marks are the platform codes of sign-ins under way: 6 for the password sign-in, 7 while
// "loginwx" is open. One sign-in at a time: while either runs (or any other sign-in of the
// process, `LoginCompletion::isRunning`), both buttons ignore presses.
class LoginPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    explicit LoginPage(UserSession &session, QWidget *parent = nullptr);
    ~LoginPage() override;

    AccountFormField *accountField() const { return account_; }
    AccountFormField *passwordField() const { return password_; }
    ProcessButton *loginButton() const { return login_; }
    const QSet<int> &busy() const { return busy_; }
    WeChatAuthHelper &weChat() { return weChat_; }

    // What the buttons do.
    void gotoLogin();
    void startWeChat();
    void showThirdHint();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void doWeiXinLogin(const QString &code, bool webAuth);
    void setBusy(int platform, bool busy);

    UserSession &session_;
    NXAppBar *bar_;
    QLabel *welcome_;
    LocationWidget *location_;
    AccountFormField *account_;
    AccountFormField *password_;
    ProcessButton *login_;
    QPushButton *forget_;
    QPushButton *register_;
    QLabel *thirdTitle_;
    QList<ThirdLoginButton *> thirdButtons_;
    QSet<int> busy_;
    WeChatAuthHelper weChat_;
};
