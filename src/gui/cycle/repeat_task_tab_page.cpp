/*
 * Shows two lists in a stack under one app bar and keeps the segments, the stack and the refresh
 * button in step. index_ says which list is on screen and decides what refresh and help act on,
 * while refreshing_ remembers the list a refresh was started for. Each list is built with a
 * callback that reports the end of its load by number to stopRefresh(), which compares it with
 * refreshing_. The page's own start and disposal are passed on to both lists, whichever one shows.
 */
#include "gui/cycle/repeat_task_tab_page.h"

#include "base/config/api_configs.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/event_log.h"
#include "gui/cycle/installment_list_page.h"
#include "gui/cycle/repeat_task_list_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/theme/icons.h"

#include <QStackedWidget>
#include <QVBoxLayout>

RepeatTaskTabPage::RepeatTaskTabPage(int index, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , index_(index == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("RepeatTaskTabPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    segments_ = new NXSlidingSegmentedControl(
        { s.installment_list_title(), s.repeattask_list_title() }, index_);
    connect(segments_, &NXSlidingSegmentedControl::segmentTapped, this,
        &RepeatTaskTabPage::setCurrentPage);
    refresh_ = new NXRefreshAppBarButton([this] { refreshVisible(); });
    help_ = NXAppBar::buildSimpleBarAction(
        [this] { openHelp(); }, { .icon = Icons::kHelp, .tooltips = s.common_help() });
    bar_ = NXAppBar::build(QString(),
        { .actions = { refresh_, help_ },
            .centerTitle = true,
            .tapScrollToTop = true,
            .titleWidget = segments_ });
    layout->addWidget(bar_);

    // The number in each callback is the list's place in the stack, so stopRefresh() can tell
    // which load ended even after the user has changed segment.
    installments_ = new InstallmentListPage(session, db, [this] { stopRefresh(0); });
    repeatTasks_ = new RepeatTaskListPage(session, db, [this] { stopRefresh(1); });
    // The tab page's bar serves both lists.
    repeatTasks_->appBar()->hide();
    stack_ = new QStackedWidget;
    stack_->addWidget(installments_);
    stack_->addWidget(repeatTasks_);
    stack_->setCurrentIndex(index_);
    layout->addWidget(stack_, 1);
}

void RepeatTaskTabPage::onStart()
{
    installments_->start();
    repeatTasks_->start();
}

void RepeatTaskTabPage::onDispose()
{
    installments_->dispose();
    repeatTasks_->dispose();
}

void RepeatTaskTabPage::retranslate()
{
    const S &s = S::current();
    segments_->setLabels({ s.installment_list_title(), s.repeattask_list_title() });
}

void RepeatTaskTabPage::setCurrentPage(int index)
{
    // The range check matters because the shownPlace property writes here too: a value such as 2
    // or -1 leaves segments, stack and index_ as they were.
    if (index == index_ || index < 0 || index > 1)
        return;
    index_ = index;
    segments_->setCurrentIndex(index);
    stack_->setCurrentIndex(index);
}

void RepeatTaskTabPage::refreshVisible()
{
    // Set before the load starts, so an end reported during startRefresh() is already matched. A
    // refresh of list 1 while list 0 still loads overwrites 0 with 1: the end of list 0 is then
    // ignored and the button runs until list 1 ends.
    refreshing_ = index_;
    if (refresh_)
        refresh_->updateRefreshState(true);
    if (index_ == 0)
        installments_->startRefresh();
    else
        repeatTasks_->startRefresh();
}

void RepeatTaskTabPage::stopRefresh(int list)
{
    // Only the load of the list the refresh was asked for: the other list's first load may end
    // while that refresh still runs.
    if (list != refreshing_)
        return;
    refreshing_ = -1;
    if (refresh_)
        refresh_->updateRefreshState(false);
}

NXRefreshAppBarButton *RepeatTaskTabPage::refreshButton() const
{
    return refresh_;
}

QString RepeatTaskTabPage::helpUrl() const
{
    return index_ == 0 ? ApiConfigs::getInstallmentGuideUrl() : ApiConfigs::getRepeatTaskGuideUrl();
}

void RepeatTaskTabPage::openHelp()
{
    EventLog::logEvent(index_ == 0 ? QStringLiteral("open_guide_install")
                                   : QStringLiteral("open_guide_repeattask"));
    GotoHandler::openGoto(helpUrl());
}
