#include "gui/user_info/set_pwd_page.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/login_form_rules.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/user_info/account_form_field.h"

#include <QVBoxLayout>

SetPwdPage::SetPwdPage(int mode, QString account, QString code, QWidget *parent)
    : BasePage(parent)
    , mode_(mode)
    , account_(std::move(account))
    , code_(std::move(code))
    , bar_(NXAppBar::build(S::current().login_set_new_password()))
    , password_(new AccountFormField(&LoginFormRules::passwordError))
    , next_(new ProcessButton(QString(), [this] { onNext(); }))
{
    setObjectName(QStringLiteral("setPwdPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(20);
    column->addWidget(password_);
    column->addWidget(next_);
    column->addStretch(1);
    layout->addWidget(new WidthResponsiveFrame(form), 1);
    password_->field()->setObjectName(QStringLiteral("password"));
    password_->field()->setEchoMode(QLineEdit::Password);
    password_->field()->setMaxLength(LoginFormRules::kPasswordMaxLength);
    connect(password_->field(), &QLineEdit::returnPressed, this, [this] { onNext(); });
}

void SetPwdPage::onStart()
{
    password_->field()->setFocus();
}

void SetPwdPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.login_set_new_password());
    password_->setLabel(s.common_password());
    password_->setHint(s.input_password_hint());
    next_->setText(s.common_next());
}

void SetPwdPage::onNext()
{
    if (next_->isLoading() || !password_->validate() || (mode_ != 1 && mode_ != 2))
        return;
    next_->setLoading(true);
    const QString password = password_->text();
    const bool reset = mode_ == 1;
    auto task = reset ? AccountFormService::resetPassword(account_, code_, password)
                      : AccountFormService::bindAccount(account_, code_, password);
    whenDone(
        std::move(task), this,
        [this, reset](bool done) {
            if (!done) {
                next_->setLoading(false);
                return;
            }
            closePage();
            if (reset)
                EventBus::eventBus().sendEvent(kEventAccountSetPwdSuccess);
        },
        [this](const TaskFailure &) { next_->setLoading(false); });
}
