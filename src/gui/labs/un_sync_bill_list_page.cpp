/*
 * Shows either the waiting bills or an empty hint, whichever the presenter's data calls for.
 * onStart() and the bill events ask the presenter to read; what it finds comes back through two
 * watches into show(), which decides from the list and the load state together. Tapping a row
 * reads that bill again in full before opening it.
 */
#include "gui/labs/un_sync_bill_list_page.h"

#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/labs/un_sync_bill_list_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/empty_list_hint_widget.h"

#include <QVBoxLayout>

// The presenter gets the user id as it is now and a function that reads the current one when
// called. That function and the tap handler hold a reference to the session, which must outlive
// the page.
UnSyncBillListPage::UnSyncBillListPage(UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , presenter_(new UnSyncBillListPresenter(
          db, session.userId(), this, [&session] { return session.userId(); }))
    , bar_(NXAppBar::build(QString()))
    , list_(new BillListView(session, {}, nullptr))
    , empty_(new EmptyListHintWidget)
{
    setObjectName(QStringLiteral("unSyncBillListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);
    list_->hide();
    empty_->hide();
    // The rows hold only the columns they show: a tap opens the bill read whole. A bill waiting
    // to be deleted opens without its actions: an edit would bring it back.
    list_->setOnBillClicked([this, &session](const Bill &bill) {
        const Bill whole = presenter_->wholeBill(bill);
        // The status is taken from the bill just read, not from the tapped row.
        BillListView::openBill(this, whole,
            list_->billModel()->options().editable && whole.status != Bill::kStatusDeleted,
            session);
    });
}

BaseState::EventMap UnSyncBillListPage::initEventBus()
{
    // A bill added, changed or deleted (from this page's preview too) changes what waits.
    const auto reload = [this] { presenter_->reload(); };
    // A finished synchronisation uses load(), as onStart() does; the bill events use reload().
    return { BillEvents::onSyncSucceeded([this] { presenter_->load(); }),
        BillEvents::onAdded(reload), BillEvents::onEdited(reload), BillEvents::onDeleted(reload) };
}

void UnSyncBillListPage::onStart()
{
    presenter_->list.watch(this, [this](const auto &) { show(); });
    presenter_->loadState().watch(this, [this](const LoadState &) { show(); });
    presenter_->load();
}

void UnSyncBillListPage::retranslate()
{
    show();
}

void UnSyncBillListPage::show()
{
    bar_->setTitle(presenter_->title());
    const auto &list = presenter_->list.get();
    // The test of `list` comes before any use of it, so list->bills() is not reached while there
    // is no list.
    const bool loaded = presenter_->loadState().get().isLoaded() && list;
    const bool hasBills = loaded && !list->bills().isEmpty();
    if (hasBills)
        list_->billModel()->setList(*list);
    // Before loading is done both widgets are hidden; with no bills the hint shows, with three the
    // list does.
    list_->setVisible(hasBills);
    empty_->setVisible(loaded && !hasBills);
}
