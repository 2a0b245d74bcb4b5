#include "gui/user_info/register_info_page.h"

#include "base/intl/s.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/login_form_rules.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/icons.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/avatar_change_widget.h"

#include <QScrollArea>
#include <QVBoxLayout>

RegisterInfoPage::RegisterInfoPage(QString account, QString code, QWidget *parent)
    : BasePage(parent)
    , account_(std::move(account))
    , code_(std::move(code))
    , bar_(NXAppBar::build(QString(), { .closeIcon = Icons::kClose, .withDivider = false }))
    , avatarView_(nullptr)
    , nickname_(new AccountFormField(&LoginFormRules::nicknameError))
    , password_(new AccountFormField(&LoginFormRules::passwordError))
    , done_(new ProcessButton(QString(), [this] { submitProfile(); }))
{
    setObjectName(QStringLiteral("registerInfoPage"));
    avatarView_ = new AvatarChangeWidget({ .initial = std::nullopt,
        .showButtons = false,
        .collapsed = false,
        .confirmRandom = false,
        .onChanged = [this](const QString &address) { avatar_ = address; } });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 8, 24, 16);
    column->setSpacing(16);
    column->addWidget(avatarView_, 0, Qt::AlignHCenter);
    column->addWidget(nickname_);
    column->addWidget(password_);
    column->addWidget(done_);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new WidthResponsiveFrame(form));
    layout->addWidget(scroll, 1);

    nickname_->field()->setObjectName(QStringLiteral("nickname"));
    nickname_->field()->setMaxLength(LoginFormRules::kNicknameMaxLength);
    password_->field()->setObjectName(QStringLiteral("password"));
    password_->field()->setEchoMode(QLineEdit::Password);
    password_->field()->setMaxLength(LoginFormRules::kPasswordMaxLength);
    connect(nickname_->field(), &QLineEdit::returnPressed, password_->field(),
        qOverload<>(&QWidget::setFocus));
    connect(password_->field(), &QLineEdit::returnPressed, this, [this] { submitProfile(); });
}

void RegisterInfoPage::onStart()
{
    nickname_->field()->setFocus();
}

void RegisterInfoPage::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.register_set_info());
    nickname_->setLabel(s.nickname());
    nickname_->setHint(s.nickname_input_hint());
    password_->setLabel(s.common_password());
    password_->setHint(s.input_password_hint());
    done_->setText(s.register_done());
}

void RegisterInfoPage::submitProfile()
{
    if (done_->isLoading())
        return;
    const bool nicknameValid = nickname_->validate();
    const bool passwordValid = password_->validate();
    if (!nicknameValid || !passwordValid)
        return;
    done_->setLoading(true);
    whenDone(
        AccountFormService::registerAccount(
            nickname_->text(), password_->text(), account_, code_, avatar_),
        this,
        [this](bool registered) {
            if (registered)
                closePage();
            else
                done_->setLoading(false);
        },
        [this](const TaskFailure &) { done_->setLoading(false); });
}
