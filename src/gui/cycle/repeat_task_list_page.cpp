/*
 * Lists the user's repeat tasks as cards and leads from them to the editor and to a task's bills.
 * The presenter holds the tasks and their order; whenever its items change, showTasks() makes a
 * new set of cards and hands it to the base class. Refreshes and sort choices go to the presenter
 * and come back by that same path. The base class supplies the scroll area, the layout and the
 * started_ flag that holds back early refreshes.
 */
#include "gui/cycle/repeat_task_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "gui/cycle/cycle_sort_menu.h"
#include "gui/cycle/repeat_task_detail_page.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/refresh_button.h"
#include "gui/navigation/navigator.h"

#include <QScrollArea>
#include <QVBoxLayout>

RepeatTaskListPage::RepeatTaskListPage(
    UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent)
    : CycleListPage(session, db, std::move(onLoadEnd), parent)
    , presenter_(new RepeatTaskListPresenter(db, session.userId(), session, this))
{
    setObjectName(QStringLiteral("RepeatTaskListPage"));
    const S &s = S::current();
    refresh_ = new NXRefreshAppBarButton([this] { startRefresh(); });
    bar_ = NXAppBar::build(s.repeattask_list_title(),
        { .actions = { refresh_ }, .scrollTarget = scroll_, .tapScrollToTop = true });
    layout_->addWidget(bar_);
    addTips([] {
        const S &t = S::current();
        return QStringList { t.repeattask_tips_1(), t.repeattask_tips_2(), t.repeattask_tips_3() };
    });
    finishLayout({ .objectName = QStringLiteral("repeatTaskBottomBar"),
        .sortToolTip = {},
        .onAdd = [this] { openEditor(std::nullopt); } });
}

BaseState::EventMap RepeatTaskListPage::initEventBus()
{
    return { onEvent(kEventRepeatTaskRefreshLoc, [this] {
        presenter_->refreshLocal();
        // Before the first load the pending one reads the database anyway.
        startRefresh();
    }) };
}

void RepeatTaskListPage::onStart()
{
    // Both watches are in place before the first load is asked for, so its tasks and its loading
    // state reach the page.
    presenter_->items.watch(this, [this](const QList<RepeatTask> &tasks) { showTasks(tasks); });
    watchLoads(presenter_->loadState(), [this](bool loading) {
        if (refresh_)
            refresh_->updateRefreshState(loading);
    });
    // Calls the presenter directly, because the page's own startRefresh() does nothing while
    // started_ is false.
    loadAfterSlideIn([this] { presenter_->startRefresh(); });
}

void RepeatTaskListPage::retranslate()
{
    CycleListPage::retranslate();
    bar_->setTitle(S::current().repeattask_list_title());
}

void RepeatTaskListPage::startRefresh()
{
    if (started_)
        presenter_->startRefresh();
}

void RepeatTaskListPage::showTasks(const QList<RepeatTask> &tasks)
{
    QList<KeyedCard> cards;
    // Each callback keeps its own copy of the task, as the list passed in may have changed by the
    // time a card is tapped. The key is the task's id, or -1 without one.
    for (const RepeatTask &task : tasks)
        cards << KeyedCard { task.taskId.value_or(-1),
            new RepeatTaskItemWidget(
                task, [this, task] { openEditor(task); },
                [this, task] { gotoPage(this, new RepeatTaskDetailPage(task, session_, db_)); }) };
    replaceCards(cards, presenter_->showsSortButton());
}

void RepeatTaskListPage::openEditor(const std::optional<RepeatTask> &task)
{
    gotoPage(this, new RepeatTaskSubmitPage(task, session_, db_));
}

QMenu *RepeatTaskListPage::showSortMenu()
{
    const S &s = S::current();
    const QStringList labels { s.repeattast_sort_time(), s.repeattast_sort_status(),
        s.repeattast_sort_count(), s.repeattast_sort_type() };
    QList<SortMenuItem> items;
    // The key is the label's position: 0 time, 1 status, 2 count, 3 type. The presenter receives
    // and reports the same numbers, so reordering the labels alone would make an entry sort by
    // something else.
    for (int key = 0; key < labels.size(); ++key)
        items << SortMenuItem { key, labels[key] };
    return popupSortMenu(sortButton(), items, presenter_->currentSort(),
        [this](int key) { presenter_->tapSort(key); });
}
