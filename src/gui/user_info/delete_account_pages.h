#pragma once

#include "base/user_info/wechat_auth_helper.h"
#include "gui/navigation/base_page.h"

#include <optional>

class DecoratedLineEdit;
class NXAppBar;
class ProcessButton;
class QLabel;
class UserSession;

// The road to deleting the signed-in account: the risk notice, then the proof the account gives
// (its password when registered by phone or e-mail, else its provider). A deletion the service
// confirms erases the user's data on this device and signs out (AccountDeletion), which closes
// the account page too.

// The risks of deleting; its button opens the proof page in its place.
class DeleteAccountStep1 : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    explicit DeleteAccountStep1(UserSession &session, QWidget *parent = nullptr);

    void next();

protected:
    void retranslate() override;
    // A new theme re-polishes the labels: their own styles are given again.
    void applyTheme() override;

private:
    UserSession &session_;
    NXAppBar *bar_;
    QLabel *heading_;
    QList<QLabel *> items_;
    ProcessButton *next_;
};

// The password proof: the button is usable once the trimmed text has 4 characters.
class DeleteAccountByPwd : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    explicit DeleteAccountByPwd(UserSession &session, QWidget *parent = nullptr);

    DecoratedLineEdit *passwordField() const { return password_; }
    ProcessButton *confirmButton() const { return confirm_; }
    bool confirmEnabled() const { return enabled_; }
    void gotoDelete();

protected:
    void onStart() override;
    void retranslate() override;

private:
    void verify();

    UserSession &session_;
    NXAppBar *bar_;
    QLabel *label_;
    DecoratedLineEdit *password_;
    ProcessButton *confirm_;
    bool enabled_ = false;
};

// The provider proof: WeChat through the browser authorisation; Apple only on iOS (a toast);
// Weibo and QQ have no login kit on this desktop (the sign-in page's tip, nothing sent).
class DeleteAccountByAuth : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    explicit DeleteAccountByAuth(UserSession &session, QWidget *parent = nullptr);

    ProcessButton *confirmButton() const { return confirm_; }
    void gotoDelete();
    // What arrives once the provider has authorised the deletion.
    void doDeleteAccount(
        int platform, const QString &platformUserId, const QString &token, bool webAuth);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    // A new theme re-polishes the labels: their own styles are given again.
    void applyTheme() override;

private:
    UserSession &session_;
    NXAppBar *bar_;
    QLabel *tips_;
    ProcessButton *confirm_;
    std::optional<WeChatAuthHelper> weChat_;
};
