#include "gui/cycle/repeat_task_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/utils/timers.h"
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
constexpr int kBarSlideMs = 250;

// The sort menu's header, which cannot be chosen: the title over the subtitle, 48 high.
class SortMenuHeader : public QWidget
{
public:
    SortMenuHeader(const QString &title, const QString &subtitle)
    {
        setMinimumHeight(48);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 4, 20, 4);
        column->setSpacing(0);
        column->addWidget(new ThemedLabel(title, [] { return AppTheme::current().bodyMedium; }));
        column->addWidget(new ThemedLabel(subtitle, [] { return AppTheme::current().bodySmall; }));
    }
};

// One order of the sort menu, drawn by itself so that the current one can take the accent
// colour (a menu draws every plain entry alike). A click or Return chooses it and closes the menu.
class SortMenuEntry : public QWidget
{
public:
    SortMenuEntry(const QString &text, bool current, QAction *action, QMenu *menu)
        : action_(action)
        , menu_(menu)
    {
        setObjectName(QStringLiteral("sortMenuEntry"));
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 8, 20, 8);
        label_ = new ThemedLabel(text, [current] {
            TextStyle style = AppTheme::current().bodyMedium;
            if (current) {
                style.color = AppTheme::current().colorScheme.secondary;
                style.weight = QFont::Medium;
            }
            return style;
        });
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label_);
    }

    QLabel *label() const { return label_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.fillRect(rect(), withOpacity(AppTheme::current().colorScheme.secondary, 0.12));
    }
    void enterEvent(QEnterEvent *event) override
    {
        setFocus(Qt::MouseFocusReason);
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QWidget::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
        event->accept();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
            || event->key() == Qt::Key_Space) {
            choose();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void choose()
    {
        if (action_)
            action_->trigger();
        if (menu_)
            menu_->close();
    }

    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    QLabel *label_;
};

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
    bottomBar_ = new BottomPanelWrapper(barContent, this);
    bottomBar_->setObjectName(QStringLiteral("repeatTaskBottomBar"));
    bottomBar_->raise();

    barAnim_ = new QVariantAnimation(this);
    barAnim_->setDuration(kBarSlideMs);
    barAnim_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(barAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        barOffset_ = value.toDouble();
        placeBottomBar();
    });
    scrollHide_ = new ScrollHideViewWrapper(this);
    scrollHide_->init(scroll_, [this](bool visible) { setBottomBarShown(visible); });
}

BaseState::EventMap RepeatTaskListPage::initEventBus()
{
    return { { kEventRepeatTaskRefreshLoc, [this](const QVariant &) {
                  presenter_->refreshLocal();
                  // Before the first load the pending one reads the database anyway.
                  startRefresh();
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
    placeBottomBar();
}

void RepeatTaskListPage::startRefresh()
{
    if (started_)
        presenter_->startRefresh();
}

void RepeatTaskListPage::setBottomBarShown(bool shown)
{
    if (shown == barShown_)
        return;
    barShown_ = shown;
    barAnim_->stop();
    const double target = shown ? 0.0 : 1.0;
    if (!Navigator::animationsEnabled()) {
        barOffset_ = target;
        placeBottomBar();
        return;
    }
    // From where the bar is, so that a turn halfway through a slide does not jump.
    barAnim_->setStartValue(barOffset_);
    barAnim_->setEndValue(target);
    barAnim_->start();
}

void RepeatTaskListPage::placeBottomBar()
{
    const QRect area = scroll_->geometry();
    const int height = bottomBar_->sizeHint().height();
    bottomBar_->setGeometry(area.left(), area.bottom() + 1 - height + qRound(barOffset_ * height),
        area.width(), height);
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
    placeBottomBar();
}

void RepeatTaskListPage::openEditor(const std::optional<RepeatTask> &task)
{
    gotoPage(this, new RepeatTaskSubmitPage(task, session_, db_));
}

QMenu *RepeatTaskListPage::showSortMenu()
{
    const S &s = S::current();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *header = new QWidgetAction(menu);
    header->setDefaultWidget(
        new SortMenuHeader(s.installment_sort_title(), s.installment_sort_subtitle()));
    header->setEnabled(false);
    menu->addAction(header);
    const QStringList labels { s.repeattast_sort_time(), s.repeattast_sort_status(),
        s.repeattast_sort_count(), s.repeattast_sort_type() };
    const SortFilter &current = presenter_->currentSort();
    for (int key = 0; key < labels.size(); ++key) {
        auto *action = new QWidgetAction(menu);
        const bool isCurrent = key == current.column;
        QString text = labels[key];
        if (isCurrent)
            text += current.ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        action->setText(text);
        action->setDefaultWidget(new SortMenuEntry(text, isCurrent, action, menu));
        connect(action, &QAction::triggered, this, [this, key] { presenter_->tapSort(key); });
        menu->addAction(action);
    }
    menu->popup(sort_->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
    return menu;
}
