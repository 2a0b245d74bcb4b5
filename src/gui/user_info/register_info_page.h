#pragma once

#include "gui/navigation/base_page.h"

#include <optional>

class AccountFormField;
class AvatarChangeWidget;
class NXAppBar;
class ProcessButton;
class UserSession;

// The last step of a registration: avatar (a random one at first; a tap rolls another),
// nickname and password, sent with the account and the code that passed the check
// (AccountFormService::registerAccount). On success the new account is signed in and the pages
// of the flow close.
class RegisterInfoPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    RegisterInfoPage(
        QString account, QString code, UserSession &session, QWidget *parent = nullptr);

    AccountFormField *nicknameField() const { return nickname_; }
    AccountFormField *passwordField() const { return password_; }
    ProcessButton *doneButton() const { return done_; }
    const std::optional<QString> &avatar() const { return avatar_; }
    void submitProfile();

protected:
    void onStart() override;
    void retranslate() override;

private:
    UserSession &session_;
    QString account_;
    QString code_;
    std::optional<QString> avatar_;
    NXAppBar *bar_;
    AvatarChangeWidget *avatarView_;
    AccountFormField *nickname_;
    AccountFormField *password_;
    ProcessButton *done_;
};
