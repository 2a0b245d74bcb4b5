// The desktop list of the home period with its calendar cards, over a data holder filled from a
// database of its own: the card by period, day cells, scrolling to a day, the double-click time,
// the header's steps, a book whose months start on the 10th, and the empty period.

#include "base/bill/submit_bill_args.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/home/check_month.h"
#include "base/home/home_page_data_loader.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/utils/timers.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/home/calendar_dashboard_daily.h"
#include "gui/home/calendar_dashboard_month.h"
#include "gui/home/dash_board_calendar_header_view.h"
#include "gui/home/main_bill_list_for_pc.h"
#include "gui/home/main_bill_list_top_header_mobile.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/responsive_view.h"
#include "support/click_runs.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 kPcBook = 7;

// A click (or a double click) at `point` of the card, delivered to the view under it (the grid).
void clickCard(QWidget *card, QPoint point, bool twice)
{
    QWidget *target = card->childAt(point);
    ASSERT_NE(target, nullptr);
    const QPoint local = target->mapFrom(card, point);
    if (!twice) {
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
        return;
    }
    // As the window system sends a double click: the second press comes as a double-click
    // event within the double-click interval of the first release (QTest's own double click
    // comes a whole interval later, which a widget takes for one begun elsewhere).
    playClickRun(target, local, ClickRun::OwnDoubleClick, QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += 1000;
}

Bill pcBill(qint64 id, qint64 time, double money, int type = Bill::kTypeSpend)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = QStringLiteral("u1");
    b.bookId = kPcBook;
    b.money = money;
    return b;
}

class MainBillListForPCTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("pc.db")), QStringLiteral("u1"));
        context.userId = QStringLiteral("u1");
        context.book = Book(kPcBook, QStringLiteral("u1"), QStringLiteral("Family"));
        homeTime = std::make_unique<HomeTimeProvider>(
            [this] { return checkMonth(context.book.config, Clock::now()); });
        // The desktop home's loader, in short: every period change reloads the holder.
        QObject::connect(homeTime.get(), &StateHolderBase::changed, &data, [this] { load(); });
        PageRegistry::instance().add(
            pageName<SubmitBillArgs>(), [this](const PageArgs &args) { opened << args; });
        money.thousands = true;
    }
    void TearDown() override
    {
        PageRegistry::instance().remove(pageName<SubmitBillArgs>());
        KitWindowTest::TearDown();
    }

    void load() { data.set(loadHomePageData(db.get(), context, homeTime->get())); }
    MainBillListForPC *openList()
    {
        load();
        auto *list = new MainBillListForPC(data, *homeTime,
            { .db = db.get(), .context = [this] { return context; } }, UserSession::app());
        nav->resize(1300, 760);
        nav->push(list);
        spinFor(30);
        return list;
    }

    FakeClock clock { localSeconds(2024, 3, 15, 14, 25, 10) * 1000 };
    TempSettings settings;
    FakeMoneySettings money;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    HomeLoadContext context;
    std::unique_ptr<HomeTimeProvider> homeTime;
    StateHolder<HomePageDataList> data { HomePageDataList(DateFilter::newMonthFilter()) };
    QList<PageArgs> opened;
};

TEST_F(MainBillListForPCTest, TheCalendarCardAndRowDatesFollowThePeriod)
{
    Bill transfer = pcBill(4, localSeconds(2024, 3, 20, 9), 50, Bill::kTypeTransfer);
    BillDao(db.get()).saveAll({ pcBill(1, localSeconds(2024, 3, 5, 9), 1200),
        pcBill(2, localSeconds(2024, 3, 5, 20), 0.5),
        pcBill(3, localSeconds(2024, 3, 12, 18), 35, Bill::kTypeIncome), transfer,
        pcBill(5, localSeconds(2024, 1, 2, 9), 12.5) });
    MainBillListForPC *list = openList();
    CalendarDashBoardDaily *daily = list->dailyCard();
    ASSERT_TRUE(daily->isVisible());
    EXPECT_FALSE(list->monthCard()->isVisible());
    EXPECT_EQ(daily->leadingEmptyCells(), 4) << "1 March 2024 is a Friday";
    EXPECT_EQ(daily->cellCount(), 35);
    EXPECT_EQ(daily->selectedDay(), 15) << "today in the current month";
    EXPECT_DOUBLE_EQ(daily->cellRatio(), 1.0) << "1300 wide";
    EXPECT_EQ(daily->cellLines(5), QStringList({ "-1,200.50" }));
    EXPECT_EQ(daily->cellLines(12), QStringList({ "+35" }));
    EXPECT_TRUE(daily->cellLines(20).isEmpty()) << "a day of transfers alone";
    EXPECT_TRUE(daily->cellLines(21).isEmpty());
    EXPECT_FALSE(list->billList()->billModel()->options().row.showDate);

    money.thousands = false;
    data.update([](HomePageDataList &) {});
    EXPECT_EQ(daily->cellLines(5), QStringList({ "-1200.50" }));

    // The year: its months, "0.0" where nothing was spent; rows with their full date.
    homeTime->set(DateFilter::create(2024));
    EXPECT_TRUE(list->monthCard()->isVisible());
    EXPECT_FALSE(daily->isVisible());
    EXPECT_EQ(list->monthCard()->cellTexts(1), QStringList({ "Jan", "12.5", "0.0" }));
    EXPECT_EQ(list->monthCard()->cellTexts(2), QStringList({ "Feb", "0.0", "0.0" }));
    EXPECT_EQ(list->monthCard()->cellTexts(3), QStringList({ "Mar", "1200.5", "35.0" }));
    EXPECT_TRUE(list->billList()->billModel()->options().row.showDate);
    EXPECT_TRUE(list->billList()->billModel()->options().row.fullDate);

    // All time: the header alone, rows dated.
    homeTime->set(DateFilter());
    EXPECT_TRUE(list->allCard()->isVisible());
    EXPECT_FALSE(list->monthCard()->isVisible());
    EXPECT_TRUE(list->billList()->billModel()->options().row.showDate);

    // The same month card comes back with its selection.
    homeTime->set(DateFilter::create(2024, 2));
    EXPECT_TRUE(daily->isVisible());
    EXPECT_EQ(daily->selectedDay(), 15);
    EXPECT_EQ(daily->leadingEmptyCells(), 3);
}

TEST_F(MainBillListForPCTest, ATapScrollsToTheDayAndADoubleClickOpensTheEditorAtTheTimeOfDay)
{
    QList<Bill> bills;
    for (int day = 1; day <= 28; day += 1)
        bills << pcBill(100 + day, localSeconds(2024, 3, day, 9), day);
    bills << pcBill(200, localSeconds(2024, 3, 28, 23, 59, 59), 1);
    BillDao(db.get()).saveAll(bills);
    MainBillListForPC *list = openList();
    CalendarDashBoardDaily *daily = list->dailyCard();
    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    // A tap on the 3rd: selected, and the list runs to its group along the 600 ms curve.
    clickCard(daily, daily->dayRect(3).center(), false);
    EXPECT_EQ(daily->selectedDay(), 3);
    ASSERT_NE(list->scrollAnimation(), nullptr);
    EXPECT_EQ(list->scrollAnimation()->duration(), 600);
    const int target = list->scrollAnimation()->endValue().toInt();
    EXPECT_GT(target, 0);
    ASSERT_TRUE(spinUntil([bar, target] { return bar->value() == target; }));
    const QModelIndex third = list->billList()->indexAt(
        list->billList()->mapFrom(list->scrollArea()->widget(), QPoint(10, target + 2)));
    EXPECT_EQ(list->billList()->billModel()->data(third, BillListModel::KindRole).toInt(),
        int(BillListRowData::Kind::Group));

    // The same day again clears the selection and still scrolls; a day without bills does not.
    list->scrollToTop();
    ASSERT_TRUE(spinUntil([bar] { return bar->value() == 0; }));
    daily->tapDay(3);
    EXPECT_EQ(daily->selectedDay(), -1);
    ASSERT_TRUE(spinUntil([bar, target] { return bar->value() == target; }));
    QPointer<QPropertyAnimation> before = list->scrollAnimation();
    daily->tapDay(30);
    EXPECT_EQ(list->scrollAnimation(), before);
    EXPECT_EQ(bar->value(), target);

    // A double click: that date at the current time of day.
    ASSERT_EQ(daily->selectedDay(), 30);
    clickCard(daily, daily->dayRect(3).center(), true);
    EXPECT_EQ(daily->selectedDay(), 3) << "a double click changes the selection once";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last().value(QStringLiteral("billTime")).toDateTime(),
        QDateTime(QDate(2024, 3, 3), QTime(14, 25, 10)));
    EXPECT_FALSE(opened.last().contains(QStringLiteral("initType")));

    // The header of the 28th, whose newest bill is at 23:59:59: the editor stays on the 28th.
    opened.clear();
    list->onGroupTapped(0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].value(QStringLiteral("billTime")).toDateTime(),
        QDateTime(QDate(2024, 3, 28), QTime(23, 59, 59)));
    EXPECT_EQ(opened[0].value(QStringLiteral("initType")).toInt(), Bill::kTypeSpend);

    // A tap right after the window changed width, its layouts still pending (the calendar's
    // height follows its width), aims at the day's place in the settled layout: the same
    // place as a tap once everything is laid out.
    list->scrollToTop();
    ASSERT_TRUE(spinUntil([bar] { return bar->value() == 0; }));
    nav->resize(1700, 760);
    daily->tapDay(10);
    ASSERT_EQ(daily->selectedDay(), 10);
    const int aimed = list->scrollAnimation()->endValue().toInt();
    ASSERT_TRUE(spinUntil([bar, aimed] { return bar->value() == aimed; }));
    spinFor(50);
    daily->tapDay(10);
    EXPECT_EQ(list->scrollAnimation()->endValue().toInt(), aimed);
}

TEST_F(MainBillListForPCTest, TheHeaderStepsTheHomePeriod)
{
    MainBillListForPC *list = openList();
    DashBoardCalendarHeaderView *header = list->dailyCard()->header();
    struct Case
    {
        DateFilter from;
        bool left;
        DateFilter to;
    };
    const Case cases[] = {
        { DateFilter::create(2024, 1), true, DateFilter::create(2023, 12) },
        { DateFilter::create(2024, 12), false, DateFilter::create(2025, 1) },
        { DateFilter::create(2024), true, DateFilter::create(2023) },
        { DateFilter(), true, DateFilter::create(2024, 2) },
        { DateFilter(), false, DateFilter::create(2024, 4) },
    };
    for (const Case &c : cases) {
        homeTime->set(c.from);
        int reloads = 0;
        auto counting = QObject::connect(
            homeTime.get(), &StateHolderBase::changed, [&reloads] { ++reloads; });
        QTest::mouseClick(c.left ? header->leftButton() : header->rightButton(), Qt::LeftButton);
        QObject::disconnect(counting);
        EXPECT_EQ(homeTime->get(), c.to) << c.from.getValue().toStdString();
        EXPECT_EQ(reloads, 1);
    }
}

TEST_F(MainBillListForPCTest, ABookOfTenthDayMonthsShowsTheCalendarMonthFromTheDatabase)
{
    context.book.config = BookConfig();
    context.book.config->setRangeValue(QStringLiteral("m10"));
    homeTime->resetMonth(); // 15 March: the month from 10 March to 9 April
    BillDao(db.get()).saveAll({ pcBill(1, localSeconds(2024, 3, 5, 9), 40),
        pcBill(2, localSeconds(2024, 3, 12, 9), 7), pcBill(3, localSeconds(2024, 4, 2, 9), 9) });
    MainBillListForPC *list = openList();
    CalendarDashBoardDaily *daily = list->dailyCard();
    EXPECT_GT(daily->monthReads(), 0);
    EXPECT_EQ(daily->cellLines(5), QStringList({ "-40" }))
        << "before the home month, in the calendar month";
    EXPECT_EQ(daily->cellLines(12), QStringList({ "-7" }));
    EXPECT_EQ(daily->cellCount(), 35);
    // The list itself keeps the book's month: 12 March and 2 April.
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 4);
}

TEST_F(MainBillListForPCTest, AnEmptyPeriodShowsTheCardAndTheEmptyStateWithoutRowsOrFooter)
{
    MainBillListForPC *list = openList();
    EXPECT_TRUE(list->dailyCard()->isVisible());
    EXPECT_TRUE(list->emptyState()->isVisible());
    // Its hint, made when it is first shown: the picture, title and hint.
    auto *hint = list->emptyState()->findChild<EmptyListHintWidget *>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(hint->picture().isNull());
    ASSERT_NE(hint->titleLabel(), nullptr);
    EXPECT_FALSE(hint->titleLabel()->text().isEmpty());
    EXPECT_EQ(list->billList()->billModel()->rowCount(), 0);
    EXPECT_TRUE(list->dailyCard()->cellLines(15).isEmpty());
    // The empty state speaks of the period shown: all time has no months to switch to.
    auto *empty = qobject_cast<MainBillListEmptyWidget *>(list->emptyState());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->hint()->titleLabel()->text(), S::current().main_bill_empty_title());
    homeTime->set(DateFilter());
    spinFor(10);
    EXPECT_TRUE(list->emptyState()->isVisible());
    EXPECT_EQ(empty->hint()->titleLabel()->text(), QStringLiteral("No bills in this book yet"));
    EXPECT_EQ(
        empty->hint()->hintLabel()->text(), QStringLiteral("The bills you record will show here"));
}

TEST_F(MainBillListForPCTest, TheWeekdayHeadsAreInTheDisplayLanguageAndFollowASwitch)
{
    MainBillListForPC *list = openList();
    CalendarDashBoardDaily *daily = list->dailyCard();
    QWidget *grid = daily->findChild<QWidget *>(QStringLiteral("calendarDailyGrid"));
    ASSERT_NE(grid, nullptr);
    const QLocale before = languageProvider().get();
    // The row of heads as painted, for each language in turn.
    const auto headRow = [&](const QLocale &locale) {
        languageProvider().set(locale);
        QEvent change(QEvent::LanguageChange); // as the main window tells every view
        QCoreApplication::sendEvent(nav, &change);
        spinFor(10);
        return grid->grab(QRect(0, 0, grid->width(), 24)).toImage();
    };
    const QImage english = headRow(QLocale(QLocale::English));
    EXPECT_EQ(daily->weekHeads(), QStringList({ "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" }));
    const QImage chinese = headRow(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(daily->weekHeads(),
        QStringList({ "周一", "周二", "周三", "周四", "周五", "周六", "周日" }));
    EXPECT_NE(english, chinese) << "the painted heads change with the language";
    EXPECT_EQ(headRow(QLocale(QLocale::English)), english);
    languageProvider().set(before);
}

// Rows that fit whole show no scroll bar (no footer to scroll to either); rows that do not fit
// scroll, with the footer after them. In both cases the row cards end where the calendar card
// above them does, the scroll bar running in the room at the right.
// A day's figures are never cut: whole at 9 pixels in a wide card, smaller where only that keeps
// them whole, in thousands ("-15.1K") where even 7 pixels cannot; a figure under 1000 stays
// whole at every width.
TEST_F(MainBillListForPCTest, ADayCellKeepsItsFiguresWhole)
{
    BillDao(db.get()).saveAll({ pcBill(1, localSeconds(2024, 3, 5, 9), 15137.4),
        pcBill(2, localSeconds(2024, 3, 5, 18), 6000, Bill::kTypeIncome),
        pcBill(3, localSeconds(2024, 3, 6, 9), 35) });
    MainBillListForPC *list = openList();
    CalendarDashBoardDaily *daily = list->dailyCard();
    ASSERT_EQ(daily->cellLines(5), QStringList({ "-15,137.40", "+6,000.00" }));
    EXPECT_EQ(daily->cellLines(5, true), QStringList({ "-15.1K", "+6.0K" }));
    struct Case
    {
        int width;
        int pixels; // of the expense line
        bool compact;
    };
    // 1300: the wide list; 460: the column of a window 1380 wide; 300 and 264: of narrower
    // windows.
    for (const Case &c : { Case { 1300, 9, false }, Case { 460, 9, false }, Case { 300, 9, true },
             Case { 264, 8, true } }) {
        SCOPED_TRACE(c.width);
        nav->resize(c.width, 900);
        spinFor(30);
        const QList<CalendarDashBoardDaily::ShownLine> lines = daily->shownCellLines(5);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].text, daily->cellLines(5, c.compact).at(0));
        EXPECT_EQ(lines[0].pixels, c.pixels);
        for (const CalendarDashBoardDaily::ShownLine &line : lines) {
            QFont font = AppTheme::current().bodySmall.font();
            font.setPixelSize(line.pixels);
            EXPECT_LE(
                QFontMetricsF(font).horizontalAdvance(line.text), daily->dayRect(5).width() - 4)
                << line.text.toStdString();
        }
        const QList<CalendarDashBoardDaily::ShownLine> small = daily->shownCellLines(6);
        ASSERT_EQ(small.size(), 1);
        EXPECT_EQ(small[0].text, QStringLiteral("-35"));
    }
}

TEST_F(MainBillListForPCTest, RowsThatFitShowNoScrollBarAndEndWithTheCalendarCard)
{
    BillDao(db.get()).saveAll({ pcBill(1, localSeconds(2024, 3, 5, 9), 1200),
        pcBill(2, localSeconds(2024, 3, 12, 18), 35, Bill::kTypeIncome) });
    MainBillListForPC *list = openList();
    // The list's column beside the dashboard of a window 1380 wide.
    nav->resize(460, 1000);
    spinFor(30);
    const auto rightOf = [list](const QWidget *widget) {
        return widget->mapTo(list, QPoint(widget->width() - 1, 0)).x();
    };
    const QWidget *card = list->findChild<QWidget *>(QStringLiteral("calendarCard"));
    ASSERT_NE(card, nullptr);
    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    const auto footerShown = [list] {
        const QList<ResponsiveListFooter *> footers
            = list->scrollArea()->widget()->findChildren<ResponsiveListFooter *>();
        return footers.size() == 1 && footers.first()->isVisibleTo(list->scrollArea()->widget());
    };
    struct Case
    {
        const char *name;
        int bills;
        bool scrolls;
    };
    for (const Case &c :
        { Case { "two bills fit", 0, false }, Case { "sixty do not", 60, true } }) {
        SCOPED_TRACE(c.name);
        QList<Bill> more;
        for (int i = 0; i < c.bills; ++i)
            more << pcBill(100 + i, localSeconds(2024, 3, 1 + i % 28, 8 + i / 28), 10 + i);
        BillDao(db.get()).saveAll(more);
        load();
        spinFor(60);
        list->billList()->billModel()->finishRows();
        spinFor(60);
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        EXPECT_EQ(footerShown(), c.scrolls);
        EXPECT_EQ(rightOf(list->billList()), rightOf(card));
        EXPECT_EQ(list->width() - 1 - rightOf(card), 12);
    }
}

// A month of many bills: the rows after the first screens are built in parts and held back, so
// the rows on show are not laid out and painted again for each part; they come out together
// once all are built, or as far as built when the user scrolls.
TEST_F(MainBillListForPCTest, RowsBuiltInPartsComeOutTogetherOrAsTheUserScrolls)
{
    QList<Bill> bills;
    for (int i = 0; i < 900; ++i)
        bills << pcBill(100 + i, localSeconds(2024, 3, 1 + i % 28, 8 + i / 28 % 12, i / 336), i);
    BillDao(db.get()).saveAll(bills);
    FakeTimers timers;
    MainBillListForPC *list = openList();
    BillListModel *model = list->billList()->billModel();
    ASSERT_TRUE(model->rowsPending());
    const int first = model->rowCount();
    const int height = list->billList()->height();
    int inserts = 0;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, [&inserts] { ++inserts; });

    timers.advance(Timers::kNextPartMs);
    spinFor(10);
    EXPECT_EQ(model->rowCount(), first) << "a part built waits beside the rows on show";
    EXPECT_EQ(list->billList()->height(), height);
    EXPECT_EQ(inserts, 0);

    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(bar->value() + 10);
    EXPECT_GT(model->rowCount(), first) << "scrolling brings the rows built so far";
    EXPECT_EQ(inserts, 1);

    for (int turn = 0; turn < 20 && model->rowsPending(); ++turn)
        timers.advance(Timers::kNextPartMs);
    EXPECT_FALSE(model->rowsPending());
    EXPECT_EQ(inserts, 2) << "the rest in one insertion";
    ASSERT_NE(data.get().rangeList(), nullptr);
    EXPECT_EQ(model->rowCount(), data.get().rangeList()->rowCount());
}

TEST_F(MainBillListForPCTest, Screenshots)
{
    BillDao(db.get()).saveAll({ pcBill(1, localSeconds(2024, 3, 5, 9), 1200),
        pcBill(2, localSeconds(2024, 3, 12, 18), 35, Bill::kTypeIncome),
        pcBill(3, localSeconds(2024, 3, 14, 12), 42.5) });
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    MainBillListForPC *list = openList();
    nav->resize(560, 1000);
    spinFor(30);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        spinFor(30);
        const QImage image = renderWidget(list);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(list,
            shots + QStringLiteral("/home_pc_list_") + look.suffix() + QStringLiteral(".png")));
    });
}

} // namespace
