/*
 * Shows the presenter's plans as a list of cards and wires sorting, refreshing, the detail page
 * and the note dialog to it. Starting the page subscribes to the plan list and the load state,
 * then puts off the first load until the slide-in is over; each later change of the list replaces
 * the cards. Both refresh paths read started_ to tell whether that first load has begun, and leave
 * the work to it if it has not.
 */
#include "gui/cycle/installment_list_page.h"

#include "base/book/user_session.h"
#include "base/cycle/cycle_page_args.h"
#include "base/cycle/installment_list_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/clock.h"
#include "base/utils/when_done.h"
#include "gui/cycle/cycle_sort_menu.h"
#include "gui/cycle/installment_detail_page.h"
#include "gui/cycle/installment_item_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/navigation/navigator.h"

InstallmentListPage::InstallmentListPage(
    UserSession &session, Database *db, std::function<void()> onLoadEnd, QWidget *parent)
    : CycleListPage(session, db, std::move(onLoadEnd), parent)
    , presenter_(new InstallmentListPresenter(db, session.userId(), session, this))
{
    setObjectName(QStringLiteral("InstallmentListPage"));
    const S &s = S::current();
    addTips([] {
        const S &t = S::current();
        return QStringList { t.installment_tips1(), t.installment_tips2(), t.installment_tips3(),
            t.installment_tips4() };
    });
    finishLayout({ .objectName = QStringLiteral("installmentBottomBar"),
        .sortToolTip = s.installment_sort_title(),
        .onAdd = [] { openPage(InstallmentSubmitPageArgs {}); } });
    // Empty until the first load starts.
    content_->hide();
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
    // Subscribed before any load is scheduled, so the result of the first one already reaches
    // showPlans.
    presenter_->items.watch(this, [this](const QList<Installment> &plans) { showPlans(plans); });
    watchLoads(presenter_->loadState());
    loadAfterSlideIn([this] {
        content_->show();
        presenter_->loadList();
    });
}

void InstallmentListPage::startRefresh()
{
    // onLoadEnd_ still runs when no load is started, so that a caller waiting for the end of the
    // refresh is released.
    if (started_)
        presenter_->loadList();
    else if (onLoadEnd_)
        onLoadEnd_(); // the first load is still to come: nothing to wait for
}

void InstallmentListPage::showPlans(const QList<Installment> &plans)
{
    // One time serves all cards, so their next dates are judged against the same moment. Each tap
    // handler copies its plan, since `plans` is only a reference and the tap comes later. A plan
    // without an id gets the key -1.
    QList<KeyedCard> cards;
    const qint64 now = Clock::nowSeconds();
    for (const Installment &plan : plans)
        cards << KeyedCard { plan.dataId.value_or(-1),
            new InstallmentItemWidget(
                plan, now, [this, plan] { openDetail(plan); }, [this] { explainNote(); }) };
    replaceCards(cards, presenter_->showsSortButton());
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
    // `labels` is indexed by the column number itself, not by the position in the menu: column 2
    // gets the total money label. The values in kMenuColumns must therefore stay within 0 to 5,
    // and a new column needs its label at the matching index.
    QList<SortMenuItem> items;
    for (int column : InstallmentListPresenter::kMenuColumns)
        items << SortMenuItem { column, labels[column] };
    return popupSortMenu(sortButton(), items, presenter_->currentSort(),
        [this](int column) { presenter_->tapSort(column); });
}
