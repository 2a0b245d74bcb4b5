#include "gui/cycle/repeat_task_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "gui/cycle/repeat_task_detail_page.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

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

    auto *bottom = new QHBoxLayout;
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
    layout->addLayout(bottom);
}

BaseState::EventMap RepeatTaskListPage::initEventBus()
{
    return { { kEventRepeatTaskRefreshLoc, [this](const QVariant &) {
                  presenter_->refreshLocal();
                  presenter_->startRefresh();
              } } };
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
    presenter_->startRefresh();
}

void RepeatTaskListPage::retranslate()
{
    bar_->setTitle(S::current().repeattask_list_title());
}

void RepeatTaskListPage::startRefresh()
{
    presenter_->startRefresh();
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
}

void RepeatTaskListPage::openEditor(const std::optional<RepeatTask> &task)
{
    gotoPage(this, new RepeatTaskSubmitPage(task, session_, db_));
}

void RepeatTaskListPage::showSortMenu()
{
    const S &s = S::current();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *header
        = menu->addAction(s.installment_sort_title() + u'\n' + s.installment_sort_subtitle());
    header->setEnabled(false);
    const QStringList labels { s.repeattast_sort_time(), s.repeattast_sort_status(),
        s.repeattast_sort_count(), s.repeattast_sort_type() };
    const SortFilter &current = presenter_->currentSort();
    for (int key = 0; key < labels.size(); ++key) {
        QString text = labels[key];
        if (key == current.column)
            text += current.ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        QAction *action = menu->addAction(text);
        if (key == current.column) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        connect(action, &QAction::triggered, this, [this, key] { presenter_->tapSort(key); });
    }
    menu->popup(sort_->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}
