#include "gui/cycle/installment_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/cycle_page_args.h"
#include "base/cycle/installment_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/clock.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/cycle/cycle_sort_menu.h"
#include "gui/cycle/floating_bottom_bar.h"
#include "gui/cycle/installment_detail_page.h"
#include "gui/cycle/installment_item_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPlansFirstLoadDelayMs = 250;

} // namespace

InstallmentListPage::InstallmentListPage(
    UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , onLoadEnd_(std::move(onLoadEnd))
    , presenter_(new InstallmentListPresenter(db, session.userId(), this))
{
    setObjectName(QStringLiteral("InstallmentListPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    content_ = new QWidget;
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(12);
    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setSpacing(12);
    column->addLayout(cardsLayout_);
    // The tips under the cards; the bottom margin keeps the last one clear of the bottom bar.
    auto *tips = new QVBoxLayout;
    tips->setContentsMargins(4, 0, 4, 96);
    tips->setSpacing(8);
    for (const QString &tip : { s.installment_tips1(), s.installment_tips2(), s.installment_tips3(),
             s.installment_tips4() }) {
        auto *label = new ThemedLabel(tip, [] { return AppTheme::current().bodySmall; });
        label->setWordWrap(true);
        tips->addWidget(label);
    }
    column->addLayout(tips);
    column->addStretch(1);
    scroll_->setWidget(content_);
    // Empty until the first load starts.
    content_->hide();
    layout->addWidget(scroll_, 1);

    auto *barContent = new QWidget;
    auto *bottom = new QHBoxLayout(barContent);
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(12);
    auto *sort = new IconButton(Icons::kSort);
    sort->setButtonSize(44);
    sort->setToolTip(s.installment_sort_title());
    connect(sort, &QAbstractButton::clicked, this, &InstallmentListPage::showSortMenu);
    sort_ = sort;
    sort_->hide();
    bottom->addWidget(sort_);
    add_ = new NXSecondaryButton(
        s.common_add_with_plus(), [] { openPage(InstallmentSubmitPageArgs {}); });
    bottom->addWidget(add_, 1);
    bottom_ = new FloatingBottomBar(barContent, this, scroll_);
    bottom_->widget()->setObjectName(QStringLiteral("installmentBottomBar"));
}

BaseState::EventMap InstallmentListPage::initEventBus()
{
    return { onEvent(kEventInstallRefreshLoc, [this] {
        // Before the first load the pending one reads the database anyway.
        if (started_)
            presenter_->refreshLocal();
    }) };
}

void InstallmentListPage::onStart()
{
    presenter_->plans.watch(this, [this](const QList<Installment> &plans) { showPlans(plans); });
    presenter_->loadState().watch(this, [this](const LoadState &state) {
        if (!state.isLoading() && onLoadEnd_)
            onLoadEnd_();
    });
    // The page slides in first; the list is read after it.
    QPointer<InstallmentListPage> self(this);
    Timers::singleShot(kPlansFirstLoadDelayMs, this, [self] {
        if (!self)
            return;
        self->started_ = true;
        self->content_->show();
        self->presenter_->loadList();
    });
}

void InstallmentListPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    bottom_->place();
}

QWidget *InstallmentListPage::bottomBar() const
{
    return bottom_->widget();
}

bool InstallmentListPage::bottomBarShown() const
{
    return bottom_->shown();
}

void InstallmentListPage::startRefresh()
{
    if (started_)
        presenter_->loadList();
    else if (onLoadEnd_)
        onLoadEnd_(); // the first load is still to come: nothing to wait for
}

void InstallmentListPage::showPlans(const QList<Installment> &plans)
{
    qDeleteAll(cards_);
    cards_.clear();
    const qint64 now = Clock::nowSeconds();
    for (const Installment &plan : plans) {
        auto *card = new InstallmentItemWidget(
            plan, now, [this, plan] { openDetail(plan); }, [this] { explainNote(); });
        cardsLayout_->addWidget(card);
        cards_ << card;
    }
    sort_->setVisible(presenter_->showsSortButton());
    bottom_->place();
}

void InstallmentListPage::openDetail(const Installment &plan)
{
    gotoPage(this, new InstallmentDetailPage(plan, session_, db_));
}

void InstallmentListPage::explainNote()
{
    const S &s = S::current();
    whenDone(showDialogReact(this, s.installment_incount_not(), s.installment_incount_not_tips(),
                 { .confirmText = s.common_close(), .withCancel = false }),
        this, [](bool) {});
}

QMenu *InstallmentListPage::showSortMenu()
{
    const S &s = S::current();
    const QStringList labels { s.installment_sort_time(), s.installment_sort_status(),
        s.installment_sort_total_money(), s.installment_sort_money(), s.installment_sort_start(),
        s.installment_sort_left_count() };
    QList<SortMenuItem> items;
    for (int column : InstallmentListPresenter::kMenuColumns)
        items << SortMenuItem { column, labels[column] };
    return popupSortMenu(sort_, items, presenter_->currentSort(),
        [this](int column) { presenter_->tapSort(column); });
}
