/*
 * Leads from the risks to the proof of identity and on to the deletion. DeleteAccountStep1
 * replaces itself with the password page or the provider page, depending on the signed-in user.
 * Both of these end in runDeletion(), which marks the button busy, starts the task and closes the
 * page on success. The busy state also serves as the lock: callers test isLoading() first, so that
 * a second deletion cannot start beside the first.
 */
#include "gui/user_info/delete_account_pages.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/user_info/account_binding.h"
#include "base/user_info/account_deletion.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/account_form_scaffold.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

// A card-coloured column with 16 of spacing on every side under `bar`.
QVBoxLayout *cardColumn(QWidget *page, NXAppBar *bar)
{
    auto *scroll = new QScrollArea;
    layOutScrollPage(page, bar, scroll);
    auto *body = new QWidget;
    body->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    scroll->setWidget(body);
    return column;
}

QLabel *wrapped(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// Starts the deletion (`startDeletion()` gives its task) with `confirm` busy: `page` closes once
// the account is deleted; a refusal or a failure leaves it open with the button ready again.
template<typename StartDeletion>
void runDeletion(BasePage *page, ProcessButton *confirm, StartDeletion startDeletion,
    std::function<void()> onRefused = {})
{
    // Set before the task starts, so that isLoading() already holds off another press or Return
    // while the request is on its way.
    confirm->setLoading(true);
    // `page` is the context of both callbacks, and the button stands in that page, so the plain
    // pointers they hold belong to the same lifetime.
    whenDone(
        startDeletion(), page,
        [page, confirm, onRefused = std::move(onRefused)](bool deleted) {
            // On success the button stays busy while the page closes, so it cannot be pressed
            // again in the meantime.
            if (deleted) {
                page->closePage();
                return;
            }
            confirm->setLoading(false);
            if (onRefused)
                onRefused();
        },
        [confirm](const TaskFailure &) { confirm->setLoading(false); });
}

} // namespace

// ---- the risks ---------------------------------------------------------------------------------

DeleteAccountStep1::DeleteAccountStep1(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(NXAppBar::build(QString()))
    , heading_(wrapped(QStringLiteral("heading")))
    , next_(new ProcessButton(QString(), [this] { next(); }))
{
    setObjectName(QStringLiteral("deleteAccountStep1"));
    QVBoxLayout *column = cardColumn(this, bar_);
    column->addWidget(heading_);
    column->addSpacing(24);
    // The six labels form three pairs, with titles at even indexes and hints at odd ones. The
    // extra gap falls before 2 and 4, the start of each pair after the first.
    for (int i = 0; i < 6; ++i) {
        items_.append(wrapped(QStringLiteral("risk%1").arg(i)));
        if (i > 0 && i % 2 == 0)
            column->addSpacing(16);
        column->addWidget(items_.last());
    }
    column->addSpacing(50);
    column->addWidget(next_);
    column->addStretch(1);
}

void DeleteAccountStep1::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.cancel_account_risk());
    heading_->setText(s.cancel_account_risk_hint());
    // The order has to match `items_`: a title, then its hint, six texts for the six labels. A
    // shorter list would make at() read beyond its end.
    const QStringList texts { s.cancel_account_risk_1_title(), s.cancel_account_risk_1_hint(),
        s.cancel_account_risk_3_title(), s.cancel_account_risk_3_hint(),
        s.cancel_account_risk_4_title(), s.cancel_account_risk_4_hint() };
    for (qsizetype i = 0; i < items_.size(); ++i)
        items_.at(i)->setText(texts.at(i));
    next_->setText(s.cancel_account_risk_next());
}

void DeleteAccountStep1::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle headingStyle = theme.titleLarge;
    headingStyle.pixelSize = 22;
    headingStyle.weight = QFont::Bold;
    styleText(heading_, headingStyle);
    // Follows the same pairing: even entries are bold titles, odd ones are hints in 14 px and the
    // hint colour.
    for (qsizetype i = 0; i < items_.size(); ++i) {
        TextStyle style = theme.bodyMedium;
        if (i % 2 == 0) {
            style.weight = QFont::Bold;
        } else {
            style.pixelSize = 14;
            style.color = theme.hintColor;
        }
        styleText(items_.at(i), style);
    }
    next_->setBgColor(theme.colorScheme.error);
}

void DeleteAccountStep1::next()
{
    // The user is read when the button is pressed, so a sign-out while the risks were being read
    // ends here without a next page.
    const std::optional<User> &user = session_.user();
    if (!user)
        return;
    // The two pages are different types, and the casts give the conditional expression a common
    // one.
    QWidget *proof = AccountDeletion::byPassword(*user)
        ? static_cast<QWidget *>(new DeleteAccountByPwd(session_))
        : static_cast<QWidget *>(new DeleteAccountByAuth(session_));
    // The proof page takes the place of this one instead of being put on top, so closing it does
    // not lead back to the risks.
    Navigator::of(this)->replace(proof);
}

// ---- the password ------------------------------------------------------------------------------

DeleteAccountByPwd::DeleteAccountByPwd(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(NXAppBar::build(QString()))
    , label_(wrapped(QStringLiteral("label")))
    , password_(new DecoratedLineEdit(DecoratedLineEdit::Border::Underline))
    , confirm_(new ProcessButton(QString(), [this] { gotoDelete(); }))
{
    setObjectName(QStringLiteral("deleteAccountByPwd"));
    QVBoxLayout *column = cardColumn(this, bar_);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    column->addWidget(label_);
    column->addWidget(password_);
    column->addSpacing(16);
    column->addWidget(confirm_);
    column->addStretch(1);
    // Each edit refreshes `enabled_`. Return bypasses the button and goes directly to
    // gotoDelete(), which is why that method makes all its checks itself.
    connect(password_, &QLineEdit::textChanged, this, [this] { verify(); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { gotoDelete(); });
    // Gives the button its colour for the still empty field, as no textChanged has been sent yet.
    verify();
}

void DeleteAccountByPwd::onStart()
{
    password_->setFocus();
}

void DeleteAccountByPwd::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.cancel_account_title());
    label_->setText(s.input_password());
    password_->setPlaceholderText(s.cancel_account_by_password());
    confirm_->setText(s.cancel_account_confirm());
    verify();
}

void DeleteAccountByPwd::verify()
{
    // The button is only coloured, not disabled, so it can still be pressed; it is gotoDelete()
    // that reads `enabled_` and refuses.
    enabled_ = AccountDeletion::passwordAccepted(password_->text());
    const ThemeData &theme = AppTheme::current();
    confirm_->setBgColor(enabled_ ? theme.colorScheme.error : theme.disabledColor);
}

void DeleteAccountByPwd::gotoDelete()
{
    const std::optional<User> &user = session_.user();
    if (!enabled_ || confirm_->isLoading() || !user)
        return;
    // runDeletion() calls the first function before it returns, so capturing `user` by reference
    // is enough. The second runs only after a refusal, and hands the focus back to the password.
    runDeletion(
        this, confirm_,
        [this, &user] {
            return AccountDeletion::deleteByPassword(session_, user->id, password_->text());
        },
        [this] { account_form::takeKeysBack(this, password_); });
}

// ---- the provider
// --------------------------------------------------------------------------------

DeleteAccountByAuth::DeleteAccountByAuth(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , bar_(NXAppBar::build(QString()))
    , tips_(wrapped(QStringLiteral("tips")))
    , confirm_(new ProcessButton(QString(), [this] { gotoDelete(); }))
{
    setObjectName(QStringLiteral("deleteAccountByAuth"));
    QVBoxLayout *column = cardColumn(this, bar_);
    column->addWidget(tips_);
    column->addSpacing(16);
    column->addWidget(confirm_);
    column->addStretch(1);
}

BaseState::EventMap DeleteAccountByAuth::initEventBus()
{
    return {
        WechatEvents::onAuthCallback([this](const WechatEvents::AuthCallback &callback) {
            if (weChat_)
                weChat_->onWebAuthCallback(callback.code, callback.state);
        }),
    };
}

void DeleteAccountByAuth::onStart()
{
    const std::optional<User> &user = session_.user();
    // Only a user of platform 7 gets a helper, and the same number is passed on with the code
    // below. With any other platform `weChat_` stays empty, and the callbacks and gotoDelete()
    // pass over it.
    if (!user || user->platform.value_or(0) != 7)
        return;
    weChat_.emplace();
    // The code arrives here after startAuth() and serves as the token, with an empty platform user
    // id. The second function reports a cancelled authorisation and leaves the page open for
    // another try.
    weChat_->init(
        [this](const QString &code, bool webAuth) { doDeleteAccount(7, QString(), code, webAuth); },
        [] {
            const S &s = S::current();
            toast(s.platform_wechat() + QLatin1Char(' ') + s.auth_cancel_suffix());
        });
}

void DeleteAccountByAuth::onDispose()
{
    if (weChat_)
        weChat_->dispose();
}

void DeleteAccountByAuth::retranslate()
{
    const S &s = S::current();
    bar_->setTitle(s.cancel_account_title());
    const std::optional<User> &user = session_.user();
    const QString account = user ? userAccountText(*user) : QString();
    // The account stands twice in the sentence: first tip, account, second tip, account, third
    // tip, joined by spaces.
    tips_->setText(QStringList { s.cancel_account_auth_tips_1(), account,
        s.cancel_account_auth_tips_2(), account, s.cancel_account_auth_tips_3() }
                       .join(QLatin1Char(' ')));
    confirm_->setText(s.cancel_account_auth_confirm());
}

void DeleteAccountByAuth::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(tips_, theme.bodySmall);
    confirm_->setBgColor(theme.colorScheme.error);
}

void DeleteAccountByAuth::gotoDelete()
{
    const std::optional<User> &user = session_.user();
    if (!user || confirm_->isLoading())
        return;
    const S &s = S::current();
    // Only the WeChat road can lead to a deletion; the others explain why not or do nothing.
    switch (AccountDeletion::authRoad(*user)) {
    case AccountDeletion::AuthRoad::WeChat:
        // This only starts the authorisation. The button does not turn busy until the code has
        // arrived and doDeleteAccount() runs, so a cancelled authorisation leaves nothing to undo.
        if (weChat_)
            weChat_->startAuth();
        return;
    case AccountDeletion::AuthRoad::AppleOnlyOnIos:
        toast(s.only_ios_support_auth_prefix() + QLatin1Char(' ') + userAccountText(*user)
            + QLatin1Char(' ') + s.login());
        return;
    case AccountDeletion::AuthRoad::NoKitHere:
        showDialogReact(this, s.common_tips(), s.login_by_third_hint_for_pc(),
            { .confirmText = s.common_i_see(), .withCancel = false });
        return;
    case AccountDeletion::AuthRoad::Nothing:
        return;
    }
}

void DeleteAccountByAuth::doDeleteAccount(
    int platform, const QString &platformUserId, const QString &token, bool webAuth)
{
    // A second code that comes in while a deletion is running is dropped.
    if (confirm_->isLoading())
        return;
    // Capturing by reference works because the function is called before runDeletion() returns,
    // while the parameters still exist. No refusal handler is given, as this page has no field to
    // return to.
    runDeletion(this, confirm_, [&] {
        return AccountDeletion::deleteByAuth(session_, platform, platformUserId, token, webAuth);
    });
}
