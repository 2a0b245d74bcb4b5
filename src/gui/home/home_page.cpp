/*
 * Lets the token-refresh screen and the content take turns in one column. `chooseScreen` makes the
 * decision at start, on an account event and when the token screen calls back, and may be called
 * again at no cost. The content is made once and afterwards only hidden or shown, while the token
 * screen is deleted as soon as it is not needed. Start-up prompts arrive through the callbacks
 * given to `HomeStartupTasks`.
 */
#include "gui/home/home_page.h"

#include "base/account/login_token_refresher.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/home/startup_tasks.h"
#include "base/home/weekly_entry_helper.h"
#include "base/utils/when_done.h"
#include "gui/home/token_refresh_compat_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/remote_config/config_kit_dialogs.h"
#include "gui/settings/upgrade_info_dialog.h"

#include <QVBoxLayout>

namespace {

NoticeDialogData noticeDialogData(const ConfigKitNotice &notice)
{
    return { .title = notice.title,
        .content = notice.content,
        .gotoUrl = notice.gotoUrl.isNull() ? QString() : notice.gotoUrl,
        .gotoTitle = notice.gotoTitle };
}

UpgradeDialogData upgradeDialogData(const UpgradeVersionInfo &offer)
{
    // An offer without change logs is passed on as an empty list.
    return { .title = offer.title,
        .versionName = offer.versionName,
        .versionCode = offer.versionCode,
        .changeLogs = offer.changeLogs.value_or(QStringList()),
        .downloadUrl = offer.downloadUrl };
}

// Shows `content` as a sheet; the task ends when it is closed.
QCoro::Task<> closedSheet(QWidget *context, QWidget *content)
{
    // The sheet's result is awaited and dropped, which gives the plain task that `showUpgradeLog`
    // has to return.
    QCoro::Task<QVariant> sheet = showSheet(context, content);
    co_await std::move(sheet);
}

} // namespace

// An empty factory has to stay empty: wrapped in a lambda it would count as set, and
// `chooseScreen` would then call an empty function.
HomePage::HomePage(ContentFactory content, UserSession &session, QWidget *parent)
    : HomePage(content
            ? LayoutFactory([content = std::move(content)](HomePage &) { return content(); })
            : LayoutFactory(),
        session, parent)
{ }

HomePage::HomePage(LayoutFactory content, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , makeContent_(std::move(content))
    , startup_(nullptr)
    , homeTime_(new HomeTimeProvider(nullptr, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    startup_ = new HomeStartupTasks(
        { .showUpgradeLog
            = [this]() -> QCoro::Task<> { return closedSheet(this, new UpgradeInfoDialog); },
            .showNotice =
                [this](const ConfigKitNotice &notice) {
                    ConfigKitNoticeDialog::show(this, noticeDialogData(notice));
                },
            .showUpgrade =
                [this](const UpgradeVersionInfo &offer) {
                    UpgradeVersionDialog::show(this, upgradeDialogData(offer));
                } },
        session_, this);
}

BaseState::EventMap HomePage::initEventBus()
{
    return { AccountEvents::onChanged([this] { chooseScreen(); }) };
}

void HomePage::onStart()
{
    // Set up before `chooseScreen` makes the content, so that a period the content changes while
    // starting is already followed.
    WeeklyEntryHelper::followHomePeriod(*homeTime_, this);
    chooseScreen();
    startup_->schedule();
}

void HomePage::onDispose()
{
    // Content never made, or one that is a plain widget, casts to null and is left alone.
    if (auto *page = qobject_cast<BasePage *>(content_.data()))
        page->dispose();
}

void HomePage::chooseScreen()
{
    if (LoginTokenRefresher::needRefresh()) {
        if (!tokenRefresh_) {
            tokenRefresh_ = new TokenRefreshCompatWidget(
                session_,
                [self = QPointer<HomePage>(this)] {
                    if (self)
                        self->chooseScreen();
                },
                this);
            layout()->addWidget(tokenRefresh_);
        }
        tokenRefresh_->show();
        if (content_)
            content_->hide();
        // With the token lost at start, this return also puts off making the content until a later
        // call finds the token in order.
        return;
    }
    if (tokenRefresh_) {
        // Its own button may be what called: it goes once that press is over.
        tokenRefresh_->hide();
        tokenRefresh_->deleteLater();
        tokenRefresh_ = nullptr;
    }
    // Starting belongs to the making, so later calls only show the content and do not start it
    // twice.
    if (!content_ && makeContent_) {
        content_ = makeContent_(*this);
        if (content_) {
            content_->setParent(this);
            layout()->addWidget(content_);
            if (auto *page = qobject_cast<BasePage *>(content_.data()))
                page->start();
        }
    }
    if (content_)
        content_->show();
}

void HomePage::retranslate()
{
    if (tokenRefresh_)
        tokenRefresh_->retranslate();
}

void HomePage::applyTheme()
{
    if (tokenRefresh_)
        tokenRefresh_->applyTheme();
}
