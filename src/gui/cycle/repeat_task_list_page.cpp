#include "gui/cycle/repeat_task_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/utils/timers.h"
#include "gui/cycle/cycle_sort_menu.h"
#include "gui/cycle/floating_bottom_bar.h"
#include "gui/cycle/repeat_task_detail_page.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>

namespace {

constexpr int kFirstLoadDelayMs = 250;

} // namespace

RepeatTaskListPage::RepeatTaskListPage(
    UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , onLoadEnd_(std::move(onLoadEnd))
    , presenter_(new RepeatTaskListPresenter(db, session.userId(), this))
{
    setObjectName(QStringLiteral("RepeatTaskListPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    refresh_ = new NXRefreshAppBarButton([this] { startRefresh(); });
    bar_ = NXAppBar::build(s.repeattask_list_title(),
        { .actions = { refresh_ }, .scrollTarget = scroll_, .tapScrollToTop = true });
    layout->addWidget(bar_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(12);
    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setSpacing(12);
    column->addLayout(cardsLayout_);
    // The tips under the cards; the bottom margin keeps the last one clear of the bottom bar.
    auto *tips = new ThemedLabel(
        s.repeattask_tips_1() + u'\n' + s.repeattask_tips_2() + u'\n' + s.repeattask_tips_3(),
        [] { return AppTheme::current().bodySmall; });
    tips->setWordWrap(true);
    tips->setContentsMargins(4, 0, 4, 96);
    column->addWidget(tips);
    column->addStretch(1);
    scroll_->setWidget(content);
    layout->addWidget(scroll_, 1);

    // The bottom bar floats over the list (the tips' bottom margin keeps it off the last tip).
    auto *barContent = new QWidget;
    auto *bottom = new QHBoxLayout(barContent);
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(12);
    auto *sort = new IconButton(Icons::kSort);
    sort->setButtonSize(44);
    connect(sort, &QAbstractButton::clicked, this, &RepeatTaskListPage::showSortMenu);
    sort_ = sort;
    sort_->hide();
    bottom->addWidget(sort_);
    add_ = new NXSecondaryButton(s.common_add_with_plus(), [this] { openEditor(std::nullopt); });
    bottom->addWidget(add_, 1);
    bottom_ = new FloatingBottomBar(barContent, this, scroll_);
    bottom_->widget()->setObjectName(QStringLiteral("repeatTaskBottomBar"));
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
    presenter_->tasks.watch(this, [this](const QList<RepeatTask> &tasks) { showTasks(tasks); });
    presenter_->loadState().watch(this, [this](const LoadState &state) {
        if (refresh_)
            refresh_->updateRefreshState(state.isLoading());
        if (!state.isLoading() && onLoadEnd_)
            onLoadEnd_();
    });
    // The page slides in first; the list is read after it.
    QPointer<RepeatTaskListPage> self(this);
    Timers::singleShot(kFirstLoadDelayMs, this, [self] {
        if (!self)
            return;
        self->started_ = true;
        self->presenter_->startRefresh();
    });
}

void RepeatTaskListPage::retranslate()
{
    bar_->setTitle(S::current().repeattask_list_title());
}

void RepeatTaskListPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    bottom_->place();
}

void RepeatTaskListPage::startRefresh()
{
    if (started_)
        presenter_->startRefresh();
}

QWidget *RepeatTaskListPage::bottomBar() const
{
    return bottom_->widget();
}

bool RepeatTaskListPage::bottomBarShown() const
{
    return bottom_->shown();
}

void RepeatTaskListPage::showTasks(const QList<RepeatTask> &tasks)
{
    qDeleteAll(cards_);
    cards_.clear();
    for (const RepeatTask &task : tasks) {
        auto *card = new RepeatTaskItemWidget(
            task, [this, task] { openEditor(task); },
            [this, task] { gotoPage(this, new RepeatTaskDetailPage(task, session_, db_)); });
        cardsLayout_->addWidget(card);
        cards_ << card;
    }
    sort_->setVisible(presenter_->showsSortButton());
    bottom_->place();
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
    for (int key = 0; key < labels.size(); ++key)
        items << SortMenuItem { key, labels[key] };
    return popupSortMenu(
        sort_, items, presenter_->currentSort(), [this](int key) { presenter_->tapSort(key); });
}
