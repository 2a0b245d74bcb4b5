#include "base/bill/submit_bill_args.h"
#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/check_month.h"
#include "base/home/home_page_data_loader.h"
#include "base/kv/kv.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/statistics/stat_display.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/money/currency_signs.h"
#include "gui/account/login_tips_widget.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/budget/budget_cards.h"
#include "gui/home/calendar_dashboard_daily.h"
#include "gui/home/dashboard_cards.h"
#include "gui/home/desktop_home.h"
#include "gui/home/main_bill_list_for_pc.h"
#include "gui/home/main_layouts.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/statistics/stat_pie_chart.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_image_cloud.h"
#include "support/fake_money_settings.h"
#include "support/fake_sync_service.h"
#include "support/fake_timers.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/quick_syncer.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kUser = QStringLiteral("u1");
constexpr qint64 kBook = 7;

Bill desktopBill(qint64 id, qint64 time, double money, int type = Bill::kTypeSpend)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = kUser;
    b.bookId = kBook;
    b.money = money;
    return b;
}

// Statistics with `spend` and `income` categories of decreasing value.
TimeRangeStatistics categoriesOf(int spend, int income)
{
    TimeRangeStatistics result;
    const auto list = [](int count, int type) {
        QList<CategoryStat> out;
        for (int i = 0; i < count; ++i) {
            Category category(QStringLiteral("C%1").arg(i + 1), type);
            category.id = 100 * (type + 1) + i;
            CategoryStat stat(category);
            (type == 1 ? stat.statSet.pureIncome : stat.statSet.pureSpend) = 60 - 10 * i;
            out << stat;
        }
        return out;
    };
    result.spendCateStats = list(spend, 0);
    result.incomeCateStats = list(income, 1);
    for (const CategoryStat &stat : *result.spendCateStats)
        result.totalStat.pureSpend += stat.statSet.pureSpend;
    for (const CategoryStat &stat : *result.incomeCateStats)
        result.totalStat.pureIncome += stat.statSet.pureIncome;
    return result;
}

// Calls `onPaint` whenever `widget` is about to be painted, while the widget lives.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> onPaint)
        : QObject(widget)
        , onPaint_(std::move(onPaint))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            onPaint_();
        return false;
    }

private:
    std::function<void()> onPaint_;
};

// The desktop home of book 7 on 15 March 2024 in a window-sized navigator, over a real database
// and synchroniser against the fake service.
class DesktopHomeTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        api.signIn(kUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("home.db")), kUser);
        syncer = quickSyncer(db.get());
        context.userId = kUser;
        context.book = Book(kBook, kUser, QStringLiteral("Home"));
        context.book.cover = QStringLiteral("-"); // a plain cover: no picture to fetch
        for (const QString &name : { QStringLiteral("SubmitBillPage"),
                 QStringLiteral("BillStatPage"), QStringLiteral("SearchPage") }) {
            PageRegistry::instance().add(name, [this, name](const PageArgs &args) {
                opened << name;
                openedArgs = args;
            });
        }
    }
    void TearDown() override
    {
        delete nav;
        nav = nullptr;
        flushDeletes();
        if (syncer->isSyncing()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        }
        syncer.reset();
        FakeApi::waitForRequestsToEnd();
        for (const QString &name : { QStringLiteral("SubmitBillPage"),
                 QStringLiteral("BillStatPage"), QStringLiteral("SearchPage") })
            PageRegistry::instance().remove(name);
    }

    HomePageForPC *openHome(TimeRangeStatistics pie = {})
    {
        home = new HomePageForPC(homeTime, *syncer,
            { .db = db.get(),
                .context = [this] { return context; },
                .signedIn = [this] { return signedIn; },
                .pieStatistics = [pie](const HomePageDataList &) { return pie; } },
            UserSession::app());
        nav->push(home);
        settle();
        // The home loads once its first frame has been drawn.
        EXPECT_TRUE(spinUntil([this] { return home->state().loader().loaded.get(); }, 10000));
        return home;
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void waitForSync()
    {
        settle();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        settle();
    }
    void store(const Bill &bill) { BillDao(db.get()).insertOrReplace(bill); }
    // The desktop layout (the side menu beside the home) at 1280 by 800 (or `size`) in every
    // look, written as "<name>_<look>.png".
    void shootLayout(const QString &name, QSize size = QSize(1280, 800))
    {
        ApplicationFontScope fonts;
        QTemporaryDir temp;
        const QString shots = screenshotDir(temp.path());
        nav->resize(size);
        leftSideIndexProvider().set(QStringLiteral("bills"));
        auto *layouts = new MainLayoutSwitch(
            homeTime, [](const QString &, const QVariantMap &) -> QWidget * { return nullptr; },
            [this](QWidget *parent) -> QWidget * {
                home = new HomePageForPC(homeTime, *syncer,
                    { .db = db.get(),
                        .context = [this] { return context; },
                        .signedIn = [this] { return signedIn; },
                        .pieStatistics = [this](const HomePageDataList &) { return shotPie; } },
                    UserSession::app(), parent);
                return home;
            },
            UserSession::app());
        nav->push(layouts);
        settle();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(spinUntil([this] { return home->state().loader().loaded.get(); }, 10000));
        waitForSync();
        // The calendar card keeps the dashboard's 12 from the window's right edge and the bar.
        auto *calendar = nav->findChild<QWidget *>(QStringLiteral("calendarCard"));
        ASSERT_NE(calendar, nullptr);
        const QRect card(calendar->mapTo(nav, QPoint(0, 0)), calendar->size());
        EXPECT_EQ(nav->width() - 1 - card.right(), 12);
        EXPECT_EQ(
            card.top() - home->appBar()->mapTo(nav, QPoint(0, 0)).y() - home->appBar()->height(),
            12);
        // The bar chart follows the figures a part later, and its bars grow in.
        if (signedIn) {
            ASSERT_TRUE(spinUntil([this] {
                const QList<QWidget *> widgets = nav->findChildren<QWidget *>();
                return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                    return dynamic_cast<StatBarChartView *>(widget) && widget->isVisible();
                });
            }));
        }
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            // As the main window does on a change of language.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(nav, &change);
            settle();
            EXPECT_TRUE(settleAnimations(nav));
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, shots + QStringLiteral("/%1_%2.png").arg(name, look.suffix())));
        });
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    FakeSyncService server { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSyncerV2> syncer;
    HomeLoadContext context;
    bool signedIn = true;
    HomeTimeProvider homeTime { [this] { return checkMonth(context.book.config, Clock::now()); } };
    HomePageForPC *home = nullptr;
    // The pie of the screenshots.
    TimeRangeStatistics shotPie = categoriesOf(6, 2);
    QStringList opened;
    PageArgs openedArgs;
};

TEST_F(DesktopHomeTest, TheDashboardShowsTheHomePeriodAndARefreshSyncsOnce)
{
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 30));
    store(desktopBill(2, localSeconds(2024, 3, 15, 9), 12.5));
    store(desktopBill(3, localSeconds(2024, 3, 10, 9), 100, Bill::kTypeIncome));
    EventRecorder events({ kEventBillOnSyncSuccess });
    openHome(categoriesOf(2, 1));
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 1) << "the first frame's synchronisation";
    EXPECT_EQ(events.count(kEventBillOnSyncSuccess), 1);

    MainDashBoardPage *dashboard = home->dashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->summary()->valueTexts(), (QStringList { "42.50", "100.00", "57.50" }));
    // The chart a part after the figures.
    ASSERT_TRUE(spinUntil([dashboard] { return dashboard->barChart()->isVisible(); }, 2000));
    EXPECT_EQ(dashboard->barChart()->chartKind(), dashboard::BarChart::Daily);
    EXPECT_TRUE(dashboard->barChart()->isVisible());
    EXPECT_EQ(dashboard->barChart()->chart()->model().positions.size(), 31);
    // The dashboard's chart keeps its value axis bare; its amounts show where the pointer is:
    // hovering the 10th shows the day's tooltip.
    StatBarChartView *bars = dashboard->barChart()->chart();
    const auto axes = bars->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_FALSE(axes.first()->labelsVisible());
    EXPECT_FALSE(axes.first()->isLineVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(bars->groupCenter(9)),
        bars->viewport()->mapToGlobal(QPointF(bars->groupCenter(9))), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(bars->viewport(), &move);
    EXPECT_EQ(bars->touchedIndex(), 9);
    EXPECT_EQ(bars->tooltipText(), QStringLiteral("2024-03-10\nExpense 0.00\nIncome 100.00"));
    EXPECT_TRUE(home->refreshButton()->isVisible());
    EXPECT_TRUE(home->newBillButton()->isVisible());
    EXPECT_EQ(home->bookEntry()->bookName(), "Home");
    // The book editor renames the current book: the switcher shows it at once; another book's
    // change does not touch it.
    context.book.name = QStringLiteral("Family");
    EventBus::eventBus().sendEvent(
        kEventBookSubmit, QVariant::fromValue(Book(8, kUser, QStringLiteral("Other"))));
    EXPECT_EQ(home->bookEntry()->bookName(), "Home");
    EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(context.book));
    EXPECT_EQ(home->bookEntry()->bookName(), "Family");
    // The bar has room for a name of a few words: it shows whole, in the bold font it is drawn
    // in.
    for (const QString &name : { QStringLiteral("Initial Book"), QStringLiteral("Walk Book"),
             QStringLiteral("家庭日常开销账本"), QStringLiteral("Family") }) {
        context.book.name = name;
        EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(context.book));
        // The bar places its title anew when it next lays out: wait for that, not a fixed time.
        spinUntil([&] { return home->bookEntry()->shownName() == name; });
        EXPECT_EQ(home->bookEntry()->shownName(), name) << name.toStdString();
    }

    // The refresh button forces one synchronisation; its success reloads without another.
    clock.advance(60 * 1000);
    events.clear();
    home->refreshButton()->click();
    waitForSync();
    spinFor(50);
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 2);
    EXPECT_EQ(events.count(kEventBillOnSyncSuccess), 1);

    // A tile opens the statistics at the home period.
    QTest::mouseClick(dashboard->summary(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(opened.value(0), "BillStatPage");
    EXPECT_EQ(openedArgs, (PageArgs { { "year", 2024 }, { "month", 3 } }));

    // A custom range has no bar chart card.
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    homeTime.set(range);
    settle();
    spinUntil([dashboard] { return !dashboard->barChart()->isVisible(); }, 2000);
    EXPECT_EQ(dashboard->barChart()->chartKind(), dashboard::BarChart::None);
    EXPECT_FALSE(dashboard->barChart()->isVisible());
}

TEST_F(DesktopHomeTest, TheFirstFrameIsTheLoadingLookAndTheBillsFollowIt)
{
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 30));
    store(desktopBill(2, localSeconds(2024, 3, 10, 9), 100, Bill::kTypeIncome));
    home = new HomePageForPC(homeTime, *syncer,
        { .db = db.get(),
            .context = [this] { return context; },
            .signedIn = [this] { return signedIn; },
            .pieStatistics = [](const HomePageDataList &) { return categoriesOf(2, 1); } },
        UserSession::app());
    // What the first painted frame shows, seen from inside its paint.
    struct FirstFrame
    {
        bool seen = false;
        quint64 reloads = 0;
        QStringList values;
        bool pieIndicator = false;
        bool pieNoData = false;
        bool barCard = false;
        bool emptyState = false;
        bool emptyHintMade = true;
        int rows = -1;
    };
    const auto first = std::make_shared<FirstFrame>();
    HomePageForPC *page = home;
    new PaintWatch(home->appBar(), [page, first] {
        if (first->seen)
            return;
        first->seen = true;
        first->reloads = page->state().reloads();
        MainDashBoardPage *dashboard = page->dashboard();
        first->values = dashboard->summary()->valueTexts();
        first->pieIndicator = dashboard->pieCard()->indicator()->isVisibleTo(dashboard);
        first->pieNoData = dashboard->pieCard()->noDataLabel()->isVisibleTo(dashboard);
        first->barCard = dashboard->barChart()->isVisibleTo(dashboard);
        auto *list = qobject_cast<MainBillListForPC *>(page->billList());
        first->emptyState = list->emptyState()->isVisibleTo(list);
        first->emptyHintMade = list->emptyState()->findChild<EmptyListHintWidget *>() != nullptr;
        first->rows = list->billList()->model()->rowCount();
    });
    nav->push(home);
    ASSERT_TRUE(spinUntil([first] { return first->seen; }, 5000));
    EXPECT_EQ(first->reloads, 0u) << "nothing was read before the first frame";
    EXPECT_EQ(first->values, (QStringList { "", "", "" })) << "no figures yet, not zeros";
    EXPECT_TRUE(first->pieIndicator);
    EXPECT_FALSE(first->pieNoData) << "no 'no data' before the data";
    EXPECT_FALSE(first->barCard);
    EXPECT_FALSE(first->emptyState) << "no empty state before the data";
    EXPECT_FALSE(first->emptyHintMade) << "nor its picture drawn behind the loading look";
    EXPECT_EQ(first->rows, 0);

    // Right after that frame: the bills.
    MainDashBoardPage *dashboard = home->dashboard();
    ASSERT_TRUE(spinUntil(
        [dashboard] { return !dashboard->summary()->valueTexts().value(0).isEmpty(); }, 5000));
    EXPECT_GE(home->state().reloads(), 1u);
    EXPECT_EQ(dashboard->summary()->valueTexts(), (QStringList { "30.00", "100.00", "70.00" }));
    // The charts on the turns after the figures.
    ASSERT_TRUE(spinUntil(
        [dashboard] {
            return dashboard->pieCard()->pie()
                && dashboard->pieCard()->pie()->isVisibleTo(dashboard)
                && dashboard->barChart()->isVisibleTo(dashboard);
        },
        5000));
    EXPECT_FALSE(dashboard->pieCard()->indicator()->isVisibleTo(dashboard));
    ASSERT_NE(dashboard->pieCard()->pie(), nullptr);
    EXPECT_TRUE(dashboard->pieCard()->pie()->isVisibleTo(dashboard));
    EXPECT_TRUE(dashboard->barChart()->isVisibleTo(dashboard));
    auto *list = qobject_cast<MainBillListForPC *>(home->billList());
    EXPECT_FALSE(list->emptyState()->isVisibleTo(list));
    EXPECT_GT(list->billList()->model()->rowCount(), 0);
    waitForSync();
}

// After the data's frame the list's further rows and the two charts take a turn each (one
// part queue, `kNextPartMs` apart) and end as the whole list would show. A change of user while
// such parts wait shows nothing of the user who has gone: the home falls back to its loading
// look at once, no queued part draws his rows or charts, and the new user's bills end complete.
TEST_F(DesktopHomeTest, QueuedPartsEndWithTheWholeListAndNeverOutliveTheirUser)
{
    constexpr qint64 kOtherBook = 8;
    const QString other = QStringLiteral("u2");
    QList<qint64> firstUsers;
    for (int i = 0; i < 150; ++i) {
        const qint64 id = 1000 + i;
        store(desktopBill(id, localSeconds(2024, 3, 1 + i % 14, 9) + i, 10 + i));
        firstUsers << id;
    }
    for (int i = 0; i < 90; ++i) {
        Bill bill = desktopBill(5000 + i, localSeconds(2024, 3, 1 + i % 14, 10) + i, 5);
        bill.userid = other;
        bill.bookId = kOtherBook;
        store(bill);
    }
    openHome(categoriesOf(3, 1));
    waitForSync();
    MainDashBoardPage *dashboard = home->dashboard();
    auto *list = qobject_cast<MainBillListForPC *>(home->billList());
    ASSERT_NE(list, nullptr);
    BillListModel *model = list->billList()->billModel();
    ASSERT_TRUE(spinUntil([model] { return !model->rowsPending(); }, 5000));
    ASSERT_TRUE(spinUntil([dashboard] { return dashboard->pieCard()->pie() != nullptr; }, 5000));

    // From here the parts wait for the test. A reload of the same user queues them again.
    FakeTimers timers;
    const quint64 reads = home->state().loader().reads();
    EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    ASSERT_TRUE(spinUntil(
        [&] { return home->state().loader().reads() > reads && model->rowsPending(); }, 5000));
    const int firstPart = model->rowCount();
    EXPECT_GT(firstPart, 0);
    EXPECT_LT(firstPart, 150) << "the rows after the first part wait for their turns";

    // Another user signs in while those parts wait.
    context.userId = other;
    context.book = Book(kOtherBook, other, QStringLiteral("Work"));
    context.book.cover = QStringLiteral("-");
    EventBus::eventBus().sendEvent(kEventAccountChange);
    EXPECT_FALSE(home->state().loader().loaded.get()) << "the loading look until his bills come";
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(dashboard->summary()->valueTexts(), (QStringList { "", "", "" }));
    timers.advance(20 * Timers::kNextPartMs);
    for (const qint64 id : firstUsers)
        ASSERT_LT(model->rowOfBill(id), 0) << "bill " << id << " of the user who has gone";
    EXPECT_FALSE(dashboard->barChart()->isVisibleTo(dashboard));
    EXPECT_TRUE(dashboard->pieCard()->indicator()->isVisibleTo(dashboard));

    // The new user's bills: the first part with the data, the rest and the charts in turns.
    ASSERT_TRUE(spinUntil([this] { return home->state().loader().loaded.get(); }, 10000));
    const AbsRangeBillList *range = home->state().data().get().rangeList();
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(model->rowsPending());
    EXPECT_FALSE(dashboard->barChart()->isVisibleTo(dashboard));
    timers.advance(20 * Timers::kNextPartMs);
    EXPECT_FALSE(model->rowsPending());
    BillListModel whole(UserSession::app(), model->options());
    whole.setList(*range);
    ASSERT_EQ(model->rowCount(), whole.rowCount());
    for (int row = 0; row < whole.rowCount(); ++row) {
        const QModelIndex a = model->index(row);
        const QModelIndex b = whole.index(row);
        EXPECT_EQ(a.data(BillListModel::KindRole), b.data(BillListModel::KindRole)) << row;
        EXPECT_EQ(a.data(BillListModel::BillIdRole), b.data(BillListModel::BillIdRole)) << row;
    }
    for (int i = 0; i < 90; ++i)
        EXPECT_GE(model->rowOfBill(5000 + i), 0);
    EXPECT_TRUE(dashboard->barChart()->isVisibleTo(dashboard));
    ASSERT_NE(dashboard->pieCard()->pie(), nullptr);
    EXPECT_TRUE(dashboard->pieCard()->pie()->isVisibleTo(dashboard));
    EXPECT_EQ(dashboard->pieCard()->rows().size(), 3);
    waitForSync();
}

// Every tap on the new-bill button opens the editor; the first after installation also shows
// the tip about the calendar, over the editor.
// The desktop home at full width by the keyboard: Tab stops only where the user sees one, and
// the book switcher, the search box and the other controls the mouse can tap are among them, in
// the order shown; the switcher and the search box open their pages by Return, Enter or Space.
TEST_F(DesktopHomeTest, TabReachesEveryControlWhereItIsSeenAndTheBarsChipsOpenByKeys)
{
    int bookLists = 0;
    PageRegistry::instance().add(
        pageName<BookListPageArgs>(), [&bookLists](const PageArgs &) { ++bookLists; });
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 30));
    nav->resize(1600, 1000);
    openHome();
    waitForSync();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    home->setFocus(Qt::OtherFocusReason);

    const QList<TabStop> stops = walkTabStops();
    QList<QWidget *> reached;
    QStringList names;
    for (const TabStop &stop : stops) {
        reached << stop.widget;
        names << stop.name;
        EXPECT_TRUE(stop.seen) << "reached but not seen: " << stop.name.toStdString();
    }
    const QList<QWidget *> shownOrder { home->bookEntry(), home->searchBox(), home->refreshButton(),
        home->statisticsAction(), home->newBillButton() };
    qsizetype at = 0;
    for (QWidget *w : reached) {
        if (at < shownOrder.size() && w == shownOrder[at])
            ++at;
    }
    EXPECT_EQ(at, shownOrder.size()) << "stops: " << names.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(reached.begin(), reached.end(),
        [](QWidget *w) { return w->objectName() == QLatin1String("pcBillRows"); }))
        << "the bills cannot be reached: " << names.join(", ").toStdString();

    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        home->bookEntry()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(home->bookEntry(), key);
        home->searchBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(home->searchBox(), key);
    }
    EXPECT_EQ(bookLists, 3);
    EXPECT_EQ(opened.count(QStringLiteral("SearchPage")), 3);
    PageRegistry::instance().remove(pageName<BookListPageArgs>());

    // The dashboard's summary tiles are one stop, outlined, opened by the keys as by a tap.
    const auto summary = std::find_if(reached.begin(), reached.end(),
        [](QWidget *w) { return w->inherits("DashboardSummaryWidget"); });
    ASSERT_NE(summary, reached.end()) << "stops: " << names.join(", ").toStdString();
    QWidget *tiles = *summary;
    home->searchBox()->setFocus(Qt::TabFocusReason);
    const QImage unmarked = tiles->grab().toImage();
    tiles->setFocus(Qt::TabFocusReason);
    EXPECT_NE(tiles->grab().toImage(), unmarked) << "no outline while it holds the keys";
    const qsizetype stats = opened.count(QStringLiteral("BillStatPage"));
    QTest::keyClick(tiles, Qt::Key_Space);
    EXPECT_EQ(opened.count(QStringLiteral("BillStatPage")), stats + 1);
}

TEST_F(DesktopHomeTest, TheNewBillButtonsFirstTapShowsTheTipAndTheNextOpensTheEditor)
{
    openHome();
    PageRegistry::instance().add(pageName<SubmitBillArgs>(), [this](const PageArgs &) {
        opened << QStringLiteral("SubmitBillPage");
        nav->push(new QLabel(QStringLiteral("editor")));
    });
    const int depth = nav->depth();
    home->newBillButton()->click();
    ASSERT_TRUE(
        spinUntil([this] { return qobject_cast<NXDialogReact *>(nav->top()) != nullptr; }, 2000));
    EXPECT_TRUE(opened.isEmpty()) << "the first tap shows the tip instead of the editor";
    EXPECT_EQ(nav->depth(), depth + 1);
    EXPECT_TRUE(KV::getSysBool(QStringLiteral("pc_add_new_date_tip")));
    closeRoute(nav->top());
    flushDeletes();
    EXPECT_EQ(nav->depth(), depth) << "Got it goes back to the home";

    home->newBillButton()->click();
    settle();
    EXPECT_EQ(opened, QStringList { "SubmitBillPage" });
    EXPECT_EQ(nav->findChild<NXDialogReact *>(), nullptr) << "the tip shows once";
    nav->pop();
    flushDeletes();
    home->newBillButton()->click();
    settle();
    EXPECT_EQ(opened.size(), 2);
}

// Signed out, the sign-in card takes the dashboard's place beside the list of the bills kept on
// this computer while the month has none; a bill saved signed out stays in sight, the card gives
// way to the dashboard of the month's bills under the one-line sign-in hint (no wide empty band
// under a card), and adding one opens the editor.
TEST_F(DesktopHomeTest, ASignedOutUserSeesHisLocalBillsBesideTheSignInCard)
{
    signedIn = false;
    api.signOut();
    context.userId = QStringLiteral("");
    context.book = Book(-1, QStringLiteral(""), QStringLiteral("Initial Book"));
    openHome();
    EXPECT_EQ(home->dashboard(), nullptr);
    ASSERT_NE(home->loginCard(), nullptr);
    EXPECT_NE(qobject_cast<LoginTipsWidget *>(home->loginCard()), nullptr);
    EXPECT_TRUE(home->loginCard()->isVisible());
    auto *list = qobject_cast<MainBillListForPC *>(home->billList());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->dailyCard()->isVisible()) << "the calendar of the home period";
    EXPECT_TRUE(list->emptyState()->isVisible());
    EXPECT_FALSE(home->refreshButton()->isVisible());
    EXPECT_FALSE(home->newBillButton()->isVisible()) << "no local bills";
    EXPECT_FALSE(home->bookEntry()->isVisible());

    // A bill saved signed out: listed beside the card; the new-bill button shows, the refresh
    // button still does not.
    Bill local = desktopBill(1, localSeconds(2024, 3, 5, 9), 30);
    local.userid = QStringLiteral("");
    local.bookId = -1;
    local.status = Bill::kStatusChanged;
    store(local);
    EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    spinUntil([this] { return home->newBillButton()->isVisible(); }, 2000);
    EXPECT_TRUE(home->newBillButton()->isVisible());
    EXPECT_FALSE(home->refreshButton()->isVisible());
    EXPECT_EQ(home->billList(), list);
    EXPECT_GE(list->billList()->billModel()->rowOfBill(1), 0);
    EXPECT_FALSE(list->emptyState()->isVisible());
    EXPECT_EQ(home->loginCard(), nullptr);
    ASSERT_NE(home->loginHint(), nullptr);
    EXPECT_TRUE(home->loginHint()->isVisible());
    ASSERT_NE(home->dashboard(), nullptr);
    EXPECT_TRUE(home->dashboard()->isVisible());
    EXPECT_TRUE(spinUntil([this] { return home->dashboard()->summary()->isVisible(); }, 2000));
    KV::saveSysBool(QStringLiteral("pc_add_new_date_tip"), true); // the one-time tip seen
    home->newBillButton()->click();
    EXPECT_EQ(opened, QStringList { "SubmitBillPage" });
    flushDeletes();

    // Signing in brings the dashboard, and with it the budget card of the user's book (here
    // without budgets: its "Not Set" column), though the home's first frame has long passed.
    // (A sign-in sends "account.change", which also reads the budget switch of the user.)
    signedIn = true;
    api.signIn(kUser, QStringLiteral("token-1"));
    EventBus::eventBus().sendEvent(kEventAccountChange);
    EventBus::eventBus().sendEvent(kEventAccountRefresh);
    ASSERT_NE(home->dashboard(), nullptr);
    EXPECT_EQ(home->loginCard(), nullptr);
    EXPECT_EQ(home->loginHint(), nullptr);
    EXPECT_TRUE(home->refreshButton()->isVisible());
    HomeBudgetWidgetPC *budget = home->dashboard()->budgetCard();
    EXPECT_TRUE(spinUntil([budget] { return budget->isVisible(); }, 5000))
        << "the budget card of a sign-in made on the open home";
    EXPECT_TRUE(budget->notSetView()->isVisible());
}

// Without a context of its own the home reads its session, not the book manager (whose book is
// the local one here): the session's book on the switcher and its bills in the list; once the
// session is signed out, the next account event brings the sign-in card.
TEST_F(DesktopHomeTest, TheHomeFollowsItsSession)
{
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 30));
    User user;
    user.id = kUser;
    FixedUserSession session(user, context.book);
    home = new HomePageForPC(homeTime, *syncer,
        { .db = db.get(),
            .pieStatistics = [](const HomePageDataList &) { return categoriesOf(1, 0); } },
        session, nullptr);
    nav->push(home);
    settle();
    ASSERT_TRUE(spinUntil([this] { return home->state().loader().loaded.get(); }, 10000));
    EXPECT_NE(home->dashboard(), nullptr);
    EXPECT_EQ(home->bookEntry()->bookName(), "Home");
    auto *list = qobject_cast<MainBillListForPC *>(home->billList());
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->billList()->billModel()->rowOfBill(1), 0);

    session.setUser(std::nullopt);
    session.setBook(Book(-1, QStringLiteral(""), QStringLiteral("Initial Book")));
    EventBus::eventBus().sendEvent(kEventAccountRefresh);
    EXPECT_EQ(home->dashboard(), nullptr);
    ASSERT_NE(home->loginCard(), nullptr);
    EXPECT_FALSE(home->bookEntry()->isVisible());
    EXPECT_FALSE(home->refreshButton()->isVisible());
}

TEST_F(DesktopHomeTest, ThePieCardListsTheTopFiveWithTheSlicesColours)
{
    StateHolder<HomePageDataList> data { HomePageDataList(DateFilter::create(2024, 3)) };
    const struct
    {
        int spend;
        int income;
        bool income_;
        bool heading;
        int rows;
        bool noData;
        bool pie;
    } cases[] = {
        { 5, 0, false, false, 5, false, true },
        { 6, 0, false, true, 5, false, true },
        { 0, 3, false, false, 0, false, true }, // income only, expense shown: the empty pie
        { 0, 3, true, false, 3, false, true },
        { 0, 0, false, false, 0, true, false },
        { 0, 0, true, false, 0, true, false },
    };
    for (const auto &c : cases) {
        auto *card = new CategoryPieChartDashBoard(
            data, [&c](const HomePageDataList &) { return categoriesOf(c.spend, c.income); },
            UserSession::app());
        nav->push(card);
        card->setIncome(c.income_);
        const std::string at = std::to_string(c.spend) + "/" + std::to_string(c.income)
            + (c.income_ ? " income" : " expense");
        EXPECT_EQ(card->topHeading()->isVisibleTo(card), c.heading) << at;
        EXPECT_EQ(card->rows().size(), c.rows) << at;
        EXPECT_EQ(card->noDataLabel()->isVisibleTo(card), c.noData) << at;
        // The pie is only made when there are categories to draw.
        EXPECT_EQ(card->pie() && card->pie()->isVisibleTo(card), c.pie) << at;
        if (c.noData) {
            EXPECT_EQ(
                card->noDataLabel()->text(), c.income_ ? "No revenue data" : "No expenditure data");
        }
        // The dot of row i has the colour of slice i.
        const QList<QPieSlice *> slices
            = card->pie() ? card->pie()->series()->slices() : QList<QPieSlice *>();
        for (int i = 0; i < card->rows().size(); ++i) {
            ASSERT_LT(i, slices.size()) << at;
            EXPECT_EQ(card->rows().at(i)->dotColor(), slices.at(i)->color()) << at << " row " << i;
            EXPECT_EQ(
                card->rows().at(i)->dotColor(), stat_display::paletteColor(c.income_ ? 1 : 0, i));
        }
        nav->pop();
        flushDeletes();
    }
}

// At the width the desktop home gives the card, the pie's cell leaves its outer labels room for
// their whole text: category names and shares as long as the demo book's.
TEST_F(DesktopHomeTest, ThePieCardKeepsItsLabelsWholeAtTheDesktopWidth)
{
    StateHolder<HomePageDataList> data { HomePageDataList(DateFilter::create(2024, 3)) };
    const auto statistics = [](const HomePageDataList &) {
        TimeRangeStatistics result;
        QList<CategoryStat> spend;
        const struct
        {
            const char *name;
            double money;
        } rows[] = { { "Housing", 3721 }, { "Shopping", 1149 }, { "Food", 1075 }, { "Health", 205 },
            { "Entertainment", 190 }, { "Transport", 148 }, { "Phone & internet", 99 } };
        int id = 100;
        for (const auto &row : rows) {
            Category category(QString::fromUtf8(row.name), 0);
            category.id = id++;
            CategoryStat stat(category);
            stat.statSet.pureSpend = row.money;
            result.totalStat.pureSpend += row.money;
            spend << stat;
        }
        result.spendCateStats = spend;
        result.incomeCateStats = QList<CategoryStat>();
        return result;
    };
    auto *card = new CategoryPieChartDashBoard(data, statistics, UserSession::app());
    nav->resize(618, 330);
    nav->push(card);
    ASSERT_NE(card->pie(), nullptr);
    ASSERT_TRUE(spinUntil([card] { return !card->pie()->labelPlacements().isEmpty(); }));
    // 618: a wide home's card, the list beside the pie; 430: the card of a window 900 wide,
    // too narrow for both side by side, the list under the pie.
    for (const auto &[width, stacked] : { std::pair(618, false), std::pair(430, true) }) {
        SCOPED_TRACE(width);
        nav->resize(width, 600);
        spinFor(30);
        EXPECT_EQ(card->stacksList(), stacked);
        const QList<QPieSlice *> slices = card->pie()->series()->slices();
        for (const StatPieChart::LabelPlacement &label : card->pie()->labelPlacements()) {
            EXPECT_EQ(label.text.toStdString(), slices.at(label.slice)->label().toStdString());
            EXPECT_TRUE(QRectF(card->pie()->rect()).contains(label.textRect));
        }
        EXPECT_GT(card->pie()->pieRadius(), 30);
        ASSERT_FALSE(card->rows().isEmpty());
        const QRect pie = card->pie()->geometry();
        const QRect firstRow(
            card->rows().first()->mapTo(card, QPoint(0, 0)), card->rows().first()->size());
        EXPECT_EQ(firstRow.top() > pie.bottom(), stacked);
        EXPECT_EQ(firstRow.left() > pie.right(), !stacked);
        for (const CategoryStatItemSimpleWidget *row : card->rows())
            EXPECT_EQ(row->shownText().toStdString(), row->text().toStdString());
    }
    nav->pop();
    flushDeletes();
}

// A bar too narrow for the book's name beside the wide search box (the home of a window 700
// wide, beside the side menu) shows the search box's icon alone, and the name whole; a wide bar
// keeps the wide box.
TEST_F(DesktopHomeTest, ANarrowBarKeepsTheBookNameWholeWithTheSearchIconAlone)
{
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 30));
    openHome();
    for (const auto &[width, compact] : { std::pair(1120, false), std::pair(540, true) }) {
        SCOPED_TRACE(width);
        nav->resize(width, 600);
        settle();
        EXPECT_EQ(home->searchIsCompact(), compact);
        EXPECT_EQ(home->searchBox()->width(), compact ? 34 : 200);
        EXPECT_TRUE(home->searchBox()->isVisible());
        spinUntil([this] { return home->bookEntry()->shownName() == "Home"; }, 2000);
        EXPECT_EQ(home->bookEntry()->shownName(), "Home");
        EXPECT_GE(home->bookEntry()->width(), home->bookEntry()->sizeHint().width());
    }
}

// The summary tiles keep their figures whole at every width the dashboard takes: a little
// smaller, then without the icons, then one under the other; each shape's height follows.
TEST_F(DesktopHomeTest, TheSummaryTilesNeverCutTheirFigures)
{
    store(desktopBill(1, localSeconds(2024, 3, 5, 9), 21845.5));
    store(desktopBill(2, localSeconds(2024, 3, 6, 9), 196.25, Bill::kTypeIncome));
    StateHolder<HomePageDataList> data { loadHomePageData(
        db.get(), context, DateFilter::create(2024, 3)) };
    DashboardSummaryWidget summary(data, {});
    ASSERT_EQ(summary.valueTexts(), (QStringList { "21845.50", "196.25", "-21649.25" }));
    struct Case
    {
        int width;
        int columns;
        bool icons;
    };
    // 860: a wide home; 540: a home 1100 wide; 430: the dashboard of a window 900 wide; 240:
    // narrower still.
    for (const Case &c : { Case { 860, 3, true }, Case { 540, 3, true }, Case { 430, 3, false },
             Case { 240, 1, true } }) {
        SCOPED_TRACE(c.width);
        const DashboardSummaryWidget::Shape shape = summary.shapeFor(c.width);
        EXPECT_EQ(shape.columns, c.columns);
        EXPECT_EQ(shape.icons, c.icons);
        summary.resize(c.width, summary.heightForWidth(c.width));
        EXPECT_EQ(summary.height(), c.columns == 3 ? 72 : 3 * 72 + 2 * 12);
        const QFontMetricsF metrics(summary.valueFontInUse());
        for (int i = 0; i < 3; ++i) {
            const QRectF box = summary.valueRect(i);
            EXPECT_LE(metrics.horizontalAdvance(summary.valueTexts().at(i)), box.width())
                << summary.valueTexts().at(i).toStdString();
            EXPECT_TRUE(QRectF(summary.rect()).contains(box));
        }
    }
}

// A row of the pie's short list gives way with its name only: the value stays whole.
TEST_F(DesktopHomeTest, ThePieListRowShortensTheNameNotTheValue)
{
    Category category(QStringLiteral("Household supplies"), 0);
    CategoryStat stat(category);
    stat.statSet.pureSpend = 12845.5;
    CategoryStatItemSimpleWidget row(stat, 0, 0);
    row.resize(row.sizeHint());
    EXPECT_EQ(row.shownText(), QStringLiteral("Household supplies 12845.50"));
    row.resize(row.minimumSizeHint().width() + 20, 24);
    EXPECT_TRUE(row.shownText().endsWith(QStringLiteral(" 12845.50")))
        << row.shownText().toStdString();
    EXPECT_TRUE(row.shownText().startsWith(QStringLiteral("Ho"))) << row.shownText().toStdString();
    EXPECT_NE(row.shownText(), row.text());
}

TEST_F(DesktopHomeTest, TheBookSwitcherShowsAGreySquareForAPlainCoverElseThePicture)
{
    FakeImageCloud cloud(api.service);
    NetworkImageCache::instance().clear();
    // A wide picture of three upright stripes: the square shows its middle, blue.
    QImage stripes(90, 30, QImage::Format_RGB32);
    {
        QPainter p(&stripes);
        p.fillRect(0, 0, 30, 30, Qt::red);
        p.fillRect(30, 0, 30, 30, Qt::blue);
        p.fillRect(60, 0, 30, 30, Qt::green);
    }
    cloud.putImage(QStringLiteral("cover1"), image_files::encode(stripes, "png"));
    const QString address = cloud.imageHost() + QStringLiteral("cover1!webporigin");

    std::optional<Book> current = Book(kBook, kUser, QStringLiteral("Home"));
    current->cover = address;
    auto *entry = new BookEntryForPC([&current] { return current; });
    entry->resize(entry->sizeHint());
    nav->push(entry);
    const auto coverMiddle = [entry] {
        const QImage drawn = entry->grab().toImage();
        return QColor(drawn.pixel(8 + 14, entry->height() / 2));
    };
    EXPECT_EQ(entry->coverAddress(), address);
    ASSERT_TRUE(spinUntil([entry] { return entry->showsOwnCover(); }));
    const int side = qCeil(28 * entry->devicePixelRatioF());
    EXPECT_EQ(entry->coverImage().size(), QSize(side, side)) << "decoded at the size it is drawn";
    EXPECT_EQ(coverMiddle(), QColor(Qt::blue));
    EXPECT_EQ(cloud.downloadCount(QStringLiteral("cover1")), 1);

    // Another book's new cover leaves it; the current book's plain cover turns it grey at once.
    Book other(8, kUser, QStringLiteral("Other"));
    other.cover = QStringLiteral("-");
    EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(other));
    EXPECT_EQ(entry->coverAddress(), address);
    for (const QString &plain : { QStringLiteral("--"), QStringLiteral("-") }) {
        current->cover = address;
        EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(*current));
        current->cover = plain;
        current->name = QStringLiteral("Renamed ") + plain;
        EventBus::eventBus().sendEvent(kEventBookSubmit, QVariant::fromValue(*current));
        EXPECT_TRUE(entry->coverAddress().isEmpty()) << plain.toStdString();
        EXPECT_TRUE(entry->coverImage().isNull());
        EXPECT_EQ(entry->bookName(), current->name);
        EXPECT_EQ(coverMiddle(), QColor(0xE0, 0xE0, 0xE0)) << plain.toStdString();
    }

    // Signing out ("account.change") empties it.
    current.reset();
    EventBus::eventBus().sendEvent(kEventAccountChange);
    EXPECT_FALSE(entry->isVisible());
    nav->pop();
    flushDeletes();
    FakeApi::waitForRequestsToEnd();
    NetworkImageCache::instance().clear();
}

TEST_F(DesktopHomeTest, Screenshots)
{
    for (int day = 1; day <= 15; ++day) {
        store(desktopBill(day, localSeconds(2024, 3, day, 9), 20 + (day * 37) % 90));
        if (day % 5 == 0)
            store(desktopBill(100 + day, localSeconds(2024, 3, day, 10), 600, Bill::kTypeIncome));
    }
    shootLayout(QStringLiteral("desktop_home"));
}

// Windows 1600, 900 and 700 wide (the last two with the side menu and the calendar column at
// their full widths beside the dashboard; 700 in landscape) with long figures, a currency sign
// and thousands separators, and long category names: the summary figures whole everywhere, the
// pie's labels whole at 1600 and 900, at 700 their shares whole (desktop_home_<width>_*).
TEST_F(DesktopHomeTest, ScreenshotsWithLongFiguresAtEachWidth)
{
    FakeMoneySettings money;
    money.multiCurrency = true;
    money.thousands = true;
    CurrencySigns::resetBaseCurrency();
    for (int day = 1; day <= 15; ++day) {
        store(desktopBill(day, localSeconds(2024, 3, day, 9), 12000 + (day * 3137) % 9000));
        if (day % 5 == 0)
            store(desktopBill(100 + day, localSeconds(2024, 3, day, 10), 6000, Bill::kTypeIncome));
    }
    shotPie = {};
    QList<CategoryStat> spend;
    const char *names[]
        = { "Household", "Dining", "Transport", "Shopping", "Medical care", "Entertainment" };
    const double values[] = { 82450.5, 47310, 27820.25, 27500, 18644, 14400 };
    for (int i = 0; i < 6; ++i) {
        Category category(QString::fromLatin1(names[i]), 0);
        category.id = 100 + i;
        CategoryStat stat(category);
        stat.statSet.pureSpend = values[i];
        shotPie.totalStat.pureSpend += values[i];
        spend << stat;
    }
    shotPie.spendCateStats = spend;
    shotPie.incomeCateStats = QList<CategoryStat>();
    for (const QSize window : { QSize(1600, 900), QSize(900, 700), QSize(700, 520) }) {
        SCOPED_TRACE(window.width());
        home = nullptr;
        shootLayout(QStringLiteral("desktop_home_%1").arg(window.width()), window);
        auto *summary = nav->findChild<DashboardSummaryWidget *>();
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->valueTexts().first().startsWith(QStringLiteral("\u00a5")))
            << summary->valueTexts().first().toStdString();
        const QFontMetricsF metrics(summary->valueFontInUse());
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(metrics.horizontalAdvance(summary->valueTexts().at(i)),
                summary->valueRect(i).width())
                << summary->valueTexts().at(i).toStdString();
        }
        auto *pie = nav->findChild<CategoryPieChartDashBoard *>();
        ASSERT_NE(pie, nullptr);
        ASSERT_NE(pie->pie(), nullptr);
        const QList<QPieSlice *> slices = pie->pie()->series()->slices();
        for (const StatPieChart::LabelPlacement &label : pie->pie()->labelPlacements()) {
            const QString whole = slices.at(label.slice)->label();
            if (window.width() >= 900)
                EXPECT_EQ(label.text.toStdString(), whole.toStdString());
            else
                EXPECT_TRUE(label.text.endsWith(whole.section(u' ', -1)))
                    << label.text.toStdString();
        }
        for (const CategoryStatItemSimpleWidget *row : pie->rows())
            EXPECT_TRUE(row->shownText().endsWith(row->text().section(u' ', -1)))
                << row->shownText().toStdString();
        // A day of an expense and an income holds its number and both lines within its cell.
        auto *daily = nav->findChild<CalendarDashBoardDaily *>();
        ASSERT_NE(daily, nullptr);
        ASSERT_EQ(daily->shownCellLines(5).size(), 2);
        QFont line = AppTheme::current().bodySmall.font();
        line.setPixelSize(9);
        EXPECT_GE(daily->dayRect(5).height(),
            4 + QFontMetricsF(AppTheme::current().bodyMedium.font()).height()
                + 2 * QFontMetricsF(line).height());
        nav->pop();
        flushDeletes();
    }
    CurrencySigns::resetBaseCurrency();
}

// Signed out with bills kept on this computer: the sign-in card beside their list.
TEST_F(DesktopHomeTest, ScreenshotsSignedOut)
{
    signedIn = false;
    api.signOut();
    context.userId = QStringLiteral("");
    context.book = Book(-1, QStringLiteral(""), QStringLiteral("Initial Book"));
    for (int day = 3; day <= 15; day += 4) {
        Bill local = desktopBill(day, localSeconds(2024, 3, day, 9), 20 + (day * 37) % 90);
        local.userid = QStringLiteral("");
        local.bookId = -1;
        local.status = Bill::kStatusChanged;
        store(local);
    }
    shootLayout(QStringLiteral("desktop_home_signed_out"));
}

} // namespace
