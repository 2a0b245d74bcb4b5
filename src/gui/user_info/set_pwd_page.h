#pragma once

#include "gui/navigation/base_page.h"

class AccountFormField;
class NXAppBar;
class ProcessButton;
class UserSession;

// The new password of a recovery (mode 1: "account" / "setpwd"; on success the page closes and
// sends "account.setpwd.success") or of a binding without one (mode 2: "account" /
// "bindaccount" with it; the answer's user replaces the stored one and the page closes).
class SetPwdPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    SetPwdPage(
        int mode, QString account, QString code, UserSession &session, QWidget *parent = nullptr);

    AccountFormField *passwordField() const { return password_; }
    ProcessButton *nextButton() const { return next_; }
    void onNext();

protected:
    void onStart() override;
    void retranslate() override;

private:
    UserSession &session_;
    int mode_;
    QString account_;
    QString code_;
    NXAppBar *bar_;
    AccountFormField *password_;
    ProcessButton *next_;
};
