#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_presenter.h"
#include "base/sync/sync_state.h"
#include "gui/category/category_icon_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/sync_ing_action_button.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/opening_fade.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/statistics/bill_stat_filter_list.h"
#include "gui/statistics/category_pie_chart_wrapper.h"
#include "gui/statistics/category_stat_widget.h"
#include "gui/statistics/member_pie_chart_wrapper.h"
#include "gui/statistics/stat_chart_card.h"
#include "gui/statistics/stat_detail_table.h"
#include "gui/statistics/stat_pie_chart.h"

#include "support/event_recorder.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include "stat_gui_fixture.h"

#include <QLabel>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace {

using BillStatPageTest = StatWindowTest;

TEST_F(BillStatPageTest, ShowsTheMonthWithPiesRowsAndTable)
{
    someBills();
    BillStatPage *page = open();
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 973.8);
    EXPECT_EQ(page->kind(), 0);
    const QList<CategoryStatWidget *> rows = page->categoryRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.first()->titleText().contains(QStringLiteral("Food")));
    EXPECT_EQ(rows.first()->color(), stat_display::paletteColor(0, 0));
    EXPECT_TRUE(page->categoryCard()->switchShown()); // both kinds have categories
    EXPECT_EQ(page->categoryCard()->pie()->series()->count(), 5);
    ASSERT_TRUE(page->memberCard()->isVisibleTo(page)); // two members
    EXPECT_EQ(page->memberCard()->rowCount(), 2);
    ASSERT_EQ(page->table()->rowCount(), 9); // eight days with bills and the average
    EXPECT_EQ(page->table()->rowTexts(8).first(), QStringLiteral("Average"));
    EXPECT_EQ(page->table()->rowTexts(0),
        (QStringList { QStringLiteral("5/23"), QStringLiteral("0.00"), QStringLiteral("12.00"),
            QStringLiteral("-12.00") }));
    EXPECT_FALSE(page->naturalMonthNote()->isVisibleTo(page));
    EXPECT_TRUE(page->periodBar()->arrowsShown());

    page->setKind(1);
    ASSERT_EQ(page->categoryRows().size(), 2);
    EXPECT_EQ(page->categoryRows().first()->color(), stat_display::paletteColor(1, 0));
}

// Figures that come while the page fades in fill it a part per turn at once, without waiting
// for the fade (held still here, so that it is surely under way): the same rows, table and pies
// as a page opened without the fade.
TEST_F(BillStatPageTest, FiguresComingDuringTheFadeFillThePageAPartPerTurnAtOnce)
{
    someBills();
    Navigator::setAnimationsEnabled(true);
    auto *page = new BillStatPage(
        UserSession::app(), DateFilter::create(2024, 5), db.get(), book(7, "Family"));
    nav->push(page);
    ASSERT_TRUE(opening_fade::running(page));
    QList<QVariantAnimation *> fades;
    for (QWidget *w = page; w; w = w->parentWidget())
        fades += w->findChildren<QVariantAnimation *>(
            QStringLiteral("navigatorEntrance"), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(fades.isEmpty());
    for (QVariantAnimation *fade : fades)
        fade->pause();
    ASSERT_TRUE(spinUntil([page] { return page->categoryRows().size() == 5; }));
    EXPECT_TRUE(opening_fade::running(page)) << "filled while the page still fades in";
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 973.8);
    EXPECT_EQ(page->table()->rowCount(), 9);
    EXPECT_EQ(page->table()->rowTexts(0),
        (QStringList { QStringLiteral("5/23"), QStringLiteral("0.00"), QStringLiteral("12.00"),
            QStringLiteral("-12.00") }));
    EXPECT_EQ(page->categoryCard()->pie()->series()->count(), 5);
    EXPECT_EQ(page->memberCard()->rowCount(), 2);
    // The chart's first growth ends with the fade at the latest.
    int fadeLeftMs = 0;
    for (QVariantAnimation *fade : fades)
        fadeLeftMs = std::max(fadeLeftMs, fade->duration() - fade->currentTime());
    ASSERT_NE(page->chartCard(), nullptr);
    EXPECT_GT(page->chartCard()->lastGrowthMs(), 0);
    EXPECT_LE(page->chartCard()->lastGrowthMs(), std::min(fadeLeftMs, kStatChartGrowthMs));
    for (QVariantAnimation *fade : fades)
        fade->resume();
    ASSERT_TRUE(spinUntil([page] { return !opening_fade::running(page); }));
    Navigator::setAnimationsEnabled(false);
    EXPECT_EQ(page->categoryRows().size(), 5);
}

// A page closed while its figures are still computed on its presenter's thread: the page and
// its presenter go at once, and the computation's answer finds nothing to fill.
TEST_F(BillStatPageTest, APageClosedWhileItsFiguresAreComputedTakesNoAnswer)
{
    someBills();
    {
        Transaction tx(*db);
        for (qint64 id = 100; id < 3100; ++id)
            add(id, Bill::kTypeSpend, 1, localSeconds(2024, 5, 1 + int(id % 28), 9), 1);
        tx.commit();
    }
    QPointer<BillStatPage> page = new BillStatPage(
        UserSession::app(), DateFilter::create(2024, 5), db.get(), book(7, "Family"));
    nav->push(page);
    ASSERT_TRUE(page->presenter().offThread());
    // The page's first turns: its computation is handed to the thread.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    nav->pop();
    flushDeletes();
    EXPECT_TRUE(page.isNull());
    spinFor(300);
}

TEST_F(BillStatPageTest, AMonthOfIncomesOnlyOpensOnIncomes)
{
    add(1, Bill::kTypeIncome, 100, localSeconds(2024, 5, 3), 21);
    BillStatPage *page = open();
    EXPECT_EQ(page->kind(), 1);
    ASSERT_EQ(page->categoryRows().size(), 1);
    EXPECT_FALSE(page->categoryCard()->switchShown());
    EXPECT_FALSE(page->memberCard()->isVisibleTo(page));
}

TEST_F(BillStatPageTest, ANewPeriodClearsTheCurrencyAndReloads)
{
    someBills();
    BillStatPage *page = open();
    StatFilterHolders &holders = page->holders();
    holders.chooseCurrency(QStringLiteral("USD"));
    spinUntil([page] { return page->presenter().runs() >= 2; });
    spinFor(20);
    EXPECT_EQ(page->statistics().getTotalSpend(), 0); // no bill in dollars

    page->periodBar()->onAdd(true); // April
    spinUntil([page] { return page->presenter().runs() >= 3; });
    spinFor(20);
    EXPECT_FALSE(holders.currency.get());
    EXPECT_EQ(holders.date.get().month(), 4);

    holders.chooseCurrency(QStringLiteral("USD"));
    BookFilter two;
    two.addBook(book(7, "Family"));
    two.addBook(book(8, "Trip"));
    holders.applyFilters(std::nullopt, &two, nullptr); // books keep the currency
    EXPECT_TRUE(holders.currency.get());
    spinFor(20);
    EXPECT_TRUE(page->naturalMonthNote()->isVisibleTo(page));
}

// The chart labels the month its figures were computed for: a redraw after the holders moved
// on, before the next month's figures came, keeps the month shown; those figures then bring
// their own.
TEST_F(BillStatPageTest, TheChartDrawsTheMonthOfItsFigures)
{
    someBills();
    add(9, Bill::kTypeSpend, 7, localSeconds(2024, 6, 2, 12), 1); // a June of one bill
    BillStatPage *page = open();
    StatFilterHolders &holders = page->holders();
    const DateFilter may = holders.date.get();
    ASSERT_NE(page->chartCard(), nullptr);
    EXPECT_EQ(page->chartCard()->filter(), may);
    // Opened without a fade: the first figures' chart is drawn whole at once, later ones grow.
    EXPECT_EQ(page->chartCard()->lastGrowthMs(), 0);
    EXPECT_EQ(page->presenter().data.get().request.date, may);

    const qint64 runs = page->presenter().runs();
    page->periodBar()->onAdd(false); // the holders move to June at once, its figures come later
    ASSERT_NE(holders.date.get(), may);
    page->setKind(1); // a redraw with May's figures
    ASSERT_NE(page->chartCard(), nullptr);
    EXPECT_EQ(page->chartCard()->filter(), may);

    ASSERT_TRUE(spinUntil([&] { return page->presenter().runs() > runs; }));
    spinFor(20);
    ASSERT_NE(page->chartCard(), nullptr);
    EXPECT_EQ(page->chartCard()->filter(), DateFilter::create(2024, 6));
    EXPECT_EQ(page->chartCard()->lastGrowthMs(), kStatChartGrowthMs);
}

TEST_F(BillStatPageTest, TheColumnShowsOnWideWindowsOnly)
{
    someBills();
    BillStatPage *page = open();
    EXPECT_TRUE(page->filterColumn()->isVisibleTo(page));
    EXPECT_EQ(page->filterColumn()->itemCount(), 4);
    nav->resize(420, 800);
    spinFor(20);
    EXPECT_FALSE(page->filterColumn()->isVisibleTo(page));
}

TEST_F(BillStatPageTest, OpensWithoutAPeriodOnTheCurrentMonth)
{
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 6, 3), 1);
    BillStatPage *page = open(std::nullopt);
    EXPECT_TRUE(page->holders().date.get().isThisMonth());
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 10);
}

// With the page open, a bill added, edited or deleted elsewhere changes the figures at once, and
// every event that changes the stored bills reloads; a burst of them (the editor sends two or
// three for one save) runs the statistics once.
TEST_F(BillStatPageTest, FiguresFollowEveryChangeOfTheBills)
{
    someBills();
    BillStatPage *page = open();
    const auto settle = [&](qint64 runs) {
        spinUntil([&] { return page->presenter().runs() >= runs; });
        spinFor(20);
    };
    EventBus &bus = EventBus::eventBus();
    BillDao bills(db.get());

    qint64 runs = page->presenter().runs();
    Bill added = add(30, Bill::kTypeSpend, 26.2, localSeconds(2024, 5, 12, 8), 2);
    bus.sendEvent(QString(kEventBillAdd), QVariant::fromValue(added));
    settle(runs + 1);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 1000);

    runs = page->presenter().runs();
    added.money = 126.2;
    bills.update(added);
    bus.sendEvent(QString(kEventBillEdit), QVariant::fromValue(added));
    settle(runs + 1);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 1100);

    runs = page->presenter().runs();
    added.status = Bill::kStatusDeleted;
    bills.update(added);
    bus.sendEvent(QString(kEventBillDelete), QVariant::fromValue(added));
    settle(runs + 1);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 973.8);

    // Each event alone reloads once.
    for (const QString &name : storedBillEvents()) {
        runs = page->presenter().runs();
        bus.sendEvent(name);
        settle(runs + 1);
        spinFor(20);
        EXPECT_EQ(page->presenter().runs(), runs + 1) << name.toStdString();
    }
    // A burst: one run.
    runs = page->presenter().runs();
    add(31, Bill::kTypeIncome, 200, localSeconds(2024, 5, 13, 8), 21);
    for (const QString &name : storedBillEvents())
        bus.sendEvent(name);
    settle(runs + 1);
    spinFor(50);
    EXPECT_EQ(page->presenter().runs(), runs + 1);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalIncome(), 6000);
}

// A category row draws the category's own picture (a built-in category's glyph) on a disc of
// the row's colour, with the sub-category mark when it is broken down, as the editor does; the
// first letter stands in only for a category without a picture.
TEST_F(BillStatPageTest, CategoryRowsDrawTheCategorysIcon)
{
    Category food = category(1, 0, "Food");
    food.icon = QStringLiteral("glyph:restaurant");
    CategoryDao(db.get()).insertOrReplace(food);
    someBills();
    BillStatPage *page = open();
    const QList<CategoryStatWidget *> rows = page->categoryRows();
    ASSERT_EQ(rows.size(), 5);
    const auto shot = [](QWidget *widget) { return renderWidget(widget, 1.0); };
    for (CategoryStatWidget *row : rows) {
        SCOPED_TRACE(row->titleText().toStdString());
        const CategoryIconView *icon = row->icon();
        EXPECT_EQ(icon->name(), row->entry().title());
        EXPECT_TRUE(icon->options().isSelected);
        EXPECT_EQ(icon->options().selectedColor, row->color());
        EXPECT_EQ(icon->options().withSub, row->entry().hasSubList());
    }
    CategoryStatWidget *foodRow = rows.first();
    ASSERT_EQ(foodRow->entry().title(), QStringLiteral("Food"));
    EXPECT_TRUE(foodRow->icon()->options().withSub) << "Lunch is under Food";
    EXPECT_EQ(foodRow->icon()->iconUrl(), QStringLiteral("glyph:restaurant"));
    CategoryIconView letter(QStringLiteral("Food"), QString(), foodRow->icon()->options());
    CategoryIconView glyph(
        QStringLiteral("Food"), QStringLiteral("glyph:restaurant"), foodRow->icon()->options());
    EXPECT_EQ(shot(foodRow->icon()), shot(&glyph));
    EXPECT_NE(shot(foodRow->icon()), shot(&letter));
    // Car has no picture: its letter.
    EXPECT_EQ(rows[1]->icon()->iconUrl(), QString());
    CategoryIconView carLetter(QStringLiteral("Car"), QString(), rows[1]->icon()->options());
    EXPECT_EQ(shot(rows[1]->icon()), shot(&carLetter));
}

// The category rows are kept across rebuilds: a switch of the kind, a reload, a change of book
// and a change of user give the rows there the entries of their places and make only the rows
// beyond them; the surplus goes. A kept row shows what a row made afresh for its entry shows
// (badge, texts, colour, bar, the last row's card).
TEST_F(BillStatPageTest, CategoryRowsAreKeptAndTakeTheEntriesOfTheirPlaces)
{
    someBills();
    BillStatPage *page = open();
    QList<QPointer<CategoryStatWidget>> first;
    for (CategoryStatWidget *row : page->categoryRows())
        first << row;
    ASSERT_EQ(first.size(), 5);

    const auto expectRowsShow = [page](const char *when) {
        const int kind = page->kind();
        const auto &list
            = kind == 1 ? page->statistics().incomeCateStats : page->statistics().spendCateStats;
        ASSERT_TRUE(list) << when;
        const double total
            = kind == 1 ? page->statistics().getTotalIncome() : page->statistics().getTotalSpend();
        const QList<CategoryStatWidget *> rows = page->categoryRows();
        ASSERT_EQ(rows.size(), list->size()) << when;
        for (int i = 0; i < rows.size(); ++i) {
            const CategoryStat &entry = list->at(i);
            const bool last = i == rows.size() - 1;
            const CategoryStatWidget fresh(
                entry, kind, entry.getValue(), total, i, last, nullptr, std::nullopt);
            SCOPED_TRACE(testing::Message() << when << ", row " << i);
            EXPECT_EQ(rows[i]->entry().cateName->id, entry.cateName->id);
            EXPECT_EQ(rows[i]->index(), i);
            EXPECT_EQ(rows[i]->isLast(), last);
            EXPECT_EQ(rows[i]->icon()->name(), fresh.icon()->name());
            EXPECT_EQ(rows[i]->icon()->iconUrl(), fresh.icon()->iconUrl());
            EXPECT_EQ(rows[i]->icon()->options(), fresh.icon()->options());
            EXPECT_EQ(rows[i]->icon()->options().withSub, entry.hasSubList());
            EXPECT_EQ(rows[i]->titleText(), fresh.titleText());
            EXPECT_EQ(rows[i]->amountText(), fresh.amountText());
            EXPECT_DOUBLE_EQ(rows[i]->barRatio(), fresh.barRatio());
            EXPECT_EQ(rows[i]->color(), fresh.color());
        }
    };
    const auto reloaded = [page](const std::function<void()> &change) {
        const qint64 runs = page->presenter().runs();
        change();
        ASSERT_TRUE(spinUntil([&] { return page->presenter().runs() > runs; }));
        spinFor(20);
    };
    const auto billAdded = [](const Bill &bill) {
        EventBus::eventBus().sendEvent(QString(kEventBillAdd), QVariant::fromValue(bill));
    };
    expectRowsShow("opened");
    EXPECT_EQ(page->categoryRows().first()->icon()->name(), QStringLiteral("Food"));

    page->setKind(1); // two incomes
    expectRowsShow("incomes");
    EXPECT_EQ(page->categoryRows(), (QList<CategoryStatWidget *> { first[0], first[1] }));
    EXPECT_EQ(page->categoryRows().first()->icon()->name(), QStringLiteral("Salary"));
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(first[i].isNull()) << "surplus row " << i << " deleted";

    page->setKind(0);
    expectRowsShow("expenses again");
    const QList<CategoryStatWidget *> again = page->categoryRows();
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(again[1], first[1]);

    // A reload that reorders the categories (the smallest becomes the largest) keeps every row.
    reloaded([&] { billAdded(add(40, Bill::kTypeSpend, 1000, localSeconds(2024, 5, 25, 8), 5)); });
    EXPECT_EQ(page->categoryRows(), again);
    expectRowsShow("reordered");
    EXPECT_EQ(page->categoryRows().first()->entry().cateName->id, 5);

    // Another book: its two categories in the first two rows, the rest deleted.
    add(41, Bill::kTypeSpend, 500, localSeconds(2024, 5, 12, 8), 3, "u1", 8);
    add(42, Bill::kTypeSpend, 50, localSeconds(2024, 5, 13, 8), 2, "u1", 8);
    reloaded([&] {
        BookFilter trip;
        trip.addBook(book(8, "Trip"));
        page->holders().applyFilters(std::nullopt, &trip, nullptr);
    });
    expectRowsShow("another book");
    EXPECT_EQ(page->categoryRows(), (QList<CategoryStatWidget *> { again[0], again[1] }));
    EXPECT_EQ(page->categoryRows().first()->entry().cateName->id, 3);

    // Another user signed in, whose bill of a sub-category comes first: a third row is made.
    api.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    reloaded([&] {
        billAdded(add(43, Bill::kTypeSpend, 900, localSeconds(2024, 5, 14, 8), 11, "u2", 8));
    });
    expectRowsShow("another user");
    const QList<CategoryStatWidget *> rows = page->categoryRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], again[0]);
    EXPECT_EQ(rows[1], again[1]);
    EXPECT_EQ(rows[0]->entry().cateName->id, 1); // Food, through Lunch
    EXPECT_EQ(rows[0]->icon()->name(), QStringLiteral("Food"));
}

// Offline, the book filter's own load of the book lists (as the page opens, the lists grown old)
// says at most the one offline notice, however many times a statistics page opens: each page had
// toasted "request failed" again, and that toast's fades kept the window painting under a page
// that stood still.
TEST_F(BillStatPageTest, OpenedOfflineThePagesOwnLoadOfTheBooksSaysNoFailure)
{
    someBills();
    api.service.on(QStringLiteral("book/list"),
        [](const FakeService::Request &) { return FakeService::Reply::cutConnection(); });
    clock.advance(BookListPresenter::kRefreshIntervalMs + 1); // the stored lists are due
    api.toasts.clear();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        BillStatPage *page = open();
        ASSERT_TRUE(page->filterColumn()->isVisibleTo(page)); // the column loads the book lists
        ASSERT_TRUE(spinUntil(
            [&] { return api.service.requestCount(QStringLiteral("book/list")) > start; }));
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(20);
        EXPECT_FALSE(api.toasts.messages().contains(S::current().network_error_connection()))
            << api.toasts.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_LE(api.toasts.messages().size(), 1) << "the one offline notice at most";
        nav->pop();
        spinFor(20);
    }
    EXPECT_EQ(api.service.requestCount(QStringLiteral("book/list")), 2);
}

// The sync indicator leads the app bar's actions: absent while nothing synchronises, a spinning
// action while a synchronisation runs (started anywhere), which tells so when pressed and starts
// nothing. The list ends with the view kit's footer.
TEST_F(BillStatPageTest, TheAppBarShowsASynchronisationAndTheListEndsWithTheFooter)
{
    someBills();
    syncStateProvider().set(SyncState {});
    BillStatPage *page = open();
    SyncIngActionButton *sync = page->syncAction();
    ASSERT_TRUE(sync);
    ASSERT_FALSE(page->appBar()->options().actions.isEmpty());
    EXPECT_EQ(page->appBar()->options().actions.first(), sync);
    EXPECT_FALSE(sync->isVisibleTo(page));

    syncStateProvider().set(SyncState { true, 0 });
    spinFor(10);
    EXPECT_TRUE(sync->isVisibleTo(page));
    EXPECT_GT(sync->width(), 0);
    api.toasts.clear();
    QTest::mouseClick(sync, Qt::LeftButton, {}, sync->rect().center());
    EXPECT_EQ(api.toasts.messages(), QStringList { QStringLiteral("Syncing...") });
    EXPECT_TRUE(syncStateProvider().get().syncing); // the press changes nothing

    syncStateProvider().set(SyncState {});
    spinFor(10);
    EXPECT_FALSE(sync->isVisibleTo(page));

    ASSERT_TRUE(page->listFooter());
    EXPECT_EQ(page->listFooter()->height(), 64); // wider than a phone, without the tall flag
    nav->resize(420, 800);
    spinFor(20);
    EXPECT_EQ(page->listFooter()->height(), 96);
}

} // namespace

// Tab goes through the page as it is shown: the category rows, made once the figures came, come
// before the filter column at the right.
TEST_F(BillStatPageTest, TabReachesTheCategoryRowsBeforeTheFilterColumn)
{
    someBills();
    BillStatPage *page = open();
    ASSERT_TRUE(page->filterColumn()->isVisibleTo(page));
    ASSERT_FALSE(page->categoryRows().isEmpty());
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->appBar()->setFocus(Qt::TabFocusReason);
    const QList<TabStop> stops = walkTabStops(120);
    qsizetype firstRow = -1;
    qsizetype firstFilter = -1;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget *w = stops.at(i).widget;
        if (!w)
            continue;
        if (firstRow < 0 && page->categoryRows().contains(w))
            firstRow = i;
        if (firstFilter < 0 && page->filterColumn()->isAncestorOf(w))
            firstFilter = i;
    }
    ASSERT_GE(firstRow, 0) << "Tab never reached a category row";
    ASSERT_GE(firstFilter, 0) << "Tab never reached the filter column";
    EXPECT_LT(firstRow, firstFilter);
}
