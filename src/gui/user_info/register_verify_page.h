#pragma once

#include "base/book/user_session.h"
#include "base/user_info/verify_code_state.h"
#include "gui/navigation/base_page.h"

class AccountFormField;
class ActivityIndicator;
class NXAppBar;
class ProcessButton;
class QLabel;
class QPushButton;

// The verification-code page: an account, a code requested from the service for it, then by
// mode (VerifyCodeState) registration (RegisterInfoPage), a new password (SetPwdPage mode 1) or
// the binding of the account to the signed-in user (at once with the digest of the empty
// password when he has an e-mail address or a phone number, else through SetPwdPage mode 2).
// "Next step" stands once the service has answered a code request. After a request the link
// counts down the 10 s before the same account may be asked for again. It closes on
// "account.change" with someone signed in, and in mode 1 on "account.setpwd.success".
class RegisterVerifyPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page.
    RegisterVerifyPage(int mode, UserSession &session, const QString &presetAccount = QString(),
        QWidget *parent = nullptr);

    AccountFormField *accountField() const { return account_; }
    AccountFormField *codeField() const { return code_; }
    ProcessButton *nextButton() const { return next_; }
    QPushButton *getCodeButton() const { return getCode_; }
    const VerifyCodeState &state() const { return state_; }

    void getVerifyCode();
    void startRegister();

protected:
    EventMap initEventBus() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showRequesting();
    // The link "Get Verification Code", or while the typed account must wait its countdown
    // ("Resend (9s)", not pressable), ticking each second until the wait is over.
    void showCountdown();
    void styleGetCode();
    void bindAccount(const QString &account, const QString &code);

    UserSession &session_;
    VerifyCodeState state_;
    NXAppBar *bar_;
    QLabel *welcome_;
    AccountFormField *account_;
    AccountFormField *code_;
    QPushButton *getCode_;
    ActivityIndicator *requesting_;
    QPushButton *cannotGet_;
    ProcessButton *next_;
    bool countdownTicking_ = false;
};
