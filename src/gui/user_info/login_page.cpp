/*
 * Signs a user in by password or through WeChat and leads on to registration and password
 * recovery. The password way runs from `gotoLogin()` straight to `PasswordSignIn::run()`. The
 * WeChat way is split: `startWeChat()` opens the authorisation, the event bus later brings the
 * callback to `weChat_`, and the helper calls `doWeiXinLogin()` with the code. Both ways share
 * `busy_`, which blocks a second sign-in and drives the loading marks. Neither closes the page
 * itself; the handler of the account event does. The helper has to be initialised in `onStart()`
 * before a code can reach the page.
 */
#include "gui/user_info/login_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/user_info/location_provider.h"
#include "base/user_info/login_form_rules.h"
#include "base/user_info/password_sign_in.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/first_paint.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/account_form_scaffold.h"
#include "gui/user_info/location_widget.h"
#include "gui/user_info/register_verify_page.h"
#include "gui/user_info/user_baned_notice.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// One platform button at the bottom of the page: a 42 x 42 round badge in the platform's colour
// with its glyph; while its platform is busy an activity indicator stands over its centre.
class ThirdLoginButton : public QAbstractButton
{
public:
    ThirdLoginButton(int platform, QColor color, QString glyph, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , platform_(platform)
        , color_(color)
        , glyph_(std::move(glyph))
        , indicator_(new ActivityIndicator(8, this))
    {
        guardOwnDoubleClicks(this);
        setFixedSize(42, 42);
        setCursor(Qt::PointingHandCursor);
        indicator_->setColor(Qt::white);
        // The indicator is in no layout, so it is centred by hand, and `setFixedSize()` must come
        // first because `width()` and `height()` are read here. With a hint 20 wide, x would be
        // (42 - 20) / 2 = 11.
        indicator_->move((width() - indicator_->sizeHint().width()) / 2,
            (height() - indicator_->sizeHint().height()) / 2);
        // Without an explicit hide the child would appear together with the button. It also makes
        // `isHidden()` true from the start, which `paintEvent()` needs to draw the glyph.
        indicator_->hide();
    }
    int platform() const { return platform_; }
    // The indicator's visibility is the whole busy state of the button; `paintEvent()` reads it
    // back from there.
    void setBusy(bool busy) { indicator_->setVisible(busy); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(rect()));
        // `isHidden()` tells whether the indicator itself was hidden, whatever the state of its
        // parents. The glyph gets the middle 22 x 22 of the badge (42 - 10 - 10) and gives way to
        // the indicator while busy.
        if (indicator_->isHidden())
            Icons::paint(&p, QRectF(rect()).adjusted(10, 10, -10, -10), glyph_, Qt::white);
    }

private:
    int platform_;
    QColor color_;
    QString glyph_;
    ActivityIndicator *indicator_;
};

namespace {

QWidget *shortLine()
{
    auto *line = new QWidget;
    // `applyTheme()` finds the lines by this name, as no member points to them; the two strings
    // must stay the same.
    line->setObjectName(QStringLiteral("thirdLine"));
    line->setFixedSize(40, 1);
    // Makes the plain widget paint its `Window` palette colour, which `applyTheme()` sets to the
    // divider colour.
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

// Lays out the form and connects it. The labels and buttons start without wording, which
// `retranslate()` gives them, and the link, title and line styles come from `applyTheme()`.
LoginPage::LoginPage(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(NXAppBar::build(QString(), { .closeIcon = Icons::kClose, .withDivider = false }))
    , welcome_(new QLabel)
    , location_(new LocationWidget)
    , account_(new AccountFormField(&LoginFormRules::accountError))
    , password_(new AccountFormField(&LoginFormRules::passwordError))
    , login_(new ProcessButton(QString(), [this] { gotoLogin(); }))
    , forget_(account_form::textButton())
    , register_(account_form::textButton())
    , thirdTitle_(new QLabel)
{
    setObjectName(QStringLiteral("loginPage"));
    QVBoxLayout *column = account_form::buildColumn(this, bar_);
    welcome_->setWordWrap(true);
    column->addWidget(welcome_);
    column->addWidget(location_);
    column->addWidget(account_);
    column->addWidget(password_);
    column->addSpacing(4);
    column->addWidget(login_);
    auto *links = new QHBoxLayout;
    links->addWidget(forget_);
    links->addStretch(1);
    links->addWidget(register_);
    column->addLayout(links);
    column->addStretch(1);

    // The other ways, outside the scrolling area, as narrow as the form above them on a wide
    // window.
    auto *thirdBox = new QWidget;
    auto *third = new QVBoxLayout(thirdBox);
    third->setContentsMargins(24, 8, 24, 28);
    third->setSpacing(14);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addStretch(1);
    titleRow->addWidget(shortLine());
    titleRow->addWidget(thirdTitle_);
    titleRow->addWidget(shortLine());
    titleRow->addStretch(1);
    third->addLayout(titleRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The order WeChat, QQ, Weibo is relied on by `retranslate()`, which gives the accessible
    // names by index.
    thirdButtons_ = { new ThirdLoginButton(LoginFormRules::kPlatformWeChat,
                          QColor::fromRgb(0x07C160), QStringLiteral("forum")),
        new ThirdLoginButton(
            LoginFormRules::kPlatformQQ, QColor::fromRgb(0x12B7F5), QStringLiteral("chat_bubble")),
        new ThirdLoginButton(
            LoginFormRules::kPlatformWeibo, QColor::fromRgb(0xE6162D), QStringLiteral("public")) };
    for (ThirdLoginButton *button : thirdButtons_) {
        buttons->addWidget(button);
        buttons->addStretch(1);
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // Tests only the button's own platform. QQ and Weibo are never marked busy, so their
            // hint can be opened even during a password sign-in; `startWeChat()` makes the wider
            // check itself.
            if (busy_.contains(button->platform()))
                return;
            if (button->platform() == LoginFormRules::kPlatformWeChat)
                startWeChat();
            else
                showThirdHint();
        });
    }
    third->addLayout(buttons);
    // The cast is not checked at run time: it relies on the page's own layout, set up by
    // `buildColumn()`, being a `QVBoxLayout`.
    static_cast<QVBoxLayout *>(layout())->addWidget(new WidthResponsiveFrame(thirdBox));

    account_->field()->setObjectName(QStringLiteral("account"));
    account_form::setUpPasswordField(password_);
    // With no stored account the default applies and the field starts empty.
    account_->field()->setText(KV::getSysString(QStringLiteral("login_account"), QString()));
    // The chain ends in the same `gotoLogin()` as the button, so the same busy and validity checks
    // apply.
    account_form::chainFields({ account_, password_ }, this, [this] { gotoLogin(); });
    connect(forget_, &QPushButton::clicked, this, [this] {
        gotoPage(this, new RegisterVerifyPage(1, session_, account_->text().trimmed()));
    });
    connect(register_, &QPushButton::clicked, this,
        [this] { gotoPage(this, new RegisterVerifyPage(0, session_)); });
}

LoginPage::~LoginPage() = default;

BaseState::EventMap LoginPage::initEventBus()
{
    return {
        AccountEvents::onChanged([this] {
            // The account event alone is not enough: a change that leaves nobody signed in keeps
            // the page open.
            if (session_.signedIn())
                closePage();
        }),
        WechatEvents::onAuthCallback([this](const WechatEvents::AuthCallback &callback) {
            weChat_.onWebAuthCallback(callback.code, callback.state);
        }),
    };
}

void LoginPage::onStart()
{
    // Gives the helper the way back into the page; `onDispose()` is the counterpart. The callback
    // captures `this`.
    weChat_.init([this](const QString &code, bool webAuth) { doWeiXinLogin(code, webAuth); });
    // Guessing the region from the system's locale waits for the first paint, so it does not hold
    // up the page's appearance.
    afterFirstPaint(this, this, [] { LocationChoice::guessLocation(QLocale::system()); });
}

void LoginPage::onDispose()
{
    weChat_.dispose();
}

void LoginPage::retranslate()
{
    const S &s = S::current();
    welcome_->setText(s.common_welcome_for_small());
    account_->setTexts(s.account(), s.login_phone_or_email());
    password_->setTexts(s.common_password(), s.account_pwd_hint());
    login_->setText(s.login_start());
    forget_->setText(s.login_forget_pwd());
    register_->setText(s.register_account());
    thirdTitle_->setText(s.login_by_third());
    // Same order as `thirdButtons_`, since the loop below pairs them by index; a button added
    // there needs a name here, or `names[i]` runs past the end.
    const QStringList names { s.platform_wechat(), QStringLiteral("QQ"), s.platform_weibo() };
    for (qsizetype i = 0; i < thirdButtons_.size(); ++i)
        thirdButtons_[i]->setAccessibleName(names[i]);
}

void LoginPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    account_form::styleWelcome(welcome_);
    for (QPushButton *button : { forget_, register_ }) {
        account_form::styleLink(button);
        // The extra rule is read and added after `styleLink()`, so it stands last in the sheet and
        // wins over an earlier rule with the same selector.
        button->setStyleSheet(
            button->styleSheet() + QStringLiteral("QPushButton{border:none;padding:4px 0;}"));
    }
    styleText(thirdTitle_, theme.bodySmall);
    for (QWidget *line : findChildren<QWidget *>(QStringLiteral("thirdLine"))) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, theme.dividerColor);
        line->setPalette(palette);
    }
}

// Changes the set first and then derives each mark from it, so the buttons cannot disagree with
// `busy_`, and setting or clearing the same platform twice does no harm.
void LoginPage::setBusy(int platform, bool busy)
{
    if (busy)
        busy_.insert(platform);
    else
        busy_.remove(platform);
    login_->setLoading(busy_.contains(LoginFormRules::kPlatformEmail));
    for (ThirdLoginButton *button : thirdButtons_)
        button->setBusy(busy_.contains(button->platform()));
}

void LoginPage::gotoLogin()
{
    // One sign-in at a time: not while the WeChat one (or any other) runs.
    if (!busy_.isEmpty() || LoginCompletion::isRunning())
        return;
    // Both fields are validated before either result is tested; joining the calls with `&&` would
    // leave the password unchecked whenever the account is wrong. With both wrong, the account
    // gets the focus.
    const bool accountValid = account_->validate();
    const bool passwordValid = password_->validate();
    if (!accountValid) {
        account_->field()->setFocus();
        return;
    }
    if (!passwordValid)
        return;
    // Set before the request starts, so a second press finds `busy_` filled, and a result that
    // comes back quickly cannot be overtaken by the mark.
    setBusy(LoginFormRules::kPlatformEmail, true);
    // Both a refusal and a task failure must clear the mark: one left in `busy_` would make
    // `gotoLogin()` and `startWeChat()` return at once for as long as the page lives.
    whenDone(
        PasswordSignIn::run(account_->text(), password_->field()->text(), session_, nullptr,
            buildUserBanedAPICallback(this)),
        this,
        [this](const SignInOutcome &outcome) {
            // Signed in: the page is closing; the mark stays.
            if (outcome.signedIn)
                return;
            setBusy(LoginFormRules::kPlatformEmail, false);
            // Refused: the password has the keys again (the banned notice keeps them).
            account_form::takeKeysBack(this, password_->field());
        },
        [this](const TaskFailure &) { setBusy(LoginFormRules::kPlatformEmail, false); });
}

// Sets no busy mark, because the user may never finish in the browser; the form stays usable
// meanwhile. The mark comes with the code, in `doWeiXinLogin()`.
void LoginPage::startWeChat()
{
    if (!busy_.isEmpty() || LoginCompletion::isRunning())
        return;
    weChat_.startAuth();
}

void LoginPage::doWeiXinLogin(const QString &code, bool webAuth)
{
    // Checked again although `startWeChat()` did so: a password sign-in may have begun while the
    // browser was open. The code that arrives then is dropped.
    if (!busy_.isEmpty() || LoginCompletion::isRunning())
        return;
    setBusy(LoginFormRules::kPlatformWeChat, true);
    // The mark is cleared whatever the outcome, unlike in `gotoLogin()`, where a success keeps it.
    // The outcome itself is not read here, as closing is left to the account event.
    whenDone(
        WeChatSignIn::run(code, webAuth, session_, nullptr, buildUserBanedAPICallback(this)), this,
        [this](const SignInOutcome &) { setBusy(LoginFormRules::kPlatformWeChat, false); },
        [this](const TaskFailure &) { setBusy(LoginFormRules::kPlatformWeChat, false); });
}

void LoginPage::showThirdHint()
{
    const S &s = S::current();
    showDialogReact(this, s.common_tips(), s.login_by_third_hint_for_pc(),
        { .confirmText = s.common_i_see(), .withCancel = false });
}
