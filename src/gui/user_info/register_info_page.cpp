/*
 * Gathers the avatar, nickname and password of a new account and sends them with the account and
 * code given to the constructor. The avatar widget writes each change into avatar_, while the two
 * fields are read when the request is made. The button and the field chain both end in
 * submitProfile, which checks the fields and leaves the request to account_form::submit; success
 * closes the page.
 */
#include "gui/user_info/register_info_page.h"

#include "base/intl/s.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/login_form_rules.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/theme/icons.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/account_form_scaffold.h"
#include "gui/user_info/avatar_change_widget.h"

#include <QVBoxLayout>

RegisterInfoPage::RegisterInfoPage(
    QString account, QString code, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , account_(std::move(account))
    , code_(std::move(code))
    , bar_(NXAppBar::build(QString(), { .closeIcon = Icons::kClose, .withDivider = false }))
    , avatarView_(nullptr)
    , nickname_(new AccountFormField(&LoginFormRules::nicknameError))
    , password_(new AccountFormField(&LoginFormRules::passwordError))
    , done_(new ProcessButton(QString(), [this] { submitProfile(); }))
{
    setObjectName(QStringLiteral("registerInfoPage"));
    // avatar_ stays nullopt until the widget first reports an address, and registerAccount is then
    // handed that nullopt.
    avatarView_ = new AvatarChangeWidget(
        { .initial = std::nullopt,
            .showButtons = false,
            .collapsed = false,
            .confirmRandom = false,
            .onChanged = [this](const QString &address) { avatar_ = address; } },
        session);
    QVBoxLayout *column = account_form::buildColumn(this, bar_);
    column->addWidget(avatarView_, 0, Qt::AlignHCenter);
    column->addWidget(nickname_);
    column->addWidget(password_);
    column->addWidget(done_);
    column->addStretch(1);

    nickname_->field()->setObjectName(QStringLiteral("nickname"));
    nickname_->field()->setMaxLength(LoginFormRules::kNicknameMaxLength);
    account_form::setUpPasswordField(password_);
    account_form::chainFields({ nickname_, password_ }, this, [this] { submitProfile(); });
}

void RegisterInfoPage::onStart()
{
    nickname_->field()->setFocus();
}

void RegisterInfoPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.register_set_info());
    nickname_->setTexts(s.nickname(), s.nickname_input_hint());
    password_->setTexts(s.common_password(), s.input_password_hint());
    done_->setText(s.register_done());
}

void RegisterInfoPage::submitProfile()
{
    // The field chain can call this without the button, so the button's loading state is what
    // drops a second submit.
    if (done_->isLoading())
        return;
    // Both checks run before either result is tested; joining the calls with && would leave the
    // password unchecked whenever the nickname fails.
    const bool nicknameValid = nickname_->validate();
    const bool passwordValid = password_->validate();
    if (!nicknameValid || !passwordValid)
        return;
    account_form::submit(
        done_, this,
        [this] {
            return AccountFormService::registerAccount(
                session_, nickname_->text(), password_->text(), account_, code_, avatar_);
        },
        [this] { closePage(); });
}
