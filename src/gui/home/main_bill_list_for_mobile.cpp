/*
 * Shows the bills of the home period in one scrolling column and keeps it in step with its state
 * object. The state publishes the data; a change made by one bill's event goes to `patchRows`, any
 * other to `rebuild`, and both end in `showHead` and then `showRows` once the first load is in.
 * Head cards are made when first needed and kept: one that drops out of the current set is only
 * hidden. Cards that are pages are started only after this page has started, and are disposed with
 * it.
 */
#include "gui/home/main_bill_list_for_mobile.h"

#include "base/budget/home_budget_entry.h"
#include "base/home/check_month.h"
#include "base/home/main_bill_list_state.h"
#include "base/intl/s.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/home_page_data_list.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/sync_state.h"
#include "base/utils/when_done.h"
#include "gui/account/login_tips_row.h"
#include "gui/account/login_tips_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/budget/budget_cards.h"
#include "gui/home/baoxiao_entry_widget.h"
#include "gui/home/home_actions.h"
#include "gui/home/main_bill_list_top_header_mobile.h"
#include "gui/home/weekly_entry_widget.h"
#include "gui/homeactive/home_activity_slot.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/sync/sync_entry_widget.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using HomeLayoutRules::HeadItem;

namespace {

constexpr int kMobileListSide = 12;

// The user and current book of `session`, asked at each load.
std::function<HomeLoadContext()> sessionContext(UserSession &session)
{
    // Holds `session` by reference, so the session has to outlive the state that keeps this
    // function.
    return [&session] { return HomeLoadContext { session.userId(), session.currentBook() }; };
}

} // namespace

MainBillListForMobile::MainBillListForMobile(UserSession &session, Options options, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , homeTime_(options.homeTime ? options.homeTime : HomeTimeProvider::current())
    , db_(options.db)
    , scroll_(new QScrollArea)
    , content_(new QWidget)
{
    setObjectName(QStringLiteral("mainBillListForMobile"));
    // Neither the options nor `current()` gave a period, so the list owns one. It has to exist
    // before it is handed to the state below.
    if (!homeTime_) {
        ownHomeTime_ = std::make_unique<HomeTimeProvider>();
        homeTime_ = ownHomeTime_.get();
    }
    // Null stays null here and goes so to the sync entry card; the state is given `dataSyncerV2()`
    // in its place.
    syncer_ = options.syncer;
    state_ = new MainBillListState(*homeTime_, options.syncer ? *options.syncer : dataSyncerV2(),
        db_, options.context ? std::move(options.context) : sessionContext(session_), this);

    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(kMobileListSide, 0, kMobileListSide, 0);
    column->setSpacing(0);
    // The cards have a box of their own, so `showHead` can take them out and lay them again
    // without touching the rows below.
    auto *headBox = new QWidget;
    headLayout_ = new QVBoxLayout(headBox);
    headLayout_->setContentsMargins(0, 0, 0, 0);
    headLayout_->setSpacing(12);
    column->addWidget(headBox);
    column->addSpacing(12);
    bills_ = new BillListView(session);
    bills_->setObjectName(QStringLiteral("mainBillRows"));
    bills_->setShrinkWrap(true);
    bills_->setOnGroupClicked([this](qsizetype group) { onGroupTapped(group); });
    column->addWidget(bills_);
    footer_ = new ResponsiveListFooter(false);
    column->addWidget(footer_);
    column->addStretch(1);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);
    content_->hide();

    // The pointer is passed as an argument because a coroutine keeps its parameters in its own
    // frame, while captures live in the lambda object, which may be gone at the next resume.
    indicator_ = new NXRefreshIndicator(scroll_, [this]() -> QCoro::Task<> {
        return [](QPointer<MainBillListForMobile> self) -> QCoro::Task<> {
            if (self)
                co_await self->refreshDataAndStartSync(true);
        }(QPointer<MainBillListForMobile>(this));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(indicator_);

    state_->monthData.watch(this, [this](const HomePageDataList &) {
        if (const std::optional<qint64> patched = state_->patchedBillId())
            patchRows(*patched);
        else
            rebuild();
    });
    // Data that arrive before the flag turns true only keep the content hidden; this watch then
    // builds the column.
    state_->loaded.watch(this, [this](bool) { rebuild(); });
}

MainBillListForMobile::~MainBillListForMobile() = default;

void MainBillListForMobile::onStart()
{
    state_->start();
    QPointer<MainBillListForMobile> self(this);
    // The first frame: the reload, then a synchronisation when due.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->state_->onFirstFrame();
    });
}

void MainBillListForMobile::onDispose()
{
    // Goes over every card made, not just those on show, so a page hidden at the moment is
    // disposed too.
    for (QWidget *widget : std::as_const(cards_)) {
        if (auto *page = qobject_cast<BasePage *>(widget))
            page->dispose();
    }
}

QCoro::Task<bool> MainBillListForMobile::refreshDataAndStartSync(bool forceSync)
{
    return state_->refreshDataAndStartSync(forceSync);
}

bool MainBillListForMobile::isEmpty() const
{
    return state_->isEmpty();
}

void MainBillListForMobile::scrollToTop()
{
    commonScrollToTop(scroll_);
}

void MainBillListForMobile::pullToRefresh()
{
    indicator_->showAndRefresh();
}

void MainBillListForMobile::setFloatingRoom(int height)
{
    footer_->setMinimumRoom(height);
}

QWidget *MainBillListForMobile::footer() const
{
    return footer_;
}

void MainBillListForMobile::onGroupTapped(qsizetype groupIndex)
{
    // With 5 groups, -1 and 5 stop here, as does a tap while there is no list.
    const AbsRangeBillList *list = state_->monthData.get().rangeList();
    if (!list || groupIndex < 0 || groupIndex >= qsizetype(list->groups().size()))
        return;
    // Month headers do nothing; a day header adds an expense at the top of its day.
    if (const auto *day = dynamic_cast<const BillGroupDay *>(list->groups()[groupIndex].get()))
        HomeActions::openBillEditor(
            Bill::kTypeSpend, HomeLayoutRules::dayHeaderBillTime(day->time));
}

// Returns the one widget for `item`, making it on the first call. It is made without a parent;
// adding it to the head layout in `showHead` gives it one, so a new caller must do the same.
QWidget *MainBillListForMobile::card(HeadItem item)
{
    if (QWidget *made = cards_.value(int(item)))
        return made;
    QWidget *made = nullptr;
    switch (item) {
    case HeadItem::LoginTipsLine:
        made = buildLoginTips();
        break;
    case HeadItem::TopHeader:
        made = new MainBillListTopHeaderMobile(session_);
        break;
    case HeadItem::BudgetCard: {
        // The state comes first because the card takes it by reference. Its load waits for the
        // event loop, so `showHead` has laid out the cards before it begins.
        budgetState_ = new HomeBudgetEntryState(*homeTime_,
            HomeBudgetLoader(session_, nullptr, sessionContext(session_)), nullptr, this);
        auto *budget = new BudgetEntryForMobile(*budgetState_, *homeTime_, session_, nullptr);
        budgetState_->data.watch(
            budget, [budget](const std::optional<BudgetSetV2> &set) { budget->showSet(set); });
        budgetState_->start();
        QPointer<HomeBudgetEntryState> loading(budgetState_);
        QTimer::singleShot(0, budgetState_, [loading] {
            if (loading)
                whenDone(loading->loadData(), loading.data(), [] {});
        });
        made = budget;
        break;
    }
    case HeadItem::BaoxiaoCard:
        made = new BaoXiaoEntryWidget;
        break;
    case HeadItem::EmptyState:
        made = new MainBillListEmptyWidget(homeTime_);
        break;
    case HeadItem::LoginTipsCard:
        made = new LoginTipsWidget(1);
        // It is the list's only card: the same gap under the bar as the top header keeps.
        made->setContentsMargins(0, 12, 0, 0);
        break;
    case HeadItem::WeeklyCard: {
        auto *weekly = new WeeklyEntryWidget(session_, db_, nullptr);
        // Runs once, as the card is kept. The start below is for a card first needed while the
        // list is already running.
        state_->setWeeklyPatcher(weekly->weeklyPatcher());
        if (isStarted())
            weekly->start();
        made = weekly;
        break;
    }
    case HeadItem::SyncEntry:
        made = new SyncEntryWidget(syncer_);
        break;
    case HeadItem::ActivitySlot:
        made = new HomeActivitySlot(session_);
        break;
    }
    cards_.insert(int(item), made);
    return made;
}

void MainBillListForMobile::rebuild()
{
    // Nothing at all until the first load has arrived.
    const bool loaded = state_->loaded.get();
    content_->setVisible(loaded);
    if (!loaded)
        return;
    // Forced even if the set of cards is the same: the activity slot's visibility and the sync
    // entry's refresh are settled only during a relay.
    showHead(true);
    showRows(std::nullopt);
}

void MainBillListForMobile::patchRows(qint64 billId)
{
    // A patch before the first load has nothing on screen to change.
    if (!state_->loaded.get()) {
        rebuild();
        return;
    }
    showHead(false);
    showRows(billId);
}

void MainBillListForMobile::showHead(bool relay)
{
    const HomePageDataList &list = state_->monthData.get();
    const AbsRangeBillList *range = list.rangeList();
    const StatSet stat = range ? range->totalStat() : StatSet();
    const QList<HeadItem> items = HomeLayoutRules::mainListHeadItems(
        session_.signedIn(), list.isEmpty(), stat.baoxiaoWithRefund);
    if (relay || items != items_) {
        items_ = items;
        // The cards made so far leave the layout first, since `addWidget` only appends and the
        // order has to follow `items_`. Removing a widget from a layout does not hide it: without
        // `hide` a card no longer wanted would stay painted at its old place.
        for (QWidget *widget : std::as_const(cards_)) {
            headLayout_->removeWidget(widget);
            widget->hide();
        }
        for (HeadItem item : std::as_const(items_)) {
            QWidget *widget = card(item);
            headLayout_->addWidget(widget);
            // Three cards are not simply shown: the activity slot needs an activity, the budget
            // card a loaded set, and the sync entry, hidden above, is just refreshed.
            if (auto *slot = qobject_cast<HomeActivitySlot *>(widget))
                slot->setVisible(slot->hasActivity());
            else if (item != HeadItem::SyncEntry && item != HeadItem::BudgetCard)
                widget->show();
            else if (item == HeadItem::BudgetCard)
                widget->setVisible(budgetState_ && budgetState_->data.get().has_value());
            else if (auto *entry = qobject_cast<SyncEntryWidget *>(widget))
                entry->refresh();
            // Pages start after they are in the layout, and once: the last check skips those
            // started in an earlier relay.
            if (auto *page = qobject_cast<BasePage *>(widget);
                page && isStarted() && !page->isStarted())
                page->start();
        }
    }
    // Outside the relay, so that a patch which leaves the cards in place still brings new figures.
    // A card not made yet is null here and skipped.
    if (auto *top
        = qobject_cast<MainBillListTopHeaderMobile *>(cards_.value(int(HeadItem::TopHeader))))
        top->setList(list);
    if (auto *bx = qobject_cast<BaoXiaoEntryWidget *>(cards_.value(int(HeadItem::BaoxiaoCard))))
        bx->setFigures(stat.totalBaoXiao, stat.notBaoXiao, list.dateFilter);
}

void MainBillListForMobile::showRows(std::optional<qint64> patchedBillId)
{
    const HomePageDataList &list = state_->monthData.get();
    const AbsRangeBillList *range = list.rangeList();
    // Copies the present options so that only `showDate` changes.
    BillListViewOptions options = bills_->billModel()->options();
    options.row.showDate = HomeLayoutRules::mobileRowsShowDate(list.dateFilter);
    bills_->billModel()->setOptions(options);
    // A patch needs a range as well as an id: without a range the rows are cleared in either case.
    if (range && patchedBillId)
        bills_->billModel()->patchList(*range, { *patchedBillId });
    else if (range)
        bills_->billModel()->setList(*range);
    else
        bills_->billModel()->clear();
}
