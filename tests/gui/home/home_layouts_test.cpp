// The phone and tablet homes and their main bill list over a database and synchroniser of their
// own: header cards, rows, tabs, the add buttons, pull-to-refresh and F5, the day header's editor
// time; and their screenshots in both themes and languages (home_mobile_*, home_tablet_* with
// NELVOX_SCREENSHOTS_DIR set).

#include "base/bill/submit_bill_args.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/config/user_api_configs.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/home/home_page_data_loader.h"
#include "base/home/main_bill_list_state.h"
#include "base/home/weekly_entry_helper.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/sync/data_syncer_v2.h"
#include "gui/account/login_tips_row.h"
#include "gui/account/login_tips_widget.h"
#include "gui/asset/asset_list_page.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/baoxiao_entry_widget.h"
#include "gui/home/home_page_for_mobile.h"
#include "gui/home/home_page_for_tablet.h"
#include "gui/home/home_page_tab_bar.h"
#include "gui/home/main_bill_list_for_mobile.h"
#include "gui/home/main_bill_list_top_header_mobile.h"
#include "gui/kit/fab_button.h"
#include "gui/kit/main_header_widget.h"
#include "gui/kit/refresh_button.h"
#include "gui/pickers/year_month_picker.h"
#include "support/fake_api.h"
#include "support/fake_app_state.h"
#include "support/fake_clock.h"
#include "support/fake_sync_service.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/quick_syncer.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include <QAbstractItemModelTester>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using HomeLayoutRules::HeadItem;

namespace {

// The user both fixtures open their database for. homeBill stamps the same id on its bills, so the
// database, the bills and the signed-in user or session agree.
const QString kLayoutUser = QStringLiteral("u1");
constexpr qint64 kLayoutBook = 7;

// Takes a plain bill from billtest and stamps it with this suite's user and book, the pair the
// homes under test load for. The time is in seconds, as localSeconds returns it. A test that needs
// another owner, book or type overwrites the field afterwards.
Bill homeBill(qint64 id, qint64 time, double money, int type = Bill::kTypeSpend)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = kLayoutUser;
    b.bookId = kLayoutBook;
    b.money = money;
    return b;
}

// Fixture for homes that follow the signed-in user and the current book. The database is real but
// lives in a temporary directory, while the clock, the API and the sync server are fakes. The
// pages borrow raw pointers to the members below, so TearDown has to take the pages down first.
class HomeLayoutsTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A process-wide switch, put back in TearDown. With it off, a header card does not depend
        // on a picture from the network.
        MainHeaderWidget::setNetworkCoversEnabled(false);
        api.signIn(kLayoutUser, QStringLiteral("token-1"));
        // Opened for the same user that was just signed in, and before the synchroniser, which
        // works on this database.
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("layouts.db")), kLayoutUser);
        syncer = quickSyncer(db.get());
        context.userId = kLayoutUser;
        context.book = Book(kLayoutBook, kLayoutUser, QStringLiteral("Family"));
        context.book.cover = QStringLiteral("-");
        // The book manager is shared by the whole process, so it is given the same book as the
        // context here and returned to its default in TearDown. The two must agree, because the
        // rename test goes through the manager while the list loads by the context.
        BookManager::bookManager().switchBook(context.book, false);
        // The period is worked out on demand from the book's configuration and the fake clock.
        // With the clock on 15 March 2024 and an unconfigured book this gives March 2024, the
        // month storeMarch fills.
        homeTime = std::make_unique<HomeTimeProvider>(
            [this] { return checkMonth(context.book.config, Clock::now()); });
        // Another process-wide value. It needs the period, so it can only be set once homeTime
        // exists.
        weeklyEntryParamProvider().set(
            WeeklyEntryHelper::paramsForPeriod(homeTime->get(), nullptr, kLayoutBook));
        // Stands in for the bill editor: instead of opening a page it records the arguments. Tests
        // count the entries of this list and read initType and billTime from them.
        PageRegistry::instance().add(
            pageName<SubmitBillArgs>(), [this](const PageArgs &args) { opened << args; });
        // No activity: the banner slot stays empty.
        api.service.on(QStringLiteral("active/home"),
            [](const FakeService::Request &) { return FakeService::Reply::error(1, {}); });
    }
    // The order matters: first the pages, then the synchroniser they point to, then the requests
    // still under way. The database, the period and the API go last, with the fixture's members.
    // Everything process-wide that SetUp or a test changed is put back at the end.
    void TearDown() override
    {
        PageRegistry::instance().remove(pageName<SubmitBillArgs>());
        // Deletes the navigator with the pages on it while the database, the period and the
        // synchroniser still exist. flushDeletes then carries out the deferred deletions, so that
        // no page is left to react to what follows.
        delete nav;
        nav = nullptr;
        flushDeletes();
        // A synchronisation may still be writing to the database. It gets up to ten seconds to
        // finish before its object is destroyed.
        if (syncer->isSyncing()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        }
        syncer.reset();
        FakeApi::waitForRequestsToEnd();
        // One test switches the accounts off. Setting the value again here keeps the other tests
        // independent of the order they run in.
        UserApiConfigs::save(QStringLiteral("asseton2"), 1);
        BookManager::bookManager().switch2Default();
        api.signOut();
        MainHeaderWidget::setNetworkCoversEnabled(true);
    }

    // The context is handed over as a function and not as a value, so a test can assign a new user
    // or book to the member and have the next load use it. The three pointers stay owned by the
    // fixture.
    MainBillListForMobile::Options listOptions()
    {
        return { .context = [this] { return context; },
            .db = db.get(),
            .homeTime = homeTime.get(),
            .syncer = syncer.get() };
    }
    // Writes straight to the database and sends no event, so a list that is already open does not
    // show these bills until it reloads.
    void store(const QList<Bill> &bills) { BillDao(db.get()).saveAll(bills); }
    // The figures other tests rely on: expenses 30 + 12.5 = 42.50, income 800.00, balance 757.50.
    // Two days hold the three bills, which makes 2 day headers + 3 bills = 5 rows in the month
    // view. In the year view it is 1 month header + 3 bills = 4 rows.
    void storeMarch()
    {
        store({ homeBill(1, localSeconds(2024, 3, 5, 9), 30),
            homeBill(2, localSeconds(2024, 3, 5, 23, 59, 58), 12.5),
            homeBill(3, localSeconds(2024, 3, 12, 18), 800, Bill::kTypeIncome) });
    }
    // A page pushed on the navigator and started; waits for its list's first load.
    template<typename Page> Page *open(Page *page)
    {
        // Pushing the page is what starts it. The first load runs asynchronously, so nothing about
        // rows or cards can be checked before the loaded flag is set.
        nav->push(page);
        MainBillListForMobile *list = page->billList();
        EXPECT_TRUE(spinUntil([list] { return list->state().loaded.get(); }));
        // The flag says that the data is there. The short spin afterwards lets queued work such as
        // layout and visibility changes run too.
        spinFor(20);
        return page;
    }
    HomePageForMobile *openMobile()
    {
        // Sized before the page is made, so that the page is laid out once at phone width and not
        // first at the window's earlier size.
        nav->resize(420, 860);
        return open(new HomePageForMobile(listOptions(), UserSession::app()));
    }
    HomePageForTablet *openTablet()
    {
        // The same for the tablet, in a window nearly twice as wide.
        nav->resize(800, 1000);
        return open(new HomePageForTablet(listOptions(), UserSession::app()));
    }
    // Waits until no synchronisation is running. A failed ASSERT in here leaves only this helper;
    // the calling test goes on with the failure recorded.
    void waitForSync()
    {
        // Gives a synchronisation that is only queued the chance to start. Without this spin
        // isSyncing could be false simply because nothing has begun, and the wait would end too
        // early.
        spinFor(20);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        // Lets the list take in what the synchronisation announced when it ended.
        spinFor(20);
    }

    // Noon on 15 March 2024, in milliseconds, hence the factor 1000. It fixes the current month,
    // the chooser's last year and the spacing between synchronisations, which tests step over with
    // advance.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeAppState appState;
    FakeApi api;
    // Answers through the service of the API above, so it has to be declared after it.
    FakeSyncService server { api.service };
    // Declared before the database, so it is destroyed after it: the file is closed before its
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSyncerV2> syncer;
    // Read by the functions in listOptions and homeTime each time they are called. Assigning to it
    // has no visible effect until the list is told to refresh.
    HomeLoadContext context;
    std::unique_ptr<HomeTimeProvider> homeTime;
    // One entry for each time the editor would have opened, in order, holding the arguments it was
    // given.
    QList<PageArgs> opened;
};

// Follows one open list through three periods: a month with bills, the whole year and an empty
// month. The page is never reopened; each change of homeTime has to reach the rows, the head cards
// and the chooser by itself.
TEST_F(HomeLayoutsTest, ThePhoneListShowsItsHeaderCardsAndRowsForThePeriod)
{
    storeMarch();
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    waitForSync();
    // The activity slot is listed although its request was answered with an error: the item keeps
    // its place in the head and merely has nothing to show.
    EXPECT_EQ(list->headItems(),
        QList<HeadItem>({ HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
            HeadItem::BudgetCard, HeadItem::WeeklyCard }));
    // Two day groups of March, their bills without date.
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 5);
    EXPECT_FALSE(list->billList()->billModel()->options().row.showDate);
    auto *top = qobject_cast<MainBillListTopHeaderMobile *>(list->headCard(HeadItem::TopHeader));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->header()->balanceLabelText(), "Balance");
    EXPECT_EQ(top->header()->balanceText(), "757.50");
    // 30 + 12.5 = 42.50 spent against 800.00 received, which leaves the 757.50 above.
    EXPECT_EQ(top->header()->bottomLineText(), "Income: 800.00  Expense: 42.50");
    EXPECT_FALSE(top->header()->hasImageCover()) << "a cover of \"-\" is a plain card";
    EXPECT_TRUE(top->header()->bookEntry()->isVisible());

    // A year period: month groups, bills with their date; the chooser follows the period.
    homeTime->set(DateFilter::create(2024));
    // The load runs in the background, so the test waits for the loaded data and not for homeTime.
    // A month below 1 marks a period that covers a whole year.
    ASSERT_TRUE(spinUntil([list] { return list->state().monthData.get().dateFilter.month() < 1; }));
    EXPECT_TRUE(list->billList()->billModel()->options().row.showDate);
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 4);
    EXPECT_EQ(page->monthChooser()->titleText(), "2024");

    // An empty month: the empty state, no weekly card.
    homeTime->set(DateFilter::create(2024, 2));
    // February has no stored bills. The wait is on the list's own verdict, since the old rows stay
    // until the new period is loaded.
    ASSERT_TRUE(spinUntil([list] { return list->isEmpty(); }));
    EXPECT_EQ(list->headItems(),
        QList<HeadItem>({ HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
            HeadItem::BudgetCard, HeadItem::EmptyState }));
    EXPECT_TRUE(list->headCard(HeadItem::EmptyState)->isVisible());
    EXPECT_FALSE(list->headCard(HeadItem::WeeklyCard)->isVisible());
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 0);
}

// A bill event changes the rows of its bill and the figures of the head cards, never the whole
// list; the rows end as a fresh list of the same bills shows them, and the empty state comes
// with the last deletion.
TEST_F(HomeLayoutsTest, ABillEventPatchesItsRowsAndTheHeadFigures)
{
    storeMarch();
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    waitForSync();
    BillListModel *model = list->billList()->billModel();
    // Checks the row signals of each change while it happens. In fatal mode an inconsistent
    // insert, removal or move ends the test run at the faulty step, not at some later comparison.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts whole-list resets. Right rows alone would not prove patching, because a reset
    // followed by a rebuild ends with the same rows.
    QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
    auto *top = qobject_cast<MainBillListTopHeaderMobile *>(list->headCard(HeadItem::TopHeader));
    ASSERT_NE(top, nullptr);
    // Sends the event alone and leaves the database untouched, so what changes in the list can
    // only come from the bill carried by the event.
    const auto send = [](const QString &event, const Bill &bill) {
        EventBus::eventBus().sendEvent(event, QVariant::fromValue(bill));
    };
    // Builds a second model from the bills the state holds now, with the same options, and returns
    // its row texts. Comparing them with the rows shown proves that the patched list equals a
    // rebuilt one, including the day headers with their sums.
    const auto rowsOfAFreshList = [list] {
        BillListModel fresh(UserSession::app(), list->billList()->billModel()->options());
        fresh.setList(*list->state().monthData.get().rangeList());
        QStringList texts;
        for (int i = 0; i < fresh.rowCount(); ++i)
            texts << fresh.data(fresh.index(i), Qt::DisplayRole).toString();
        return texts;
    };
    const auto rowsShown = [model] {
        QStringList texts;
        for (int i = 0; i < model->rowCount(); ++i)
            texts << model->data(model->index(i), Qt::DisplayRole).toString();
        return texts;
    };

    // 12 March already has a header, so only one row is added: 5 + 1 = 6. The balance falls by the
    // expense, 757.50 - 7.50 = 750.00. The checks follow without a wait, so the event has to be
    // handled before sendEvent returns.
    send(kEventBillAdd, homeBill(4, localSeconds(2024, 3, 12, 9), 7.5));
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_EQ(top->header()->balanceText(), "750.00");
    EXPECT_EQ(rowsShown(), rowsOfAFreshList());
    // The bill leaves 12 March, which keeps its header for the income, and gets a new header on 1
    // March: 6 + 1 = 7 rows.
    send(kEventBillEdit, homeBill(4, localSeconds(2024, 3, 1, 9), 7.5)); // to a day of its own
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_EQ(rowsShown(), rowsOfAFreshList());
    // The bills sent have no time and no money, so the list has to find its rows by the id.
    // Headers go with the last bill of their day: 4 takes 1 March along (7 to 5 rows), 3 takes 12
    // March (to 3), 1 leaves its day standing (to 2) and 2 empties the list.
    for (qint64 id : { 4, 3, 1, 2 })
        send(kEventBillDelete, homeBill(id, 0, 0));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(top->header()->balanceText(), "0.00");
    EXPECT_TRUE(list->headItems().contains(HeadItem::EmptyState));
    EXPECT_TRUE(list->headCard(HeadItem::EmptyState)->isVisible());
}

TEST_F(HomeLayoutsTest, ReimbursableBillsBringTheirCardAndSigningOutTheSignInCard)
{
    Bill reimbursable = homeBill(4, localSeconds(2024, 3, 8, 10), 200);
    // The type decides that the card appears. Nothing of this bill has been reimbursed yet, so the
    // open amount and the total are both 200.00.
    reimbursable.type = Bill::kTypeBaoxiao;
    store({ reimbursable });
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    waitForSync();
    ASSERT_TRUE(list->headItems().contains(HeadItem::BaoxiaoCard));
    auto *bx = qobject_cast<BaoXiaoEntryWidget *>(list->headCard(HeadItem::BaoxiaoCard));
    ASSERT_NE(bx, nullptr);
    EXPECT_EQ(bx->titleText(), "Reimbs.");
    EXPECT_EQ(bx->valueText(), "UnReimb: 200.00 Total: 200.00");

    // Signed out with nothing in the default book: the sign-in card alone.
    api.signOut();
    // No user and the book with id -1 are what the list loads by when signed out. The fixture's
    // function hands them over at the next refresh.
    context = { QString(), Book(-1, QString()) };
    // refreshData is a coroutine. waitFor runs the event loop until it has finished, so the cards
    // can be checked straight afterwards.
    EXPECT_TRUE(QCoro::waitFor(list->state().refreshData()));
    EXPECT_EQ(list->headItems(), QList<HeadItem>({ HeadItem::LoginTipsCard }));
    EXPECT_TRUE(list->headCard(HeadItem::LoginTipsCard)->isVisible());
    EXPECT_NE(qobject_cast<LoginTipsWidget *>(list->headCard(HeadItem::LoginTipsCard)), nullptr);
    EXPECT_FALSE(list->headCard(HeadItem::TopHeader)->isVisible());
}

// A tap on a day header opens the editor with a time just after that day's newest bill, so that
// the new bill sorts on top of its day without falling into the next one.
TEST_F(HomeLayoutsTest, ADayHeaderOpensTheEditorWithinItsDay)
{
    storeMarch();
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    // Rows newest first: 12 March, its income; 5 March, 23:59:58, 09:00.
    list->onGroupTapped(1);
    // The argument counts groups and not rows: 0 is 12 March and 1 is 5 March, although the header
    // of 5 March is the third row.
    list->onGroupTapped(0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].value(QStringLiteral("initType")).toInt(), Bill::kTypeSpend);
    // The newest bill of this day is from 23:59:58. Two seconds later would be midnight and thus 6
    // March, so the time stops at the last second of the day, 23:59:59.
    EXPECT_EQ(opened[0].value(QStringLiteral("billTime")).toDateTime(),
        QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    // No limit applies here: the newest bill is from 18:00:00, and two seconds are added.
    EXPECT_EQ(opened[1].value(QStringLiteral("billTime")).toDateTime(),
        QDateTime(QDate(2024, 3, 12), QTime(18, 0, 2)));

    // Month headers do nothing.
    homeTime->set(DateFilter::create(2024));
    // The group index means a day only in a month period. The wait makes sure that group 0 is the
    // month header before it is tapped.
    ASSERT_TRUE(spinUntil([list] { return list->state().monthData.get().dateFilter.month() < 1; }));
    list->onGroupTapped(0);
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(HomeLayoutsTest, TabsSwitchPagesAndTheShownTabScrollsToTheTop)
{
    // Fourteen days with one bill each make 28 rows, more than the phone window can show, so there
    // is something to scroll.
    for (int day = 1; day <= 14; ++day)
        store({ homeBill(100 + day, localSeconds(2024, 3, day, 10), day) });
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    EXPECT_TRUE(page->tabBar()->isVisible());
    EXPECT_FALSE(page->addButton()->isVisible()) << "the tab bar's add button stands in";
    EXPECT_EQ(page->actionTooltips(), QStringList({ "Calendar View", "Statistical Reports" }));

    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    // A precondition for the scroll checks: with nothing to scroll, the value would be 0 from the
    // start and the waits below would pass without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // The bills tab is already shown, so the tap changes no page and scrolls up instead. The
    // scroll takes time, hence the wait for the value 0.
    QTest::mouseClick(page->tabBar()->billTab(), Qt::LeftButton);
    EXPECT_EQ(page->tabIndex(), 0);
    ASSERT_TRUE(spinUntil([bar] { return bar->value() == 0; }, 3000));

    // The accounts tab: switched at once, its own bar actions and title.
    QTest::mouseClick(page->tabBar()->assetTab(), Qt::LeftButton);
    EXPECT_EQ(page->tabIndex(), 2);
    ASSERT_NE(page->assetPage(), nullptr);
    EXPECT_EQ(page->pages()->currentWidget(), page->assetPage());
    // The chooser belongs to the bills tab. Callers get null while the accounts are shown and have
    // to ask again after each switch, not keep the pointer.
    EXPECT_EQ(page->monthChooser(), nullptr);
    EXPECT_EQ(page->actionTooltips(), QStringList({ "Hidden Assets", "Add Asset" }));
    EXPECT_TRUE(page->tabBar()->assetTab()->isSelected());
    EXPECT_FALSE(page->tabBar()->billTab()->isSelected());

    // A sign-in or a sign-out makes the accounts tab afresh for whoever is signed in now;
    // another announcement of the same user keeps it.
    for (const bool signIn : { true, false }) {
        SCOPED_TRACE(signIn ? "another user signed in" : "signed out");
        // A QPointer turns null when its page is destroyed. That shows the replacement more surely
        // than comparing addresses, since a new page might be given the address of the old one.
        const QPointer<AssetListPage> before = page->assetPage();
        // Announces the user for whom the tab was made. The deletions are flushed before the
        // check, because a page that was only marked for deletion would still look kept.
        EventBus::eventBus().sendEvent(kEventAccountChange, UserSession::app().signedIn());
        flushDeletes();
        EXPECT_EQ(page->assetPage(), before.data()) << "the same user announced again";
        // The first round goes from u1 to u-other, the second from u-other to nobody, so each
        // round starts with the tab the previous one made.
        if (signIn)
            api.signIn(QStringLiteral("u-other"));
        else
            api.signOut();
        EventBus::eventBus().sendEvent(kEventAccountChange, UserSession::app().signedIn());
        flushDeletes();
        EXPECT_TRUE(before.isNull());
        ASSERT_NE(page->assetPage(), nullptr);
        EXPECT_EQ(page->pages()->currentWidget(), page->assetPage());
        // Replacing the page must not throw the user back to the bills: the accounts tab stays
        // selected and its new page is the one on show.
        EXPECT_EQ(page->tabIndex(), 2);
    }

    QTest::mouseClick(page->tabBar()->billTab(), Qt::LeftButton);
    EXPECT_EQ(page->pages()->currentWidget(), list);
    EXPECT_NE(page->monthChooser(), nullptr);

    // A tap on the app bar beside the chooser scrolls the list to the top as well.
    bar->setValue(bar->maximum());
    // A quarter of the way across the bar the click lands beside the chooser. On the chooser
    // itself it would open the sheet.
    QTest::mouseClick(page->appBar(), Qt::LeftButton, {}, QPoint(page->appBar()->width() / 4, 20));
    ASSERT_TRUE(spinUntil([bar] { return bar->value() == 0; }, 3000));
}

// No bills are stored: the chooser works on the period alone. It is opened first by a call and
// then by the keyboard, and afterwards the period is written directly, as the sheet does when it
// is confirmed.
TEST_F(HomeLayoutsTest, ThePeriodChooserOpensTheYearMonthSheetAndWritesTheHomePeriod)
{
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    EXPECT_EQ(page->monthChooser()->titleText(), "3/2024");
    EXPECT_EQ(page->monthChooser()->accessibleName(), "Current month");
    page->monthChooser()->openChooser();
    auto *picker = top<NXYearMonthPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->maxYear(), 2034) << "ten years after the current one";
    EXPECT_NE(picker->rangeLayout(), nullptr);
    nav->pop();
    // Lets the closing sheet finish its animation, so that the next lookup of the top page can
    // only find a sheet opened by the Return key.
    settleAnimations(nav);

    // The keyboard reaches it by Tab, and Return opens the same sheet.
    EXPECT_TRUE(page->monthChooser()->focusPolicy() & Qt::TabFocus);
    page->monthChooser()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->monthChooser(), Qt::Key_Return);
    ASSERT_NE(top<NXYearMonthPicker>(), nullptr);
    nav->pop();

    // Choosing the period already shown still reloads.
    const quint64 loads = list->state().presenter().reads();
    // The period is the same as before and so are the rows, so the only sign of a reload is the
    // presenter's count of reads going up.
    homeTime->update([](DateFilter &period) { period = DateFilter::create(2024, 3); });
    ASSERT_TRUE(spinUntil([list, loads] { return list->state().presenter().reads() > loads; }));
    // A default filter has neither year nor month and stands for all bills. The title follows at
    // once, without waiting for the load.
    homeTime->set(DateFilter());
    EXPECT_EQ(page->monthChooser()->titleText(), "All");
}

TEST_F(HomeLayoutsTest, TheHeaderCardFollowsItsCoverThePreviewAndTheBooksChanges)
{
    storeMarch();
    HomePageForMobile *page = openMobile();
    auto *top = qobject_cast<MainBillListTopHeaderMobile *>(
        page->billList()->headCard(HeadItem::TopHeader));
    ASSERT_NE(top, nullptr);
    MainHeaderWidget *header = top->header();
    EXPECT_EQ(header->bookNameText(), "Family");
    EXPECT_EQ(header->heightForWidth(347), 140);

    // A packaged picture shows (the book editor's preview cover); "-" is a plain card.
    header->setCover(QStringLiteral("assets/icons/ic_main_empty.svg"));
    // Told from the setting alone, without waiting for a download: the picture comes from the
    // packaged assets, and network covers are off in this fixture.
    EXPECT_TRUE(header->hasImageCover());
    header->setCover(QStringLiteral("-"));
    EXPECT_FALSE(header->hasImageCover());
    header->setPreview(true);
    EXPECT_FALSE(header->bookEntry()->isVisible());
    header->setPreview(false);

    // The current book renamed: the card follows; another book's change does not reach it.
    Book renamed = context.book;
    renamed.name = QStringLiteral("Travel");
    // Updates the manager only. The card still says Family after this and after the event for book
    // 99. It takes the new name when the event for its own book arrives.
    ASSERT_TRUE(BookManager::bookManager().updateCurrentBook(renamed));
    Book other(99, kLayoutUser, QStringLiteral("Other"));
    EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(other));
    EXPECT_EQ(header->bookNameText(), "Family");
    EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(renamed));
    EXPECT_EQ(header->bookNameText(), "Travel");
    // The name read to screen readers carries the figures too, so it has to be kept in step with
    // the balance shown.
    EXPECT_TRUE(header->accessibleName().startsWith("Home Statistics: Balance 757.50"));
}

// The phone home at 400 px by the keyboard: from the page Tab stops only where the user sees a
// stop (never the page, its scroll area or a chart), the first press on the drawer button, and
// every control the mouse can tap is among the stops, in the order shown.
TEST_F(HomeLayoutsTest, TabReachesEveryControlOfThePhoneHomeAndOnlyWhereItIsSeen)
{
    storeMarch();
    HomePageForMobile *page = openMobile();
    // Narrowed after opening, so the stops are those of the home laid out again at 400 px, where
    // the controls have less room.
    nav->resize(400, 800);
    waitForSync();
    nav->activateWindow();
    // Qt gives the keyboard focus only within an active window, so the walk must not start before
    // the activation has gone through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    // Starts the walk from the page itself, so that the first stop recorded is the one reached by
    // the user's first press of Tab.
    page->setFocus(Qt::OtherFocusReason);

    const QList<TabStop> stops = walkTabStops();
    ASSERT_FALSE(stops.isEmpty());
    QStringList names;
    for (const TabStop &stop : stops) {
        names << stop.name;
        EXPECT_TRUE(stop.seen) << "reached but not seen: " << stop.name.toStdString();
        // The list of bills is a scroll area by type but a proper stop, since its rows are used
        // from the keyboard. Other scroll areas would be stops on which nothing can be seen to
        // have the focus.
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea *>(stop.widget)
            && !qobject_cast<BillListView *>(stop.widget))
            << "a scroll area in the chain: " << stop.name.toStdString();
        EXPECT_NE(stop.widget, page);
    }
    EXPECT_EQ(stops.first().widget->objectName(), "drawerButton") << names.join(", ").toStdString();
    // The stops every tap target has, in the order shown (the others lie between them).
    const QStringList shownOrder { "drawerButton", "appBarChoseMonth", "homeRefresh",
        "headerBookEntry", "mainBillRows", "tabBills", "tabBarAdd", "tabAssets" };
    // Counts how many of the expected names were met in their order. It moves on only when the
    // next name turns up, so extra stops in between do no harm: drawerButton, another stop,
    // appBarChoseMonth gives 2. A name that is missing or too early leaves the count below 8.
    qsizetype at = 0;
    for (const TabStop &stop : stops) {
        if (at < shownOrder.size() && stop.widget->objectName() == shownOrder[at])
            ++at;
    }
    EXPECT_EQ(at, shownOrder.size()) << "stops: " << names.join(", ").toStdString();
}

// The balance card's book chip: reached by Tab with an outline, opened by Return, Enter or Space
// as a tap opens it, and never focused by a click (no outline after a tap).
TEST_F(HomeLayoutsTest, TheBookChipIsReachedByTabAndOpenedByItsKeys)
{
    int opens = 0;
    // The entry refers to the local counter, so it has to be removed again before this test ends.
    PageRegistry::instance().add(
        pageName<BookListPageArgs>(), [&opens](const PageArgs &) { ++opens; });
    storeMarch();
    HomePageForMobile *page = openMobile();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *top = qobject_cast<MainBillListTopHeaderMobile *>(
        page->billList()->headCard(HeadItem::TopHeader));
    ASSERT_NE(top, nullptr);
    QWidget *chip = top->header()->bookEntry();
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->focusPolicy(), Qt::TabFocus);

    // Taken before the chip has the focus. The outline is then found as a difference between the
    // two pictures, without fixing its colour or width.
    const QImage unmarked = chip->grab().toImage();
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chip->hasFocus());
    EXPECT_NE(chip->grab().toImage(), unmarked) << "no outline while it has the keys";
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(chip, key);
    // One opening for each of the three keys. The click below adds the fourth.
    EXPECT_EQ(opens, 3);

    // Takes the focus off the chip first. Only then does its having no focus after the click show
    // that the click did not give it any.
    page->setFocus(Qt::OtherFocusReason);
    clickThroughWindow(chip, chip->rect().center());
    EXPECT_EQ(opens, 4);
    EXPECT_FALSE(chip->hasFocus()) << "a click left the outline";

    // In the book editor's preview the card takes no tap and no Tab.
    top->header()->setPreview(true);
    EXPECT_EQ(chip->focusPolicy(), Qt::NoFocus);
    top->header()->setPreview(false);
    PageRegistry::instance().remove(pageName<BookListPageArgs>());
}

TEST_F(HomeLayoutsTest, AddButtonsFollowTheAssetSwitchAndASignedOutEmptyList)
{
    // Signing out and changing the context come before the page is opened, so that even the first
    // load is a signed-out one.
    api.signOut();
    context = { QString(), Book(-1, QString()) };
    // With the accounts switched off the phone home has no tab bar, and the add button of the page
    // itself comes into play.
    UserApiConfigs::save(QStringLiteral("asseton2"), 0);
    HomePageForMobile *phone = openMobile();
    EXPECT_FALSE(phone->tabBar()->isVisible());
    EXPECT_FALSE(phone->addButton()->isVisible()) << "signed out with nothing listed";

    Bill local = homeBill(7, localSeconds(2024, 3, 10, 9), 5);
    local.userid = QStringLiteral(""); // as a bill saved while signed out is stored
    // The book with id -1 is the one the context names, so the refresh below finds this bill.
    local.bookId = -1;
    store({ local });
    // The bill was written behind the list's back, so it takes a refresh to show it and, with the
    // list no longer empty, the add button.
    EXPECT_TRUE(QCoro::waitFor(phone->billList()->state().refreshData()));
    EXPECT_FALSE(phone->billList()->isEmpty());
    EXPECT_TRUE(phone->addButton()->isVisible());
    // Signed out with bills: the sign-in hint row under the top header.
    auto *hint = qobject_cast<LoginTipsRow *>(phone->billList()->headCard(HeadItem::LoginTipsLine));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());

    // The tablet keeps the same rule whatever the asset switch says.
    UserApiConfigs::save(QStringLiteral("asseton2"), 1);
    // Opened on top of the phone home without openTablet, so the window keeps its phone size and
    // the phone page stays below for the last part of the test.
    HomePageForTablet *tablet = open(new HomePageForTablet(listOptions(), UserSession::app()));
    EXPECT_TRUE(tablet->addButton()->isVisible());
    EXPECT_EQ(tablet->actionTooltips(), QStringList({ "Calendar View", "Statistical Reports" }));

    // A tap adds an expense, a long press (or a right click) an income.
    QTest::mouseClick(tablet->addButton(), Qt::LeftButton);
    // Made by hand and sent to the button as the context menu request that a right click causes.
    // The local point is mapped to the screen because the event carries both positions.
    QContextMenuEvent menu(
        QContextMenuEvent::Mouse, QPoint(4, 4), tablet->addButton()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(tablet->addButton(), &menu);
    ASSERT_EQ(opened.size(), 2);
    // A tap passes no type at all and leaves the choice to the editor. Only the income entry names
    // its type.
    EXPECT_FALSE(opened[0].contains(QStringLiteral("initType")));
    EXPECT_EQ(opened[1].value(QStringLiteral("initType")).toInt(), Bill::kTypeIncome);

    // The tab bar's add button: a tap adds an expense, a press held adds an income.
    nav->pop();
    spinFor(20);
    phone->show();
    phone->onTabTapped(0);
    QWidget *add = phone->tabBar()->addButton();
    QTest::mouseClick(add, Qt::LeftButton);
    // Pressed and not released: the income editor has to open while the button is still held. The
    // release comes only after the fourth entry has been seen.
    QTest::mousePress(add, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return opened.size() == 4; }, 3000));
    QTest::mouseRelease(add, Qt::LeftButton);
    EXPECT_FALSE(opened[2].contains(QStringLiteral("initType")));
    EXPECT_EQ(opened[3].value(QStringLiteral("initType")).toInt(), Bill::kTypeIncome);
    EXPECT_EQ(opened.size(), 4) << "the release that ends a long press adds nothing";
}

TEST_F(HomeLayoutsTest, TheTabletListsLastRowScrollsClearOfTheAddButton)
{
    QList<Bill> bills;
    // Two bills on each of fifteen days make 45 rows with their headers, enough to overflow all
    // the window sizes tried below.
    for (int day = 1; day <= 15; ++day) {
        bills << homeBill(100 + day, localSeconds(2024, 3, day, 9), day)
              << homeBill(200 + day, localSeconds(2024, 3, day, 19), 2 * day);
    }
    store(bills);
    HomePageForTablet *tablet = openTablet();
    // Upright, wide and low, and narrow windows in turn. The one page is resized and not reopened,
    // so the room kept free at the end has to follow each new layout.
    for (const QSize window : { QSize(800, 1000), QSize(1000, 700), QSize(600, 900) }) {
        nav->resize(window);
        spinFor(30);
        FabButton *add = tablet->addButton();
        ASSERT_TRUE(add->isVisible());
        QScrollArea *scroll = tablet->billList()->scrollArea();
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the list scrolls";
        // To the end, again while the cards above the list still grow.
        QScrollBar *bar = scroll->verticalScrollBar();
        // Runs at least once and at most ten times. When a card above grows after the jump, the
        // maximum moves away from the value just set, and one jump would stop short of the end.
        for (int i = 0; i < 10 && (i == 0 || bar->value() != bar->maximum()); ++i) {
            bar->setValue(bar->maximum());
            spinFor(10);
        }
        ASSERT_EQ(bar->value(), bar->maximum());
        QWidget *rows = tablet->billList()->billList();
        // The lower edge of the rows, converted to the page's coordinates so that scrolling is
        // taken into account. Since y grows downwards, the rows are clear of the button when this
        // value is no greater than the button's top.
        const int lastRowBottom = rows->mapTo(tablet, QPoint(0, rows->height())).y();
        EXPECT_LE(lastRowBottom, add->geometry().top()) << window.width() << "x" << window.height();
        // The free room comes from the list's footer, which therefore has to be at least as tall
        // as the button.
        EXPECT_GE(tablet->billList()->footer()->height(), add->height());
    }
}

TEST_F(HomeLayoutsTest, PullToRefreshAndF5ReloadAndForceASynchronisation)
{
    HomePageForMobile *page = openMobile();
    MainBillListForMobile *list = page->billList();
    waitForSync();
    // Taken after the first synchronisation has ended, so that a later rise can only come from the
    // refresh.
    const int pulls = server.calls(FakeSyncService::kPull);

    // Stored behind the list's back: only a reload shows it; past the synchroniser's spacing.
    clock.advance(11000);
    store({ homeBill(9, localSeconds(2024, 3, 14, 9), 9) });
    list->pullToRefresh();
    // The indicator has to turn at once. Checking this first also keeps the wait below from
    // passing before the refresh has begun.
    EXPECT_TRUE(list->refreshIndicator()->isRefreshing());
    ASSERT_TRUE(spinUntil([list] { return !list->refreshIndicator()->isRefreshing(); }));
    EXPECT_FALSE(list->isEmpty());
    waitForSync();
    // Compared as greater and not as exactly one more, because one synchronisation may pull in
    // several requests.
    EXPECT_GT(server.calls(FakeSyncService::kPull), pulls);

    // F5 does what the refresh button does: the button spins until the reload is done.
    store({ homeBill(10, localSeconds(2024, 3, 14, 10), 10) });
    // Moves past the spacing once more, counted from the synchronisation that the pull has just
    // caused.
    clock.advance(11000);
    // Sent to the page directly, so the test needs neither an active window nor the focus.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &f5);
    EXPECT_TRUE(page->refreshButton()->isRefreshing());
    ASSERT_TRUE(spinUntil([page] { return !page->refreshButton()->isRefreshing(); }));
    // Both bills are from 14 March: one day header and two bills.
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 3);
    waitForSync();
}

TEST_F(HomeLayoutsTest, TheDrawerSlidesInWithItsContentAndATapBesideOrEscapeClosesIt)
{
    for (int day = 1; day <= 14; ++day)
        store({ homeBill(100 + day, localSeconds(2024, 3, day, 10), day) });
    HomePageForMobile *page = openMobile();
    int made = 0;
    // Registers a maker for the drawer's content and counts its calls. The two buttons give Tab
    // two known places to stop at.
    page->setDrawerContent([&made](QWidget *parent) {
        ++made;
        auto *menu = new QWidget(parent);
        menu->setObjectName(QStringLiteral("drawerMenu"));
        auto *entries = new QVBoxLayout(menu);
        for (const char *name : { "entryA", "entryB" }) {
            auto *entry = new QPushButton(QString::fromLatin1(name));
            entry->setObjectName(QString::fromLatin1(name));
            entries->addWidget(entry);
        }
        return menu;
    });
    page->openDrawer();
    // The drawer slides in from the left edge, so an x of 0 means that it has arrived.
    ASSERT_TRUE(spinUntil([page] { return page->drawer()->geometry().x() == 0; }, 3000));
    EXPECT_TRUE(page->isDrawerOpen());
    EXPECT_NE(page->drawer()->findChild<QWidget *>(QStringLiteral("drawerMenu")), nullptr);
    EXPECT_LE(page->drawer()->width(), 304);

    // Ten pixels from the right edge at half height. The drawer is at most 304 wide and the page
    // 420, so x = 410 lies beside it and on the shade.
    const QPoint beside(page->width() - 10, page->height() / 2);
    QWidget *shade = page->childAt(beside);
    ASSERT_NE(shade, nullptr);
    // The click is given in the shade's own coordinates, hence the conversion of the point from
    // the page's.
    QTest::mouseClick(shade, Qt::LeftButton, {}, shade->mapFrom(page, beside));
    ASSERT_TRUE(spinUntil([page] { return !page->drawer()->isVisible(); }, 3000));
    page->openDrawer();
    EXPECT_EQ(made, 1) << "the content is made once";

    // Escape closes it too, and only it: the page stays.
    ASSERT_TRUE(spinUntil([page] { return page->drawer()->geometry().x() == 0; }, 3000));
    // While it is open Tab goes round its entries only, never to the page under the shade.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->setFocus(Qt::OtherFocusReason);
    QStringList reached;
    // Three presses for two entries: the third shows that the chain wraps round inside the drawer.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(reached, QStringList({ "entryA", "entryB", "entryA" }));
    // The scrolling keys leave the list under the shade where it is; closed, End scrolls it.
    QScrollBar *bar = page->billList()->scrollArea()->verticalScrollBar();
    // The list must have room to move, or the keys below would leave it at 0 whether the drawer
    // holds them back or not.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    // Puts the focus on the page, the place from which the scrolling keys move the list when the
    // drawer is closed.
    page->setFocus(Qt::OtherFocusReason);
    for (const Qt::Key key : { Qt::Key_End, Qt::Key_PageDown, Qt::Key_Down })
        QTest::keyClick(page, key);
    EXPECT_EQ(bar->value(), 0);
    // Brings the focus back into the drawer, so that closing it with Escape has to hand the focus
    // on to a widget that stays visible.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // If Escape closed the page as well, the page would be deleted here. The guarded pointer lets
    // the wait below notice that without touching a dead object.
    const QPointer<HomePageForMobile> kept(page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flushDeletes();
    ASSERT_EQ(nav->top(), page) << "the page was closed";
    ASSERT_TRUE(spinUntil([kept] { return kept && !kept->drawer()->isVisible(); }, 3000));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "drawerButton")
        << "the keys stayed in the closed drawer";
    // The same key that did nothing before now reaches the end of the list, which shows that
    // closing the drawer gives the scrolling keys back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(HomeLayoutsTest, Screenshots)
{
    storeMarch();
    Bill reimbursable = homeBill(20, localSeconds(2024, 3, 14, 12), 128);
    reimbursable.type = Bill::kTypeBaoxiao;
    store({ homeBill(21, localSeconds(2024, 3, 13, 19), 56.8), reimbursable });
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    // Holds a function and not a finished page, so each home is opened only when its turn comes
    // and the window has the size it asks for.
    struct Shot
    {
        QString name;
        std::function<QWidget *()> open;
    };
    const Shot views[] = {
        { QStringLiteral("home_mobile"), [this] { return openMobile(); } },
        { QStringLiteral("home_tablet"), [this] { return openTablet(); } },
    };
    for (const Shot &view : views) {
        QWidget *page = view.open();
        waitForSync();
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            // Sent by hand, so that the open page takes up its texts in the language just chosen
            // without being made again.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(nav, &change);
            spinFor(30);
            const QImage image = renderWidget(nav);
            EXPECT_GT(image.height(), 800);
            // A dark theme must give a picture that is dark on average and a light one must not.
            // This catches a page that kept the colours of the previous theme.
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark) << view.name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                shots + QLatin1Char('/') + view.name + QLatin1Char('_') + look.suffix()
                    + QStringLiteral(".png")));
            // Only the tablet home passes the cast, and it gets a second picture of the end of its
            // list.
            if (auto *tablet = qobject_cast<HomePageForTablet *>(page)) {
                // Scrolled to the end: the last row above the add button.
                QScrollBar *bar = tablet->billList()->scrollArea()->verticalScrollBar();
                bar->setValue(bar->maximum());
                spinFor(10);
                EXPECT_TRUE(saveWidgetScreenshot(nav,
                    shots + QLatin1Char('/') + view.name + QStringLiteral("_end_") + look.suffix()
                        + QStringLiteral(".png")));
                // Back to the top, since the same page is used for the next theme and language.
                bar->setValue(0);
            }
        });
        nav->pop();
        spinFor(20);
        (void)page;
    }
}

// The homes over a session of their own, with nobody signed in to the account manager and no
// current book set in it: what they show and load is the session's.
class HomeSessionTest : public KitWindowTest
{
protected:
    // Signs nobody in and switches no book, unlike the other fixture. A home that asked the
    // account or book manager instead of its session would therefore show neither the user nor the
    // book.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        MainHeaderWidget::setNetworkCoversEnabled(false);
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("session.db")), kLayoutUser);
        syncer = quickSyncer(db.get());
        // The period is a constant here, because there is no book configuration to work it out
        // from.
        homeTime = std::make_unique<HomeTimeProvider>([] { return DateFilter::create(2024, 3); });
        api.service.on(QStringLiteral("active/home"),
            [](const FakeService::Request &) { return FakeService::Reply::error(1, {}); });
    }
    void TearDown() override
    {
        // The same order as in the other fixture: the pages go before the synchroniser and the
        // database they point to. There is no sign-in and no current book to undo.
        delete nav;
        nav = nullptr;
        flushDeletes();
        if (syncer->isSyncing()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        }
        syncer.reset();
        FakeApi::waitForRequestsToEnd();
        MainHeaderWidget::setNetworkCoversEnabled(true);
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeAppState appState;
    FakeApi api;
    FakeSyncService server { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSyncerV2> syncer;
    std::unique_ptr<HomeTimeProvider> homeTime;
};

TEST_F(HomeSessionTest, TheTabletHomeShowsAndLoadsWhatItsSessionSays)
{
    User user;
    user.id = kLayoutUser;
    user.name = QStringLiteral("Ann");
    Book family(kLayoutBook, kLayoutUser, QStringLiteral("Family"));
    family.cover = QStringLiteral("-");
    // Holds the user and the book itself. Changing it further down plays the part of a sign-out
    // without touching the managers.
    FixedUserSession session(user, family);
    BillDao(db.get()).saveAll({ homeBill(1, localSeconds(2024, 3, 5, 9), 30),
        homeBill(2, localSeconds(2024, 3, 12, 18), 800, Bill::kTypeIncome) });

    nav->resize(800, 1000);
    // No context function is given among the options, so the user and the book to load by have to
    // come from the session.
    auto *tablet = new HomePageForTablet(
        { .db = db.get(), .homeTime = homeTime.get(), .syncer = syncer.get() }, session, nullptr);
    nav->push(tablet);
    MainBillListForMobile *list = tablet->billList();
    ASSERT_TRUE(spinUntil([list] { return list->state().loaded.get(); }));
    spinFor(20);
    // Signed in: the session's bills of its book, under the header card naming that book.
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 4);
    EXPECT_TRUE(list->headItems().contains(HeadItem::SyncEntry));
    auto *top = qobject_cast<MainBillListTopHeaderMobile *>(list->headCard(HeadItem::TopHeader));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->header()->bookNameText(), "Family");
    EXPECT_TRUE(top->header()->bookEntry()->isVisible());
    EXPECT_TRUE(tablet->addButton()->isVisible());

    // Signed out of the session: its local book holds nothing, so the sign-in card alone and no
    // add button.
    session.setUser(std::nullopt);
    // Goes with the removed user: the book with id -1 has no bills in this database. The refresh
    // that follows loads by the new pair.
    session.setBook(Book(-1, QString()));
    EXPECT_TRUE(QCoro::waitFor(list->state().refreshData()));
    spinFor(20);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->headItems(), QList<HeadItem>({ HeadItem::LoginTipsCard }));
    // Signed out with an empty list, so the add button goes, by the same rule as with the account
    // manager.
    EXPECT_FALSE(tablet->addButton()->isVisible());
}

} // namespace
