/*
 * Runs the code step shared by registration, password recovery and the two bindings. state_ holds
 * the rules: getVerifyCode asks it for leave, sends the request and reports the outcome back, and
 * showRequesting and showCountdown then redraw the controls from it. startRegister checks the
 * typed pair against state_ and lets state_.next pick the page or request that follows. Pages
 * pushed from here leave this one beneath them, and it closes later through the events of
 * initEventBus.
 */
#include "gui/user_info/register_verify_page.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/account_api.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/login_form_rules.h"
#include "base/utils/app_config.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/account_form_scaffold.h"
#include "gui/user_info/location_widget.h"
#include "gui/user_info/register_info_page.h"
#include "gui/user_info/set_pwd_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RegisterVerifyPage::RegisterVerifyPage(
    int mode, UserSession &session, const QString &presetAccount, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , state_(mode)
    , bar_(NXAppBar::build(QString(), { .withDivider = false }))
    , welcome_(new QLabel)
    , account_(new AccountFormField(&LoginFormRules::accountError))
    , code_(new AccountFormField(&LoginFormRules::codeError))
    , getCode_(account_form::textButton())
    , requesting_(new ActivityIndicator(10))
    , cannotGet_(account_form::textButton())
    , next_(new ProcessButton(QString(), [this] { startRegister(); }))
{
    setObjectName(QStringLiteral("registerVerifyPage"));
    QVBoxLayout *column = account_form::buildColumn(this, bar_);
    welcome_->setWordWrap(true);
    // The greeting belongs to registration alone; the other modes keep the label hidden but in the
    // layout.
    welcome_->setVisible(VerifyCodeState::Mode(mode) == VerifyCodeState::Mode::Register);
    column->addWidget(welcome_);
    column->addWidget(new LocationWidget);
    column->addWidget(account_);
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    codeRow->addWidget(code_, 1);
    requesting_->setFixedSize(24, 24);
    // The indicator shares the row with the link, and showRequesting shows one of the two at a
    // time.
    requesting_->hide();
    codeRow->addWidget(getCode_, 0, Qt::AlignBottom);
    codeRow->addWidget(requesting_, 0, Qt::AlignBottom);
    column->addLayout(codeRow);
    column->addWidget(cannotGet_, 0, Qt::AlignRight);
    // Stays hidden until showRequesting finds a check value in state_.
    next_->hide();
    column->addWidget(next_);
    column->addStretch(1);

    account_->field()->setObjectName(QStringLiteral("account"));
    code_->field()->setObjectName(QStringLiteral("code"));
    // The preset goes in before textChanged is connected below, so it does not start
    // showCountdown; the link gets its first text from retranslate.
    account_->field()->setText(presetAccount);
    account_form::chainFields({ account_, code_ }, this, [this] { startRegister(); });
    connect(getCode_, &QPushButton::clicked, this, [this] { getVerifyCode(); });
    // Another account may be asked for at once: the link follows the account typed.
    connect(account_->field(), &QLineEdit::textChanged, this, [this] { showCountdown(); });
    connect(cannotGet_, &QPushButton::clicked, this, [this] {
        // Moves the keyboard focus from the link or a field to the page before the dialog opens.
        setFocus();
        const S &s = S::current();
        showDialogReact(this, s.common_tips(),
            s.login_cannot_get_verify_code_weixin() + AppConfig::current().supportWeChat,
            { .confirmText = s.common_i_see(), .withCancel = false });
    });
}

BaseState::EventMap RegisterVerifyPage::initEventBus()
{
    // The event alone is not enough: an account change that leaves nobody signed in, such as a
    // sign-out, keeps the page open.
    EventMap map { AccountEvents::onChanged([this] {
        if (session_.signedIn())
            closePage();
    }) };
    // SetPwdPage sends this event after a reset. A reset is not taken here as a sign-in, so
    // recovery needs its own signal to close the page left underneath.
    if (VerifyCodeState::Mode(state_.mode()) == VerifyCodeState::Mode::FindPassword)
        map.push_back(onEvent(kEventAccountSetPwdSuccess, [this] { closePage(); }));
    return map;
}

void RegisterVerifyPage::retranslate()
{
    const S &s = S::current();
    switch (VerifyCodeState::Mode(state_.mode())) {
    case VerifyCodeState::Mode::Register:
        bar_->setTitle(s.register_account());
        account_->setLabel(s.email());
        break;
    case VerifyCodeState::Mode::FindPassword:
        bar_->setTitle(s.find_password());
        account_->setLabel(s.login_phone_or_email());
        break;
    case VerifyCodeState::Mode::BindPhone:
        bar_->setTitle(s.bind_phone());
        account_->setLabel(s.phone());
        break;
    case VerifyCodeState::Mode::BindEmail:
        bar_->setTitle(s.bind_email());
        account_->setLabel(s.email());
        break;
    }
    welcome_->setText(s.common_welcome_for_small());
    code_->setLabel(s.login_verify_code());
    // The link's text depends on the remaining wait as well as the language, so showCountdown sets
    // it in place of a plain setText here.
    showCountdown();
    cannotGet_->setText(s.login_cannot_get_verify_code());
    next_->setText(s.common_next());
}

void RegisterVerifyPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    account_form::styleWelcome(welcome_);
    // The link's colour depends on whether it is enabled, so a theme change goes through the same
    // choice as the countdown.
    styleGetCode();
    TextStyle small = theme.bodySmall;
    styleText(cannotGet_, small);
    // The underline is added to the font that styleText has just set; in the other order styleText
    // could replace it.
    QFont underlined = cannotGet_->font();
    underlined.setUnderline(true);
    cannotGet_->setFont(underlined);
}

// Brings the link, indicator and next button in line with state_. Call it after each startRequest
// or requestDone, since state_ does not redraw the page itself.
void RegisterVerifyPage::showRequesting()
{
    getCode_->setHidden(state_.requesting());
    requesting_->setVisible(state_.requesting());
    next_->setVisible(state_.hasCheckValue());
    showCountdown();
}

void RegisterVerifyPage::showCountdown()
{
    const QString account = account_->text();
    const int wait = state_.secondsToWait(account);
    // The wait is looked up for the account now in the field, so typing a different one can free
    // the link at once, and typing the first one again brings its countdown back.
    getCode_->setEnabled(wait == 0);
    getCode_->setText(
        wait > 0 ? VerifyCodeState::waitText(wait) : S::current().login_get_verify_code());
    // Must follow setEnabled, because the style is chosen from isEnabled.
    styleGetCode();
    // One tick at a time, at the moment the seconds change; it ends once the wait is over.
    if (wait > 0 && !countdownTicking_) {
        // Typing, a language change or a finished request can come here while a tick is pending;
        // the flag keeps them from starting a second timer. The tick clears it before calling
        // back, or the next second could not be armed.
        countdownTicking_ = true;
        // The tick reads the field again when it fires, so after an edit it draws the wait of the
        // new account, and no further tick follows if that wait is 0.
        Timers::singleShot(int(state_.msToNextSecond(account)), this, [this] {
            countdownTicking_ = false;
            showCountdown();
        });
    }
}

void RegisterVerifyPage::styleGetCode()
{
    // The link style comes first as the base, and a disabled link then has it overridden by the
    // hint colour.
    account_form::styleLink(getCode_);
    // A link that waits reads as not to be pressed.
    if (!getCode_->isEnabled()) {
        TextStyle waiting = AppTheme::current().bodyMedium;
        waiting.color = AppTheme::current().hintColor;
        styleText(getCode_, waiting);
    }
}

void RegisterVerifyPage::getVerifyCode()
{
    const QString account = account_->text().trimmed();
    // The optional has three outcomes: nullopt lets the request go, a text refuses it and is shown
    // as a toast, and an empty text refuses it silently.
    if (const std::optional<QString> refusal = state_.startRequest(account)) {
        if (!refusal->isEmpty())
            toast(*refusal);
        return;
    }
    // startRequest has already changed state_, so the indicator replaces the link before the
    // answer arrives.
    showRequesting();
    whenDone(
        AccountAPI::getVerifyCode(account, state_.codeType()), this,
        [this](const ApiResult<QString> &answer) {
            // An answer without success is passed on as nullopt, just like a failed task below.
            // Both paths call requestDone, as otherwise state_ would stay in its requesting state
            // and the link would remain hidden.
            state_.requestDone(answer.isSuccess() ? answer.data : std::nullopt);
            showRequesting();
            if (state_.hasCheckValue())
                code_->field()->setFocus();
        },
        [this](const TaskFailure &) {
            state_.requestDone(std::nullopt);
            showRequesting();
        });
}

void RegisterVerifyPage::startRegister()
{
    // Each field is checked before either result is used, so an invalid account does not keep the
    // code from being checked too.
    const bool accountValid = account_->validate();
    const bool codeValid = code_->validate();
    if (!accountValid || !codeValid)
        return;
    // Trimmed just as in getVerifyCode, so that spaces around the account do not make it differ
    // from the one the code was requested for.
    const QString account = account_->text().trimmed();
    const QString code = code_->text().trimmed();
    // This check runs on the page's own state, before any request; a wrong code costs a toast and
    // puts the keys back in the code field.
    if (!state_.accepts(account, code)) {
        toast(S::current().login_verify_code_wrong());
        account_form::takeKeysBack(this, code_->field());
        return;
    }
    const std::optional<User> user = session_.user();
    // False when nobody is signed in, and also for a user with both texts empty; a user with only
    // a phone number gives true.
    const bool hasEmailOrPhone = user && (!user->email.isEmpty() || !user->phone.isEmpty());
    switch (state_.next(hasEmailOrPhone)) {
    case VerifyCodeState::Next::SetPassword:
        // Mode 1 makes SetPwdPage reset the password; mode 2 further down makes it bind the
        // account with one.
        gotoPage(this, new SetPwdPage(1, account, code, session_));
        break;
    case VerifyCodeState::Next::RegisterInfo:
        gotoPage(this, new RegisterInfoPage(account, code, session_));
        break;
    case VerifyCodeState::Next::BindNow:
        bindAccount(account, code);
        break;
    case VerifyCodeState::Next::BindWithPassword:
        // This page gives way to the password page.
        if (Navigator *navigator = Navigator::of(this))
            navigator->replace(new SetPwdPage(2, account, code, session_));
        break;
    case VerifyCodeState::Next::Nothing:
        break;
    }
}

// Binds with an empty password text. If the result is false the page stays open with its fields
// unchanged, so the user can try again.
void RegisterVerifyPage::bindAccount(const QString &account, const QString &code)
{
    whenDone(AccountFormService::bindAccount(session_, account, code, QString()), this,
        [this](bool bound) {
            if (bound)
                closePage();
        });
}
