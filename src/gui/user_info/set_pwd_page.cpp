/*
 * Serves two requests with one password field, told apart by mode_: 1 resets the password by
 * account and code, 2 binds the account to the session's user with the new password. The button
 * and the field chain both call onNext, which validates and hands account_form::submit the request
 * and the steps that follow it.
 */
#include "gui/user_info/set_pwd_page.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/login_form_rules.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/account_form_scaffold.h"

#include <QVBoxLayout>

SetPwdPage::SetPwdPage(
    int mode, QString account, QString code, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , mode_(mode)
    , account_(std::move(account))
    , code_(std::move(code))
    , bar_(NXAppBar::build(S::current().login_set_new_password()))
    , password_(new AccountFormField(&LoginFormRules::passwordError))
    , next_(new ProcessButton(QString(), [this] { onNext(); }))
{
    setObjectName(QStringLiteral("setPwdPage"));
    QVBoxLayout *column
        = account_form::buildColumn(this, bar_, { .top = 16, .spacing = 20, .scrolls = false });
    column->addWidget(password_);
    column->addWidget(next_);
    column->addStretch(1);
    account_form::setUpPasswordField(password_);
    account_form::chainFields({ password_ }, this, [this] { onNext(); });
}

void SetPwdPage::onStart()
{
    password_->field()->setFocus();
}

void SetPwdPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.login_set_new_password());
    password_->setTexts(s.common_password(), s.input_password_hint());
    next_->setText(s.common_next());
}

void SetPwdPage::onNext()
{
    // The loading test comes first, so a call during a request does not even validate. A mode
    // other than 1 or 2 ends here without a request.
    if (next_->isLoading() || !password_->validate() || (mode_ != 1 && mode_ != 2))
        return;
    // The callbacks hold copies of the password and the choice, so later typing cannot alter what
    // is sent.
    const QString password = password_->text();
    const bool reset = mode_ == 1;
    account_form::submit(
        next_, this,
        [this, reset, password] {
            return reset ? AccountFormService::resetPassword(account_, code_, password)
                         : AccountFormService::bindAccount(session_, account_, code_, password);
        },
        [this, reset] {
            // The page closes itself before it sends the event, on which the RegisterVerifyPage
            // beneath closes in turn. A binding sends no event from here.
            closePage();
            if (reset)
                EventBus::eventBus().sendEvent(kEventAccountSetPwdSuccess);
        },
        [this] { account_form::takeKeysBack(this, password_->field()); });
}
