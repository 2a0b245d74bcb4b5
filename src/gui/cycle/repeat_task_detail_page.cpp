/*
 * Shows the bills made by one repeat task: an app bar over a list, with a hint that appears when
 * there is nothing to list. The presenter loads the bills by the task's packId, and the watch set
 * up in onStart() carries the results to the list and the hint. Bill events and a change of
 * language end in the same loadBills() call, so rows are not patched one by one.
 */
#include "gui/cycle/repeat_task_detail_page.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_detail_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/cycle/cycle_bills_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/empty_list_hint_widget.h"

#include <QVBoxLayout>

RepeatTaskDetailPage::RepeatTaskDetailPage(
    const RepeatTask &task, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new RepeatTaskDetailPresenter(
          task.packId, [&session] { return session.userId(); }, db, this))
{
    setObjectName(QStringLiteral("RepeatTaskDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BillListViewOptions options;
    options.row.showDate = true;
    options.row.fullDate = true;
    list_ = new BillListView(session, options);
    // The list has to exist before the bar, which takes it as its scroll target.
    bar_ = NXAppBar::build(
        S::current().repeattask_list_title(), { .scrollTarget = list_, .tapScrollToTop = true });
    layout->addWidget(bar_);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->addWidget(list_, 1);
    empty_ = new EmptyListHintWidget(S::current().common_no_bills());
    body->addWidget(empty_, 1);
    layout->addLayout(body, 1);
}

BaseState::EventMap RepeatTaskDetailPage::initEventBus()
{
    const auto reload = [this] { presenter_->loadBills(); };
    return { BillEvents::onEdited(reload), BillEvents::onDeleted(reload),
        BillEvents::onAdded(reload), BillEvents::onSyncSucceeded(reload) };
}

void RepeatTaskDetailPage::onStart()
{
    // The watch comes before the first load, so that the list and the hint are already listening
    // when the bills arrive.
    watchCycleBills(*presenter_, list_, this, [this](bool any) { empty_->setVisible(!any); });
    presenter_->loadBills();
}

void RepeatTaskDetailPage::retranslate()
{
    bar_->setTitle(S::current().repeattask_list_title());
    empty_->setTexts(S::current().common_no_bills(), QString());
    presenter_->loadBills();
}
