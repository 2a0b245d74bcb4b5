/*
 * Opens the single-statistics page for a category, a tag group, a member and an account over bills
 * written to the fixture's database, and checks what a user would see. The period lives in one
 * application-wide provider: the chips, the filter panel and the tests themselves write it, the
 * page's presenter then computes a new result, and header, charts and list follow. Because results
 * arrive through the event loop, a test changes something, spins until the presenter holds the
 * matching result, and only then reads widgets. Closing pages matters too, since the last one to
 * go puts the period back to the current year.
 */
#include "base/book/user_session.h"
#include "base/database/tag_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/links/page_registry.h"
#include "base/records/bill_extra.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/statistics/category_date_provider.h"
#include "base/statistics/single_stat_figures.h"
#include "base/utils/responsive.h"
#include "gui/bill/list/bill_list_by_filter_sheets.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/switch_button.h"
#include "gui/pickers/month_slider.h"
#include "gui/shell/page_catalog.h"
#include "gui/statistics/asset_init_value_widget.h"
#include "gui/statistics/category_date_filter_panel.h"
#include "gui/statistics/single_stat_bar_chart.h"
#include "gui/statistics/single_stat_category_pie_chart.h"
#include "gui/statistics/single_stat_page.h"
#include "gui/statistics/single_state_page_header.h"
#include "gui/statistics/stat_pie_chart.h"
#include "gui/theme/app_theme.h"

#include "stat_gui_fixture.h"
#include "support/event_recorder.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QPieSeries>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The single-statistics page over the statistics fixture (June 2024, book 7): it starts on the
// current year, as every first page does.
class SingleStatPageTest : public StatWindowTest
{
protected:
    // The period is shared by the whole application and several tests change it, so it is set anew
    // for each test, after the base fixture is up.
    void SetUp() override
    {
        StatWindowTest::SetUp();
        categoryDateProvider().set(DateFilter::newYearFilter(2024));
    }

    // Returns once the presenter has its first result, which also comes for a period without
    // bills. The period must be set before the call if the first result is to be for it. The
    // navigator takes the page, so tests close it with pop and flushDeletes.
    SingleStatPage *openPage(const SingleStatSubject &subject)
    {
        auto *page = new SingleStatPage(subject, UserSession::app(), db.get());
        nav->push(page);
        spinUntil([page] { return page->presenter()->result.get().has_value(); });
        return page;
    }

    // Needs a result, so call it only after openPage. The list belongs to the result of that
    // moment: ask again after a reload instead of keeping the reference.
    static const AbsRangeBillList &shown(SingleStatPage *page)
    {
        return *page->presenter()->result.get()->list;
    }

    // Gives one "title=value" text per header cell, in the order of the cells, so an index found
    // in this list is also the index of the cell to click.
    static QStringList cellTexts(SingleStatPage *page)
    {
        QStringList texts;
        for (StatTopItemsCellWidget *cell : page->header()->cells())
            texts << cell->titleLabel()->text() + u'=' + cell->valueLabel()->text();
        return texts;
    }

    Category food() { return category(1, 0, "Food"); }

    // Food comes to 60 from three bills: 30 and 18 of its own and 12 of its sub-category 11, in
    // two months, March and May. Most figures in the tests below are worked out from these, so a
    // changed amount or date here changes them too. The Car bill lies in the same period and must
    // stay out of every sum.
    void foodBills()
    {
        add(1, Bill::kTypeSpend, 30, localSeconds(2024, 5, 3, 12), 1);
        add(2, Bill::kTypeSpend, 12, localSeconds(2024, 5, 4, 9), 11);
        add(3, Bill::kTypeSpend, 18, localSeconds(2024, 3, 8, 9), 1);
        add(4, Bill::kTypeSpend, 99, localSeconds(2024, 3, 9, 9), 2); // Car: not Food
    }
};

TEST_F(SingleStatPageTest, ACategoryPageShowsFiguresChartsPieAndItsBills)
{
    foodBills();
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    EXPECT_TRUE(page->appBar()->isVisibleTo(page));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Category-Food"));
    // A year: no second title line, the filter icon untinted.
    EXPECT_FALSE(page->subtitleLabel()->isVisibleTo(page));
    EXPECT_FALSE(page->filterButton()->iconColor() == AppTheme::current().colorScheme.secondary);
    // 30 + 12 + 18 = 60 over three bills gives 20 each. The monthly average divides by the six
    // months up to the fixture's June, not by twelve nor by the two months with bills: 60 / 6 =
    // 10.
    EXPECT_EQ(cellTexts(page),
        (QStringList { QStringLiteral("Total Expenses=60.00"), QStringLiteral("Total count=3"),
            QStringLiteral("Average=20.00"), QStringLiteral("Ave monthly=10.00") }));
    EXPECT_TRUE(page->card()->isVisibleTo(page));
    EXPECT_FALSE(page->emptyText()->isVisibleTo(page));
    EXPECT_NE(page->timeChart()->chartView(), nullptr);
    // Food and Lunch split the pie; one kind: no kind switch.
    ASSERT_TRUE(page->categoryPie()->isVisibleTo(page));
    // One slice is Food's own 30 + 18 = 48, the other is the sub-category's 12.
    EXPECT_EQ(page->categoryPie()->pie()->series()->count(), 2);
    EXPECT_FALSE(page->categoryPie()->kindSwitch()->isVisibleTo(page));
    EXPECT_FALSE(page->tagsStatText()->isVisibleTo(page));
    // Two month headers and three bills, grouped by month.
    EXPECT_NE(dynamic_cast<const RangeBillListMonth *>(&shown(page)), nullptr);
    EXPECT_EQ(page->billList()->billModel()->rowCount(), 5);

    // The amounts switch labels the pie with amounts.
    const QString before = page->categoryPie()->pie()->series()->slices().first()->label();
    SwitchButton *labels = page->categoryPie()->labelSwitch();
    // Without a position the click would land in the middle of the whole switch, so it is aimed at
    // the second item.
    QTest::mouseClick(labels, Qt::LeftButton, {}, labels->itemRect(1).center());
    EXPECT_TRUE(page->categoryPie()->showsAmounts());
    EXPECT_NE(page->categoryPie()->pie()->series()->slices().first()->label(), before);
}

TEST_F(SingleStatPageTest, APeriodWithoutBillsShowsOnlyTheHint)
{
    foodBills();
    // Set before the page opens, so that its very first result is the empty one and no earlier
    // figures have to be cleared.
    categoryDateProvider().set(DateFilter::newYearFilter(2023));
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    EXPECT_TRUE(page->emptyText()->isVisibleTo(page));
    EXPECT_EQ(page->emptyText()->text(), QStringLiteral("No bill data"));
    EXPECT_FALSE(page->card()->isVisibleTo(page));
    EXPECT_FALSE(page->billList()->isVisibleTo(page));
}

TEST_F(SingleStatPageTest, ChipsAndThePanelChangeThePeriodAndReload)
{
    foodBills();
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    // A month chip: the bills of May by day, the daily average over May's 31 days.
    MonthSlider *slider = page->slider();
    // Filters and chips run in parallel, so the index of May among the filters picks its chip.
    const qsizetype may = slider->filters().indexOf(DateFilter::create(2024, 5));
    ASSERT_GE(may, 0);
    QTest::mouseClick(slider->chips()[may], Qt::LeftButton);
    spinUntil(
        [page] { return page->presenter()->result.get()->period == DateFilter::create(2024, 5); });
    // A single month is grouped by day, where the year before it was grouped by month.
    EXPECT_NE(dynamic_cast<const RangeBillListDay *>(&shown(page)), nullptr);
    // May holds 30 + 12 = 42, and 42 / 31 = 1.3548, shown as 1.35.
    EXPECT_TRUE(cellTexts(page).contains(QStringLiteral("Ave daily=1.35")));

    // The filter icon opens the panel over a dimmed page; "All" closes it and reloads.
    QTest::mouseClick(page->filterButton(), Qt::LeftButton);
    CategoryDateFilterPanel *panel = page->panel();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(page->dimLayer()->isVisible());
    // Over the chip strip, right under the app bar, the page's width.
    EXPECT_EQ(panel->mapTo(page, QPoint(0, 0)), QPoint(0, page->appBar()->height()));
    EXPECT_EQ(panel->width(), page->width());
    ASSERT_EQ(panel->presetChips().size(), 6);
    EXPECT_EQ(panel->presetChips()[5]->text(), QStringLiteral("All"));
    QTest::mouseClick(panel->presetChips()[5], Qt::LeftButton);
    EXPECT_FALSE(panel->isOpen());
    // The panel closes at once while the result still holds May, so the new period has to be
    // waited for before the texts are read.
    spinUntil([page] { return page->presenter()->result.get()->period.isAll(); });
    EXPECT_TRUE(categoryDateProvider().get().isAll());
    EXPECT_EQ(page->filterButton()->iconColor(), AppTheme::current().colorScheme.secondary);
    EXPECT_TRUE(page->subtitleLabel()->isVisibleTo(page));
    EXPECT_EQ(page->subtitleLabel()->text(), QStringLiteral("All date"));
    // No per-period average for all time.
    EXPECT_FALSE(cellTexts(page).join(u',').contains(QStringLiteral("Ave ")));
    // The average per bill does not depend on the length of the period, so it stays: 60 / 3 = 20.
    EXPECT_TRUE(cellTexts(page).contains(QStringLiteral("Average=20.00")));

    // A custom range picked end first and start after it: confirmed in order.
    page->setPanelOpen(true);
    // No custom range has been picked since the panel was reopened, so there is nothing to
    // confirm.
    EXPECT_FALSE(panel->confirmChip()->isVisibleTo(panel));
    panel->pickEnd(QDate(2024, 3, 1));
    panel->pickStart(QDate(2024, 3, 31));
    ASSERT_TRUE(panel->confirmChip()->isVisibleTo(panel));
    // The picked dates stay as they were chosen while the panel is open; they are put in order
    // only by the confirmation, as the subtitle shows afterwards.
    EXPECT_EQ(panel->startButton()->text(), QStringLiteral("2024-03-31"));
    // Picking dates by hand also takes the selection off "All", which was the period in force
    // until now.
    for (FilterDatePeriodButton *chip : panel->presetChips())
        EXPECT_FALSE(chip->isSelected());
    QTest::mouseClick(panel->confirmChip(), Qt::LeftButton);
    EXPECT_FALSE(panel->isOpen());
    spinUntil([page] {
        return page->presenter()->result.get()->period.kind() == DateFilter::Kind::Range;
    });
    // The bill of 9 March falls in the range as well, but it belongs to Car.
    EXPECT_EQ(shown(page).bills().size(), 1); // the 8 March bill
    EXPECT_EQ(page->subtitleLabel()->text(), QStringLiteral("2024-03-01~2024-03-31"));
    // A tap on the dimmed page closes the panel.
    page->setPanelOpen(true);
    // A point close to the bottom edge, well away from the panel that hangs under the app bar.
    QTest::mouseClick(
        page->dimLayer(), Qt::LeftButton, {}, QPoint(10, page->dimLayer()->height() - 10));
    EXPECT_FALSE(panel->isOpen());
}

// A period without a time chart (all time, two years, a custom range) leaves the charts' row to
// the pie: the empty chart took half of the row beside it on a wide window.
TEST_F(SingleStatPageTest, APeriodWithoutATimeChartLeavesTheRowToThePie)
{
    foodBills();
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    // Chart and pie share a row only in a desktop-wide window; in a narrower one the width taken
    // below would not be half a row and the comparison would mean nothing.
    ASSERT_TRUE(Responsive::isDesktop(windowSizeOf(page)));
    EXPECT_TRUE(page->timeChart()->isVisibleTo(page));
    const int halfRow = page->categoryPie()->width();

    DateFilter range;
    range.setTimeRangeFilter(QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));
    // A default-made filter stands for all time; the other is the custom range from March to May.
    // Both cover every Food bill, so the pie has something to show each time.
    for (const DateFilter &period : { DateFilter(), range }) {
        categoryDateProvider().set(period);
        spinUntil([page, period] { return page->presenter()->result.get()->period == period; });
        // The new result only hides the chart; the row is laid out again from the event loop, and
        // before that the pie would still have its old width.
        QCoreApplication::processEvents();
        EXPECT_FALSE(page->timeChart()->isVisibleTo(page)) << int(period.kind());
        EXPECT_TRUE(page->categoryPie()->isVisibleTo(page));
        // Asks for more than one and a half times the old width instead of exactly double, which
        // leaves room for the spacing between the two: from 500 the pie must grow past 750.
        EXPECT_GT(page->categoryPie()->width(), halfRow * 3 / 2) << int(period.kind());
    }

    // The way back counts too: a hidden chart must return once the period has one again.
    categoryDateProvider().set(DateFilter::create(2024, 5));
    spinUntil(
        [page] { return page->presenter()->result.get()->period == DateFilter::create(2024, 5); });
    EXPECT_TRUE(page->timeChart()->isVisibleTo(page));
}

TEST_F(SingleStatPageTest, BillEventsReloadAndTheLastPageLeavesThisYear)
{
    foodBills();
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    EXPECT_EQ(shown(page).bills().size(), 3);
    // The bill goes straight into the database, which the page does not notice by itself; the
    // event sent next makes it reload.
    add(9, Bill::kTypeSpend, 5, localSeconds(2024, 6, 1, 9), 1);
    EventBus::eventBus().sendEvent(kEventBillAdd);
    spinUntil([page] { return page->presenter()->result.get()->list->bills().size() == 4; });
    EXPECT_EQ(shown(page).bills().size(), 4);

    // Any period other than the current year will do here, so that the later return to the year
    // can be told from no change.
    categoryDateProvider().set(DateFilter::create(2024, 3));
    SingleStatPage *second = openPage(SingleStatSubject::ofCategory(food()));
    // Takes off the second page only. The period is shared by the open pages, so it must outlast
    // this one.
    nav->pop();
    // Pages are destroyed by deferred deletion, so the period is checked only after the deletions
    // have run; otherwise a wrong reset could go unseen.
    flushDeletes();
    EXPECT_EQ(categoryDateProvider().get(), DateFilter::create(2024, 3)); // one page still open
    Q_UNUSED(second);
    nav->pop();
    flushDeletes();
    // With the last page gone the shared period falls back to the current year, 2024 by the
    // fixture's date, and the next page starts afresh.
    EXPECT_EQ(categoryDateProvider().get(), DateFilter::newYearFilter(2024));
    Q_UNUSED(page);
}

// Every event that changes the stored bills reloads the page (a wider local change too, such as
// a reimbursement or merged categories), once for a burst of them.
TEST_F(SingleStatPageTest, EveryChangeOfTheBillsReloadsOncePerBurst)
{
    foodBills();
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    SingleStatPresenter *presenter = page->presenter();
    add(9, Bill::kTypeSpend, 5, localSeconds(2024, 6, 1, 9), 1);
    // Read before the event is sent, so that the wait below cannot be met by the run that opened
    // the page.
    qint64 runs = presenter->runs();
    EventBus::eventBus().sendEvent(QString(kEventBillMainRefreshLocal));
    spinUntil([presenter, runs] { return presenter->runs() > runs; });
    EXPECT_EQ(shown(page).bills().size(), 4);

    runs = presenter->runs();
    // All events are sent without returning to the event loop in between, which is what makes them
    // one burst.
    for (const QString &name : storedBillEvents())
        EventBus::eventBus().sendEvent(name);
    spinUntil([presenter, runs] { return presenter->runs() > runs; });
    // The wait ends with the first run; the extra time gives a second one the chance to show up
    // and be counted.
    spinFor(50);
    EXPECT_EQ(presenter->runs(), runs + 1);
}

TEST_F(SingleStatPageTest, TagGroupsCollectTagStatisticsAndMembersWithoutBillsHaveNoPie)
{
    add(1, Bill::kTypeSpend, 30, localSeconds(2024, 5, 3, 12), 1);
    Bill tagged = add(2, Bill::kTypeIncome, 50, localSeconds(2024, 5, 4, 9), 21);
    tagged.extra = BillExtra();
    tagged.extra->tagIDs = QStringList { QStringLiteral("t1") };
    // The bill was stored without tags by add, so it is written again under the same id with its
    // tag list.
    BillDao(db.get()).insertOrReplace(tagged);
    Tag tag;
    tag.id = QStringLiteral("t1");
    tag.name = QStringLiteral("Trip");
    TagGroup group;
    group.id = QStringLiteral("g1");
    group.name = QStringLiteral("Travel");
    group.userid = QStringLiteral("u1");
    tag.userid = QStringLiteral("u1");
    tag.groupId = group.id;
    // The list takes a copy of the tag, so its user and group ids have to be set before this line.
    group.tags = QList<Tag> { tag };
    ASSERT_TRUE(TagDao(db.get()).saveAllTags(QStringLiteral("u1"), { group }));
    SingleStatPage *page = openPage(SingleStatSubject::ofTagGroup(group));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Tag Group Statistics-Travel"));
    EXPECT_TRUE(page->tagsStatText()->isVisibleTo(page));
    // Only the income carries the tag; the untagged expense of the same month stays out.
    EXPECT_EQ(shown(page).bills().size(), 1);
    nav->pop();
    flushDeletes();

    // Neither bill belongs to u3, so the member's page has a result but nothing to draw.
    SingleStatPage *member = openPage(
        SingleStatSubject::ofMember(BookMember(7, QStringLiteral("u3"), QStringLiteral("Bo"))));
    EXPECT_FALSE(member->categoryPie()->isVisibleTo(member));
    EXPECT_TRUE(member->emptyText()->isVisibleTo(member));
}

TEST_F(SingleStatPageTest, AverageCellsOpenTheirTipsAndFlagCellsTheFlaggedBills)
{
    foodBills();
    Bill flagged = add(5, Bill::kTypeSpend, 7, localSeconds(2024, 2, 1, 9), 1);
    flagged.setFlag(BillExtra::kFlagNotBudget);
    // Replaces the row that add stored before the flag was set. The flagged 7 still counts as
    // spending, which brings Food to 67.
    BillDao(db.get()).insertOrReplace(flagged);
    SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
    QList<StatTopItemsCellWidget *> cells = page->header()->cells();
    const QStringList texts = cellTexts(page);
    // 67 / 6 = 11.1667, shown as 11.17; the tip opened below spells out the same division.
    const qsizetype monthly = texts.indexOf(QStringLiteral("Ave monthly=11.17"));
    ASSERT_GE(monthly, 0) << texts.join(u',').toStdString();
    QTest::mouseClick(cells[monthly], Qt::LeftButton);
    auto *tip = top<NXDialogReact>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->titleLabel()->text(), QStringLiteral("Ave monthly"));
    EXPECT_EQ(tip->messageLabel()->text(),
        QStringLiteral("Total amount: 67.0\nMonths: 6\nAverage: 67.0/6=11.17"));
    // The tip only informs, so it has no cancel button.
    EXPECT_EQ(tip->cancelButton(), nullptr);
    // Takes the tip off, leaving the statistics page on top for the next click.
    nav->pop();

    PageArgs opened;
    // Catches the arguments under the sheet's name instead of opening it, so that they can be
    // checked one by one and used again below.
    PageRegistry::instance().add(
        pageName<single_stat::FlagSheet>(), [&opened](const PageArgs &args) { opened = args; });
    const qsizetype flag = texts.indexOf(QStringLiteral("Exclude from Budget=7.00"));
    ASSERT_GE(flag, 0) << texts.join(u',').toStdString();
    QTest::mouseClick(cells[flag], Qt::LeftButton);
    // The name must be free again before the catalogue registers its pages, or the catching
    // function could stand in the way of the real sheet.
    PageRegistry::instance().remove(pageName<single_stat::FlagSheet>());
    // Index 1 is the budget side of the sheet, as the mode of the sheet made from these arguments
    // confirms below.
    EXPECT_EQ(opened.value(QStringLiteral("initialIndex")).toInt(), 1);
    EXPECT_EQ(opened.value(QStringLiteral("bookId")).toLongLong(), 7);
    EXPECT_EQ(opened.value(QStringLiteral("ownerId")).toString(), QStringLiteral("u1"));
    EXPECT_EQ(opened.value(QStringLiteral("year")).toInt(), 2024);
    EXPECT_DOUBLE_EQ(opened.value(QStringLiteral("totalNotBudget")).toDouble(), 7);
    EXPECT_TRUE(opened.contains(QStringLiteral("category")));

    // The catalogue turns those arguments into the flagged-bills sheet of the period and category.
    PageCatalog::registerAll();
    // The widget is made without a parent here, so the test owns it and lets it go before the
    // sheet is opened through the navigator.
    std::unique_ptr<QWidget> made(PageCatalog::create(pageName<single_stat::FlagSheet>(), opened));
    auto *sheet = dynamic_cast<BillListByBillFlag *>(made.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->mode(), bill_sheets::FlagMode::NotBudget);
    EXPECT_EQ(sheet->filters().date, DateFilter::create(2024));
    EXPECT_TRUE(sheet->filters().members.isEmpty());

    // Opened by name it is a sheet over the page (a dialog in this desktop-wide window), as the
    // overview's flag cells show it, not a page of its own.
    made.reset();
    const int depth = nav->depth();
    ASSERT_TRUE(PageRegistry::instance().open(pageName<single_stat::FlagSheet>(), opened));
    ASSERT_EQ(nav->depth(), depth + 1);
    // Entries are counted from zero, so the depth before the opening is the index of the entry
    // just added: with two entries there, the new one is at index 2.
    EXPECT_EQ(nav->kindAt(depth), Navigator::Kind::Dialog);
    EXPECT_NE(dynamic_cast<BillListByBillFlag *>(nav->top()), nullptr);
}

TEST_F(SingleStatPageTest, MembersAndAccountsOpenByName)
{
    // The static start functions go through the registered names, so the catalogue has to be
    // filled first.
    PageCatalog::registerAll();
    add(1, Bill::kTypeSpend, 30, localSeconds(2024, 5, 3, 12), 1, "u2");
    add(2, Bill::kTypeIncome, 500, localSeconds(2024, 5, 9, 12), 21, "u2");
    const BookMember ann(7, QStringLiteral("u2"), QStringLiteral("Ann"));
    SingleStatPage::startBookMember(nav, ann);
    auto *opened = top<SingleStatPage>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->presenter()->subject().kind, SingleStatSubject::Kind::Member);
    EXPECT_EQ(opened->titleLabel()->text(), QStringLiteral("Member Statistics-Ann"));
    nav->pop();
    flushDeletes();

    // (The registry's page reads the application's database; this one the fixture's.)
    SingleStatPage *member = openPage(SingleStatSubject::ofMember(ann));
    // Expense and income: the pie offers the switch and starts on expenses.
    SingleStatCategoryPieChart *pie = member->categoryPie();
    ASSERT_TRUE(pie->kindSwitch()->isVisibleTo(member));
    EXPECT_EQ(pie->kind(), 0);
    QTest::mouseClick(
        pie->kindSwitch(), Qt::LeftButton, {}, pie->kindSwitch()->itemRect(1).center());
    EXPECT_EQ(pie->kind(), 1);
    // The member's income lies in a single category, hence a single slice after the switch.
    EXPECT_EQ(pie->pie()->series()->count(), 1);
    spinFor(20); // the chart's switch is shown from the event loop
    EXPECT_TRUE(member->timeChart()->kindSwitch()
        && member->timeChart()->kindSwitch()->isVisibleTo(member));
    nav->pop();
    flushDeletes();

    Asset card;
    card.assetId = 55;
    card.name = QStringLiteral("Card");
    card.userid = QStringLiteral("u1");
    SingleStatPage::startAsset(nav, card);
    auto *account = top<SingleStatPage>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->presenter()->subject().kind, SingleStatSubject::Kind::Asset);
    EXPECT_EQ(account->titleLabel()->text(), QStringLiteral("Asset Statistics-Card"));
}

TEST_F(SingleStatPageTest, TheInitialAmountRowOfAnAccount)
{
    Asset card;
    card.assetId = 55;
    card.name = QStringLiteral("Card");
    card.createtime = localSeconds(2024, 3, 9, 8);
    // An account without extra data and one whose extra data holds no amount must both show zero;
    // the other two cases cover a negative amount and one above a thousand.
    const struct
    {
        std::optional<double> initial;
        bool withExtra;
        QString shown;
    } cases[] = {
        { std::nullopt, false, QStringLiteral("0.00") },
        { std::nullopt, true, QStringLiteral("0.00") },
        { -200, true, QStringLiteral("-200.00") },
        { 1500.5, true, QStringLiteral("1,500.50") },
    };
    for (const auto &c : cases) {
        // The same account serves all cases, so the extra data of the case before is dropped
        // first.
        card.extra.reset();
        if (c.withExtra) {
            card.extra = AssetExtra();
            card.extra->initmoney = c.initial;
        }
        AssetInitValueWidget row(card);
        EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("Initial Amount"));
        EXPECT_EQ(row.dateLabel()->text(), QStringLiteral("03-09"));
        // Commas are taken out on both sides, so 1,500.50 and 1500.50 pass alike: sign and
        // decimals are compared, grouping is not. The expected text is copied because remove
        // changes the string in place and the case is const.
        EXPECT_EQ(row.amountLabel()->text().remove(u','), QString(c.shown).remove(u','));
    }
}

TEST_F(SingleStatPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    // The directory is deleted with this object, so it has to outlive every screenshot saved into
    // it.
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    foodBills();
    // Bills in January and June join those of March and May, so the pictures show a year with four
    // filled months.
    add(5, Bill::kTypeSpend, 42, localSeconds(2024, 1, 20, 9), 11);
    add(6, Bill::kTypeSpend, 8.5, localSeconds(2024, 6, 2, 9), 1);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        for (const bool wide : { true, false }) {
            nav->resize(wide ? QSize(1200, 900) : QSize(420, 900));
            SingleStatPage *page = openPage(SingleStatSubject::ofCategory(food()));
            ASSERT_TRUE(settleAnimations(nav)); // the charts' series drawn in full
            const QImage image = renderWidget(nav);
            // A picture darker than the middle must come from a dark theme and a lighter one from
            // a light theme, which catches a look that was not applied.
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                out
                    + QStringLiteral("/single_stat_%1_%2.png")
                          .arg(QLatin1String(wide ? "wide" : "narrow"), v.suffix())));
            if (!wide) {
                page->setPanelOpen(true);
                ASSERT_TRUE(settleAnimations(nav)); // the panel's fade
                // Rendered off screen, the panel (under its fade effect) is drawn once more its
                // parent's offset lower, under the chip strip; on screen it covers the strip.
                EXPECT_TRUE(saveWidgetScreenshot(
                    nav, out + QStringLiteral("/single_stat_panel_%1.png").arg(v.suffix())));
            }
            // Each size and look gets a page made afresh, so the former one, with its open panel,
            // is gone before the next is pushed.
            nav->pop();
            flushDeletes();
        }
    });
    // Language and theme belong to the whole application and were changed by the loop, so both are
    // set back for the tests that follow.
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

} // namespace
