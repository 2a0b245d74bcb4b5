/*
 * Builds a fixed frame once (bar, avatar, an empty rows layout) and refills the rows from scratch
 * in redraw(), which reads the session's user and the presenter's state. Account events, the
 * presenter's watched values and a change of language all lead there, so no row is ever updated in
 * place. Row clicks open a dialog or page, or start work whose outcome returns through those same
 * signals. Work that ends later carries the id of the user it was started for, because the session
 * may hold someone else by then.
 */
#include "gui/user_info/account_info_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/user_info/account_binding.h"
#include "base/user_info/account_info_presenter.h"
#include "base/utils/date_utils.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "gui/user_info/avatar_change_widget.h"
#include "gui/user_info/delete_account_pages.h"
#include "gui/user_info/login_record_manage_page.h"
#include "gui/user_info/register_verify_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The trailing view of a row: `value` (or a busy indicator) and the right arrow.
QWidget *trailing(QWidget *value)
{
    // A null `value` gives a box with the arrow alone, as the log-out and login-record rows use
    // it. Adding `value` to the layout makes it a child of the box.
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (value)
        layout->addWidget(value);
    layout->addWidget(buildArrowIndicator());
    return box;
}

// The corners of row `index` of `count` in one rounded group.
CardBackground groupShape(qsizetype index, qsizetype count)
{
    // The test for a single row comes first, since index 0 of 1 is both the top and the bottom.
    // With three rows, 0 gets the top corners, 1 keeps square ones and 2 (count - 1) gets the
    // bottom corners.
    CardBackground shape = buildCardBg({ .cornerSize = 0 });
    if (count == 1)
        shape.radii = buildOptionBg();
    else if (index == 0)
        shape.radii = buildOptionBgTop();
    else if (index == count - 1)
        shape.radii = buildOptionBgBottom();
    return shape;
}

QLabel *smallText(const QString &text)
{
    QLabel *label = buildRowValue(text);
    label->setObjectName(QStringLiteral("rowValue"));
    return label;
}

} // namespace

// The bar is built without a title; retranslate() supplies it. The rows likewise stay empty until
// the first redraw().
AccountInfoPage::AccountInfoPage(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new AccountInfoPresenter(session, nullptr, this))
    , bar_(nullptr)
    , deleteAction_(NXAppBar::buildSimpleBarAction(
          [this] { deleteAccount(); }, { .title = S::current().cancel_account_title_simply() }))
    , content_(new QWidget)
    , rows_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("accountInfoPage"));
    // Members are initialised in the order of their declaration, and `bar_` is declared before
    // `deleteAction_`. So `bar_` starts as null and is built here, once the action it shows
    // exists.
    bar_ = NXAppBar::build(QString(), { .actions = { deleteAction_ }, .closeIcon = Icons::kClose });
    auto *scroll = new QScrollArea;
    layOutScrollPage(this, bar_, scroll);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(12, 24, 12, 24);
    column->setSpacing(0);
    // Without a user, or with an empty avatar, the avatar widget rolls a random one and calls
    // `onChanged` from inside its constructor. `presenter_` therefore has to exist before this
    // point.
    const std::optional<User> &user = session_.user();
    avatar_ = new AvatarChangeWidget(
        { .initial = user ? std::optional(user->avatar) : std::nullopt,
            .showButtons = true,
            .collapsed = true,
            .confirmRandom = true,
            .onChanged
            = [this](const QString &address) { presenter_->setPendingAvatar(address); } },
        session_);
    column->addWidget(avatar_, 0, Qt::AlignHCenter);
    // The rows have a layout of their own between the avatar and the stretch, so redraw() can
    // empty it without touching either.
    column->addLayout(rows_);
    column->addStretch(1);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // QScrollArea::setWidget() switches background filling on for the widget it receives, so the
    // call that switches it off has to come after this one.
    scroll->setWidget(content_);
    // The rows' groups stand on the page's canvas (the scroll area fills its widget otherwise).
    content_->setAutoFillBackground(false);
}

AccountInfoPage::~AccountInfoPage() = default;

// The pointer is good only until the next redraw(), which replaces the rows. An unknown `type`
// gives a default QPointer, that is null.
RowSurface *AccountInfoPage::bindRow(int type) const
{
    return bindRows_.value(type);
}

BaseState::EventMap AccountInfoPage::initEventBus()
{
    // The sign-out is tested first, as there is nothing left to show then. Otherwise the presenter
    // takes over the user's new values before the rows are drawn from them. The explicit redraw()
    // is needed for changes that leave the shown name as it was, such as a new binding.
    const auto follow = [this] {
        if (!session_.signedIn()) {
            closePage();
            return;
        }
        presenter_->refreshFromUser();
        redraw();
    };
    return {
        AccountEvents::onChanged(follow),
        AccountEvents::onRefreshed(follow),
        WechatEvents::onAuthCallback([this](const WechatEvents::AuthCallback &callback) {
            // `weChat_` is empty for a user who got no helper in onStart(); the event is then
            // ignored.
            if (weChat_)
                weChat_->onWebAuthCallback(callback.code, callback.state);
        }),
    };
}

void AccountInfoPage::onStart()
{
    // The watchers ignore the value they receive: redraw() reads the presenter's state itself. A
    // change in `underWay` swaps a binding row's text for the busy indicator or back.
    presenter_->underWay.watch(this, [this](const QSet<int> &) { redraw(); });
    presenter_->shownName.watch(this, [this](const QString &) { redraw(); });
    const std::optional<User> &user = session_.user();
    // A missing platform counts as 0 and so gets a helper. Only platform 7, the number
    // confirmUnbind() is also given for WeChat, goes without one. The helper must be initialised
    // before startAuth(), since init() hands over the callback that receives the code.
    if (user && user->platform.value_or(0) != 7) {
        weChat_.emplace();
        weChat_->init([this](const QString &code, bool fromWeb) { doBindWeiXin(code, fromWeb); });
    }
}

void AccountInfoPage::onDispose()
{
    if (weChat_)
        weChat_->dispose();
    // While the page is open, a newly chosen avatar is only noted as pending; it takes effect
    // here, so that trying several avatars does not mean a save for each.
    presenter_->applyPendingAvatar();
}

void AccountInfoPage::retranslate()
{
    bar_->setTitle(S::current().account_info_title());
    // The action is held as a plain QWidget, so the cast finds out whether it has a text to set.
    if (auto *button = qobject_cast<QAbstractButton *>(deleteAction_))
        button->setText(S::current().cancel_account_title_simply());
    // The texts of the rows are read from S::current() while they are built, so a rebuild is what
    // translates them.
    redraw();
}

void AccountInfoPage::redraw()
{
    // takeAt() hands over the layout item but not its widget, so the two are released separately;
    // spacings have no widget. deleteLater() keeps a row alive until control is back in the event
    // loop, so a redraw started from a row's own handler does not destroy the object that is still
    // running.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old rows still exist at this point, as their deletion is deferred. Without clearing the
    // map, bindRow() could return one of them for a type that no longer has a row.
    bindRows_.clear();
    const std::optional<User> &user = session_.user();
    if (!user)
        return;
    const S &s = S::current();
    // The gap comes before the group, so it also sets the first group apart from the avatar.
    const auto group = [this](const QList<OptionItem *> &items) {
        rows_->addSpacing(24);
        for (qsizetype i = 0; i < items.size(); ++i)
            rows_->addWidget(items.at(i));
    };

    // A missing time becomes 0, and anything not above 0 is shown as "--" instead of a date.
    const qint64 registered = user->time.value_or(0);
    // The numbers given to groupShape() are written out by hand, so adding or moving a row means
    // renumbering the whole group. Only the nickname row has a handler, and only it has the arrow.
    group({
        new OptionItem(
            s.nickname(), trailing(smallText(presenter_->shownName.get())), QString(),
            [this] { editName(); }, groupShape(0, 3)),
        new OptionItem(s.register_date(), smallText(registered > 0 ? time2Date(registered) : "--"),
            QString(), {}, groupShape(1, 3)),
        new OptionItem(s.register_new_account(), smallText(userAccountText(*user)), QString(), {},
            groupShape(2, 3)),
    });

    const QList<AccountBind> binds = accountBindRows(*user);
    QList<OptionItem *> bindItems;
    for (qsizetype i = 0; i < binds.size(); ++i) {
        const AccountBind &bind = binds.at(i);
        QWidget *value = nullptr;
        if (presenter_->underWay.get().contains(bind.type))
            value = new ActivityIndicator(8);
        else
            value = smallText(bind.value.value_or(s.bind_not()));
        // `bind` refers into a list that ends with this function, so the click handler copies the
        // type instead of holding the reference.
        auto *row = new OptionItem(
            bind.name, trailing(value), QString(),
            [this, type = bind.type] { onBindClicked(type); }, groupShape(i, binds.size()));
        row->setObjectName(QStringLiteral("bind_%1").arg(bind.type));
        bindRows_.insert(bind.type, row);
        bindItems.append(row);
    }
    // An empty group would still add its 24 px gap, so it is left out entirely.
    if (!bindItems.isEmpty())
        group(bindItems);

    // This row is made ahead of its group because its title label is styled again below. Its
    // shape, index 1 of 2, is the bottom one, so it has to remain the last in the list.
    auto *logoutRow = new OptionItem(
        s.logout(), trailing(nullptr), QString(), [this] { logout(); }, groupShape(1, 2));
    // Bound again to the theme: the row's own binding would give back the plain title style on a
    // theme change.
    bindTextStyle(logoutRow->titleLabel(), [] {
        TextStyle style = rowTitleStyle();
        style.color = AppTheme::current().colorScheme.error;
        return style;
    });
    group({ new OptionItem(
                s.login_record_manage(), trailing(nullptr), QString(),
                [this] { openLoginRecords(); }, groupShape(0, 2)),
        logoutRow });
}

void AccountInfoPage::editName()
{
    const S &s = S::current();
    // The name is typed for the user signed in now: confirmed after he has signed out or another
    // user has signed in, it renames nobody.
    showTextFieldAlertDialog(this,
        { .hint = s.nickname_input_hint(),
            .initialText = presenter_->shownName.get(),
            .onConfirm =
                [self = QPointer(this), typedFor = session_.userId()](const QString &text) {
                    if (self && self->session_.userId() == typedFor)
                        self->onSetName(text);
                },
            .title = s.nickname() });
}

void AccountInfoPage::onSetName(const QString &text)
{
    // Without a task there is nothing to wait for, so no busy dialog opens.
    std::optional<QCoro::Task<bool>> save = presenter_->setName(text);
    if (!save)
        return;
    // The busy dialog closes through its own handle, also when this page has gone meanwhile.
    LoadingDialogHandle busy = showLoadingDialog(this, {}, false);
    if (LoadingDialog *dialog = busy.dialog()) {
        // The dialog is the context here, not the page, so the closing does not depend on the
        // page. An answer and a failure both close it, and the answer's value is not looked at.
        // The task is moved, so exactly one of the two branches may consume it.
        whenDone(
            std::move(*save), dialog, [busy](bool) mutable { busy.close(); },
            [busy](const TaskFailure &) mutable { busy.close(); });
    } else {
        whenDone(std::move(*save), this, [](bool) {});
    }
}

void AccountInfoPage::onBindClicked(int type)
{
    const std::optional<User> &user = session_.user();
    if (!user)
        return;
    const S &s = S::current();
    // The action is worked out from the user as he is at the time of the click, not from what the
    // row showed when it was drawn.
    switch (bindActionFor(*user, type)) {
    case BindAction::Nothing:
        return;
    case BindAction::PhoneIsOnlyWay:
        showDialogReact(this, s.unbind_phone(), s.unbind_phone_not_other_bind(),
            { .confirmText = s.common_i_see(), .withCancel = false });
        return;
    case BindAction::ConfirmUnbindPhone:
        confirmUnbind(2, s.unbind_phone(), s.unbind_phone_msg());
        return;
    case BindAction::StartWeChatAuth:
        if (weChat_) {
            // Noted before the authorisation starts, because the code arrives later in
            // doBindWeiXin(), which passes this id on. Reading the session's id there would bind
            // whoever is signed in by then.
            weChatAskedFor_ = session_.userId();
            weChat_->startAuth();
        }
        return;
    case BindAction::ConfirmUnbindWeChat:
        confirmUnbind(7, s.common_tips(), s.unbind_weixin_msg());
        return;
    case BindAction::OpenEmailBinding:
        gotoPage(this, new RegisterVerifyPage(3, session_));
        return;
    case BindAction::ConfirmUnbindEmail:
        confirmUnbind(6, s.unbind_email(), s.unbind_email_msg());
        return;
    case BindAction::NotSupported:
        toast(s.not_support());
        return;
    }
}

void AccountInfoPage::confirmUnbind(int type, const QString &title, const QString &message)
{
    // The removal is asked for the user signed in now: confirmed after he has signed out or
    // another user has signed in, it removes nothing.
    QPointer<AccountInfoPresenter> presenter(presenter_);
    // The callback needs only the presenter. That is a child of the page, so the pointer is null
    // once the page has gone and a late confirmation does nothing. `askedFor` is read when the
    // dialog opens, not when it is confirmed, which lets the presenter compare the two users.
    showDialogReact(this, title, message,
        { .confirmCallback =
                [presenter, type, askedFor = session_.userId()] {
                    if (presenter)
                        presenter->unbind(type, askedFor);
                },
            .themeColor = AppTheme::current().colorScheme.error });
}

void AccountInfoPage::doBindWeiXin(const QString &code, bool fromWeb)
{
    // The message can arrive after the page has closed, so the callback holds a weak pointer and
    // shows a dialog only while there is a page to show it on.
    QPointer<AccountInfoPage> self(this);
    // The code binds the user who started the authorisation, and only while he is signed in.
    presenter_->bindWeChat(weChatAskedFor_, code, fromWeb, [self](const QString &message) {
        if (!self)
            return;
        const S &s = S::current();
        showDialogReact(self, s.common_tips(), message,
            { .confirmText = s.common_i_see(), .withCancel = false });
    });
}

void AccountInfoPage::deleteAccount()
{
    const S &s = S::current();
    QPointer<AccountInfoPage> self(this);
    // Confirming deletes nothing yet: it only opens the page with the risks, and from there a
    // further page asks for the proof.
    showDialogReact(this, s.cancel_account_title(), s.cancel_account_hint(),
        { .confirmCallback =
                [self] {
                    if (self)
                        gotoPage(self, new DeleteAccountStep1(self->session_));
                },
            .confirmText = s.cancel_account_view_risk(),
            .themeColor = AppTheme::current().colorScheme.error });
}

void AccountInfoPage::logout()
{
    const S &s = S::current();
    // The sign-out waits for the service's answer (up to its time-out when the service does not
    // answer): the busy dialog shows meanwhile, and the sign-out closes it with the other routes.
    showDialogReact(this, s.logout(), s.logout_confirm_msg(),
        { .confirmCallback =
                [this] {
                    LoadingDialogHandle busy = showLoadingDialog(this, {}, false);
                    // The callback owns a copy of the handle, so closing the dialog needs nothing
                    // from this page, which closes itself once the account event finds nobody
                    // signed in.
                    AccountInfoPresenter::logout(session_, [busy]() mutable { busy.close(); });
                },
            .themeColor = AppTheme::current().colorScheme.error });
}

void AccountInfoPage::openLoginRecords()
{
    LoginRecordManagePage::start(this, session_);
}
