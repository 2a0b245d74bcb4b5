// The calendar page over a database of its own: the placeholder before the start, the grid's
// cells, the summary and the focused day's rows, month steps within the range, and screenshots
// in both themes and languages (calendar_hub_* with NELVOX_SCREENSHOTS_DIR set).

#include "gui/calendar/calendar_hub_page.h"

#include "base/bill/submit_bill_args.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/calendar/calendar_hub_presenter.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/links/page_registry.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/calendar/calendar_month_view.h"
#include "gui/navigation/navigator.h"

#include "support/empty_view_says.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shared by the fixture's stored bills and the book it switches to. A bill under another id stays
// out of the page's month, which the session test relies on.
constexpr qint64 kHubBook = 7;

// The builder sets id, time and type. Book and amount are overwritten afterwards, so a test that
// needs another book changes bookId on the result. Money is passed as a positive number for
// spending too; the minus sign in a cell comes from the type.
Bill hubBill(qint64 id, int type, double money, qint64 time)
{
    Bill b = billtest::withRemark(billtest::bill(id, time, type), "lunch");
    b.bookId = kHubBook;
    b.money = money;
    return b;
}

class CalendarHubPageTest : public KitWindowTest
{
protected:
    // The order matters: sign-in and the book switch come before a test builds its page, because
    // UserSession::app() is what most tests hand to it. The bills are stored here as well, so the
    // first month read already finds them.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("calendar.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        // Same id as hubBill() writes, otherwise the page would find none of the fixture's bills.
        BookManager::bookManager().switchBook(
            Book(kHubBook, QStringLiteral("u1"), QStringLiteral("Family")), false);
        // Friday 15 March 2024.
        BillDao(db.get()).saveAll({ hubBill(1, Bill::kTypeSpend, 30, localSeconds(2024, 3, 15, 9)),
            hubBill(2, Bill::kTypeIncome, 1200, localSeconds(2024, 3, 15, 12)),
            hubBill(3, Bill::kTypeSpend, 12.5, localSeconds(2024, 3, 4, 8)),
            hubBill(4, Bill::kTypeTransfer, 80, localSeconds(2024, 3, 6, 8)),
            hubBill(5, Bill::kTypeSpend, 88, localSeconds(2024, 3, 21, 19)) });
    }
    // Requests still under way are waited for before the account is signed out, so none of them
    // ends in the middle of the sign-out or runs on into the next test.
    void TearDown() override
    {
        KitWindowTest::TearDown();
        BookManager::bookManager().switch2Default();
        FakeApi::waitForRequestsToEnd();
        api.signOut();
    }

    // Builds the page on the app's session, steps the fake timers past the 250 ms start delay and
    // spins until a month has arrived; until then the presenter's month has year 0. Year and month
    // 0 open the current month by the fake clock, March 2024. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value, so the page comes back even if loading
    // failed.
    CalendarHubPage *openPage(int year = 0, int month = 0)
    {
        auto *page = new CalendarHubPage(UserSession::app(), year, month, db.get());
        nav->push(page);
        QCoreApplication::processEvents();
        timers.advance(250);
        EXPECT_TRUE(spinUntil([page] { return page->presenter()->month.get()->year > 0; }));
        // Several rounds, since handling one event can queue another, such as a layout pass after
        // new data.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return page;
    }

    // Today is 15 March 2024, 18:00 local time. localSeconds() gives seconds and the clock takes
    // milliseconds, hence the factor of 1000.
    FakeClock clock { localSeconds(2024, 3, 15, 18) * 1000 };
    FakeTimers timers;
    FakeApi api;
    QTemporaryDir dir;
    // Declared after dir on purpose: members are destroyed in reverse order, so the database is
    // closed before the temporary directory that holds its file is removed.
    std::unique_ptr<Database> db;
};

TEST_F(CalendarHubPageTest, ShowsThePlaceholderUntilItStartsThenTheMonth)
{
    auto *page = new CalendarHubPage(UserSession::app(), 0, 0, db.get());
    nav->push(page);
    QCoreApplication::processEvents();
    // One millisecond short of the delay, so the page must still be unready with no month read.
    // The single step that follows reaches 250 and starts it.
    timers.advance(249);
    EXPECT_FALSE(page->isReady());
    EXPECT_EQ(page->presenter()->monthReads(), 0);
    timers.advance(1);
    EXPECT_TRUE(page->isReady());
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->monthReads() == 1; }));
    // Gives the grid and the list some event loop time after the read count has moved, before
    // their contents are checked.
    spinFor(20);

    CalendarMonthView *grid = page->monthView();
    // Lines are the two-digit day, then spending, then income. Both amounts are whole here, 30 and
    // 1200, so neither gets decimals.
    EXPECT_EQ(grid->cellLines(QDate(2024, 3, 15)),
        (QStringList { QStringLiteral("15"), QStringLiteral("-30"), QStringLiteral("+1200") }));
    EXPECT_EQ(grid->cellLines(QDate(2024, 3, 4)),
        (QStringList { QStringLiteral("04"), QStringLiteral("-12.50") }));
    // Transfers only, and no bills: the lunar day (10 March 2024 begins a lunar month).
    EXPECT_EQ(grid->cellLines(QDate(2024, 3, 6)).value(1), QStringLiteral("廿六"));
    // The previous lunar month began on 10 February, which makes 6 March its 26th day, 廿六. On the
    // 10th the count starts again at 初一.
    EXPECT_EQ(grid->cellLines(QDate(2024, 3, 10)).value(1), QStringLiteral("初一"));
    EXPECT_TRUE(page->summaryLabel()->text().startsWith(QStringLiteral("Income: ")));
    EXPECT_TRUE(page->summaryLabel()->text().contains(QStringLiteral("1200.00")));
    // The focused day starts as today, and the 15th has two bills, ids 1 and 2.
    EXPECT_EQ(page->dayList()->billModel()->rowCount(), 2);
    EXPECT_FALSE(page->jumpTodayButton()->isVisibleTo(page));
    EXPECT_TRUE(page->slideGuide()->isVisibleTo(page));
}

// The month is that of the page's session: its book's bills, not those of the book manager's.
TEST_F(CalendarHubPageTest, ADayCellWritesItsAmountsByOneRule)
{
    // An expense with cents beside a whole income: both with their decimals.
    BillDao(db.get()).saveAll({ hubBill(11, Bill::kTypeSpend, 12.5, localSeconds(2024, 4, 4, 8)),
        hubBill(12, Bill::kTypeIncome, 1300, localSeconds(2024, 4, 4, 9)),
        hubBill(13, Bill::kTypeIncome, 1300, localSeconds(2024, 4, 5, 9)) });
    CalendarHubPage *page = openPage(2024, 4);
    // The decimals are decided per cell: 12.5 needs them, so 1300 beside it is written +1300.00.
    // The same 1300 alone on the 5th stays +1300, although the month contains an amount with
    // cents.
    EXPECT_EQ(page->monthView()->cellLines(QDate(2024, 4, 4)),
        (QStringList {
            QStringLiteral("04"), QStringLiteral("-12.50"), QStringLiteral("+1300.00") }));
    EXPECT_EQ(page->monthView()->cellLines(QDate(2024, 4, 5)),
        (QStringList { QStringLiteral("05"), QStringLiteral("+1300") }));
}

TEST_F(CalendarHubPageTest, TheMonthIsThatOfTheSessionsBook)
{
    // Same day as two of the fixture's bills but in book 8, so a page that read the wrong book
    // would show -30 and +1200 instead of -45.
    Bill travel = hubBill(9, Bill::kTypeSpend, 45, localSeconds(2024, 3, 15, 10));
    travel.bookId = kHubBook + 1;
    BillDao(db.get()).saveAll({ travel });
    User user;
    user.id = QStringLiteral("u1");
    // Same user as the signed-in one; the book alone differs, while the book manager stays on book
    // 7.
    FixedUserSession session(
        user, Book(kHubBook + 1, QStringLiteral("u1"), QStringLiteral("Travel")));
    auto *page = new CalendarHubPage(session, 2024, 3, db.get(), nullptr);
    nav->push(page);
    QCoreApplication::processEvents();
    timers.advance(250);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->monthReads() == 1; }));
    spinFor(20);
    EXPECT_EQ(page->monthView()->cellLines(QDate(2024, 3, 15)),
        (QStringList { QStringLiteral("15"), QStringLiteral("-45") }));
    // value(1) yields an empty string if the cell has no second line, so this check cannot run out
    // of range.
    EXPECT_NE(page->monthView()->cellLines(QDate(2024, 3, 4)).value(1), QStringLiteral("-12.50"))
        << "the manager's book's bill";
    EXPECT_EQ(page->dayList()->billModel()->rowCount(), 1);
}

TEST_F(CalendarHubPageTest, TheSwipeHintLiesBelowTheGridAtEveryWidth)
{
    CalendarHubPage *page = openPage();
    QWidget *hint = page->slideGuide();
    CalendarMonthView *grid = page->monthView();
    ASSERT_TRUE(hint->isVisibleTo(page));
    for (const int width : { 360, 600, 900, 1400 }) {
        nav->resize(width, 900);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Both boxes are mapped to the page's coordinates, because the two widgets need not share
        // a parent and their own positions could not be compared directly.
        const QRect gridBox(grid->mapTo(page, QPoint(0, 0)), grid->size());
        const QRect hintBox(hint->mapTo(page, QPoint(0, 0)), hint->size());
        EXPECT_GE(hintBox.top(), gridBox.bottom())
            << width << ": the weekday row and the days stay clear";
        EXPECT_GT(hintBox.height(), 0) << width;
        EXPECT_LE(hintBox.right(), gridBox.right()) << width;
        // The hint must not get its room by squeezing the grid, so the height has to remain what
        // the grid asks for at this width.
        EXPECT_EQ(grid->height(), grid->heightForWidth(grid->width()))
            << width << ": the grid keeps its rows";
    }
}

TEST_F(CalendarHubPageTest, TappingADayListsItsBillsAndDismissesTheHint)
{
    CalendarHubPage *page = openPage();
    CalendarMonthView *grid = page->monthView();
    ASSERT_GT(grid->width(), 0);
    // 1 March is a Friday, so four cells precede it. The 21st is cell 4 + 20 = 24, counted from 0:
    // 24 / 7 gives row 3 and 24 % 7 gives column 3.
    const auto [row, column] = std::pair { 3, 3 }; // 21 March 2024, Monday first
    const QSize cell = grid->cellSize();
    // Cells have whole pixel widths, so what is left of the grid's width is split between both
    // sides. With 128 pixel cells in a 900 pixel grid, 4 pixels remain and the first column starts
    // at x = 2.
    const QPoint centre(
        (grid->width() - cell.width() * 7) / 2 + column * cell.width() + cell.width() / 2,
        CalendarMonthView::kWeekRowHeight + row * cell.height() + cell.height() / 2);
    // Confirms the geometry worked out above before clicking, so a wrong point fails here and not
    // as a missing bill.
    ASSERT_EQ(grid->dayAt(centre), QDate(2024, 3, 21));
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre);
    // The list held the two bills of the 15th, so a count of one shows that the day really
    // changed.
    ASSERT_TRUE(spinUntil([page] { return page->dayList()->billModel()->rowCount() == 1; }));
    EXPECT_EQ(page->presenter()->focusedDay.get().date(), QDate(2024, 3, 21));
    EXPECT_FALSE(page->slideGuide()->isVisibleTo(page));
}

TEST_F(CalendarHubPageTest, ADayWithoutBillsSaysSoAndAFailedLoadRetries)
{
    CalendarHubPage *page = openPage();
    // The texts the empty view shows, with the button's label in brackets; an empty list means it
    // shows nothing.
    const auto says = [page] { return emptyViewSays(page->dayEmptyView(), page); };
    EXPECT_EQ(says(), QStringList {}); // the 15th has two bills

    // A day without bills: the reason, and Add Bill on that day.
    page->presenter()->chooseDay(QDate(2024, 3, 5));
    EXPECT_EQ(says(), QStringList {}); // not while it loads
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->loadState.get().isLoaded(); }));
    EXPECT_EQ(says(), (QStringList { "No bills on this day", "[Add Bill]" }));
    PageArgs opened;
    // Stands in for the bill editor: the handler keeps the arguments for the checks. It captures a
    // local by reference, so it is removed again right after the click.
    PageRegistry::instance().add(
        pageName<SubmitBillArgs>(), [&opened](const PageArgs &args) { opened = args; });
    page->dayEmptyView()->actionButton()->click();
    PageRegistry::instance().remove(pageName<SubmitBillArgs>());
    EXPECT_EQ(opened.value(QStringLiteral("billTime")).toDateTime().date(), QDate(2024, 3, 5));

    // A load that fails says so; Retry loads the month again.
    db->exec("ALTER TABLE user_bill RENAME TO user_bill_away");
    page->presenter()->chooseDay(QDate(2024, 3, 4));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->loadState.get().hasFailed(); }));
    EXPECT_EQ(says(), (QStringList { "Load Error!", "[Retry]" }));
    // The table is put back before Retry is pressed, otherwise the second load would fail like the
    // first.
    db->exec("ALTER TABLE user_bill_away RENAME TO user_bill");
    const int reads = page->presenter()->monthReads();
    // The same button that offered Add Bill on the empty day now retries: its action follows the
    // state the view shows.
    page->dayEmptyView()->actionButton()->click();
    ASSERT_TRUE(spinUntil([page] { return page->dayList()->billModel()->rowCount() == 1; }));
    EXPECT_EQ(page->presenter()->monthReads(), reads + 1);
    EXPECT_EQ(says(), QStringList {});
}

TEST_F(CalendarHubPageTest, PagesStepMonthsWithinTwelveYearsAroundThisOne)
{
    CalendarHubPage *page = openPage(2024, 3);
    CalendarMonthView *grid = page->monthView();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_PageDown);
    // Stepping a month focuses its first day, not the 15th carried over.
    EXPECT_EQ(page->presenter()->focusedDay.get().date(), QDate(2024, 4, 1));
    EXPECT_TRUE(page->jumpTodayButton()->isVisibleTo(page));
    // The jump button fades in rather than appearing at once.
    EXPECT_LT(page->jumpTodayOpacity(), 1.0);
    ASSERT_TRUE(spinUntil([page] { return page->jumpTodayOpacity() == 1.0; }, 2000));
    QTest::keyClick(grid, Qt::Key_PageUp);
    // Two steps back from April, through March to February.
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(page->presenter()->focusedDay.get().date(), QDate(2024, 2, 1));
    // A swipe to the left shows the next month.
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(400, 120));
    // 200 pixels to the left and 5 down: the small vertical drift must not keep it from counting
    // as a horizontal swipe.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(200, 125));
    EXPECT_EQ(page->presenter()->focusedDay.get().date(), QDate(2024, 3, 1));

    page->presenter()->changePeriod(2036, 1);
    EXPECT_FALSE(grid->stepMonth(1)); // January 2036 is the last month
    // January 2012 is the other end, twelve years before 2024. A step back is refused, while a
    // step forward still works and lands in February.
    page->presenter()->changePeriod(2012, 1);
    EXPECT_FALSE(grid->stepMonth(-1));
    EXPECT_TRUE(grid->stepMonth(1));
    EXPECT_EQ(page->presenter()->focusedDay.get().date().month(), 2);

    page->presenter()->jumpToToday();
    // The page was in February 2012, so month 3 can only be the month of today once it has loaded.
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->month.get()->month == 3; }));
    // It fades out, taking no taps meanwhile, and is gone once faded.
    EXPECT_TRUE(page->jumpTodayButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(spinUntil([page] { return page->jumpTodayOpacity() == 0.0; }, 2000));
    spinFor(20);
    EXPECT_FALSE(page->jumpTodayButton()->isVisibleTo(page));
}

TEST_F(CalendarHubPageTest, WeekStartBillEventsAndAddingABillOnTheFocusedDay)
{
    // Picking a week start sends the setting to the server, so a successful reply is prepared
    // before the picker is used; the requests are counted further down.
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    CalendarHubPage *page = openPage(2024, 3);
    CalendarMonthView *grid = page->monthView();
    EXPECT_EQ(grid->dayAt(QPoint(
                  grid->cellSize().width() / 2 + (grid->width() - grid->cellSize().width() * 7) / 2,
                  CalendarMonthView::kWeekRowHeight + grid->cellSize().height() / 2)),
        QDate()); // Monday first: 1 March 2024 is a Friday
    page->showWeekStartPicker();
    QCoreApplication::processEvents();
    QWidget *picker = nav->findChild<QWidget *>(QStringLiteral("weekStartPicker"));
    ASSERT_TRUE(picker);
    const auto options = picker->findChildren<QAbstractButton *>();
    // The option is found by its English label, so this depends on the test running in English.
    const auto sunday = std::find_if(options.begin(), options.end(),
        [](QAbstractButton *b) { return b->text() == QStringLiteral("Sunday"); });
    ASSERT_NE(sunday, options.end());
    (*sunday)->click();
    // Sunday is 7, as in QDate::dayOfWeek(), where Monday is 1.
    EXPECT_EQ(page->presenter()->weekStart.get(), 7);
    // 5 + 31 = 36 cells do not fit in five rows of seven. Monday first it would be 4 + 31 = 35,
    // exactly five rows.
    EXPECT_EQ(grid->rowCount(), 6); // Sunday first: offset 5 for 31 days
    ASSERT_TRUE(spinUntil(
        [&] { return api.service.requestCount(QStringLiteral("user/updateconfig")) == 1; }));

    // A bill added elsewhere reloads the month.
    const int reads = page->presenter()->monthReads();
    // Stored before the event is sent, because the reload reads the month from the database.
    BillDao(db.get()).insertOrReplace(
        hubBill(9, Bill::kTypeSpend, 5, localSeconds(2024, 3, 30, 9)));
    // The event's bill carries time 0, so the -5 on 30 March below must come from the stored row
    // and not from the event.
    EventBus::eventBus().sendEvent(kEventBillAdd, QVariant::fromValue(hubBill(9, 0, 5, 0)));
    ASSERT_TRUE(spinUntil([&] { return page->presenter()->monthReads() == reads + 1; }));
    spinFor(20);
    EXPECT_EQ(grid->cellLines(QDate(2024, 3, 30)).value(1), QStringLiteral("-5"));

    // Add opens the editor on the focused day.
    PageArgs opened;
    PageRegistry::instance().add(
        pageName<SubmitBillArgs>(), [&opened](const PageArgs &args) { opened = args; });
    page->addBill();
    PageRegistry::instance().remove(pageName<SubmitBillArgs>());
    EXPECT_EQ(opened.value(QStringLiteral("initType")).toInt(), Bill::kTypeSpend);
    EXPECT_EQ(
        opened.value(QStringLiteral("billTime")).toDateTime(), page->presenter()->focusedDay.get());
    // Neither the new week start nor the reload has moved the focus away from today.
    EXPECT_EQ(opened.value(QStringLiteral("billTime")).toDateTime().date(), QDate(2024, 3, 15));
}

TEST_F(CalendarHubPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(900, 900);
    CalendarHubPage *page = openPage();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // What the application does on a language switch.
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once, so the texts are already being replaced when the pending
        // events are processed and the picture is taken.
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_GT(image.height(), 400);
        // Checks that the theme really took effect: a dark look must average below half lightness
        // and a light one must not.
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_EQ(page->summaryLabel()->text().startsWith(QStringLiteral("月收入")), look.chinese);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/calendar_hub_%1.png").arg(look.suffix())));
    });
    // Another month, Sunday first, with the hint dismissed and the jump button shown.
    page->presenter()->changePage(QDate(2024, 2, 1));
    // Set on the presenter directly, without going through the picker.
    page->presenter()->weekStart.set(7);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->month.get()->month == 2; }));
    // Nothing was tapped in this test, so changing the month is enough to dismiss the hint.
    EXPECT_FALSE(page->slideGuide()->isVisibleTo(page));
    EXPECT_TRUE(page->jumpTodayButton()->isVisibleTo(page));
    // Waits for the fade to finish, so the screenshots show the button at full opacity.
    ASSERT_TRUE(spinUntil([page] { return page->jumpTodayOpacity() == 1.0; }, 2000));
    // Both floating buttons lie inside the page.
    const QWidget *column = page->jumpTodayButton()->parentWidget();
    // The button's parent is the column that holds the floating buttons, so its whole rectangle is
    // checked in page coordinates.
    EXPECT_TRUE(page->rect().contains(QRect(column->mapTo(page, QPoint(0, 0)), column->size())));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        // The 1st of February has no bill: the day says so.
        EXPECT_FALSE(page->dayEmptyView()->isHidden());
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/calendar_hub_february_%1.png").arg(look.suffix())));
    });
}

} // namespace
