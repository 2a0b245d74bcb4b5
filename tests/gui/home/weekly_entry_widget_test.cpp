// The weekly card and its settings sheet over a database of their own, and their screenshots in
// both themes and languages (weekly_card_*, weekly_sheet_* with NELVOX_SCREENSHOTS_DIR set).

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/home/weekly_entry_helper.h"
#include "base/intl/s.h"
#include "base/records/filter/date_filter.h"
#include "gui/home/weekly_chart_widget.h"
#include "gui/home/weekly_entry_setting_sheet.h"
#include "gui/home/weekly_entry_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/sliding_segmented_control.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Runs the weekly card over a small temporary database and a fake clock, and checks its totals,
// bar colours, labels and visibility, then its settings sheet, then its pictures. The fixture
// saves five bills of one user and book, and openCard() puts a started card on a page of the
// navigator. The tests then steer the card from outside, through weeklyEntryParamProvider() or by
// clicks on the sheet, and read the result from its labels and chart.
constexpr qint64 kCardBook = 7;

// The time comes last here but second in billtest::bill(), and it is in seconds. Type 0 counts as
// expense and 1 as income in the totals the tests expect.
Bill cardBill(qint64 id, int type, double money, qint64 time)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = QStringLiteral("u1");
    b.bookId = kCardBook;
    b.money = money;
    return b;
}

class WeeklyCardTest : public KitWindowTest
{
protected:
    // Expense adds up to 30 + 120.5 + 12 = 162.50, income to 100 + 8 = 108 and the balance to 108
    // - 162.50 = -54.50. The tests compare with these totals, so they change with the bills saved
    // here.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("weekly.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        Book book(kCardBook, QStringLiteral("u1"), QStringLiteral("Family"));
        BookManager::bookManager().switchBook(book, false);
        // One test ends with the provider set to February 2024, so the default is put back before
        // each test.
        weeklyEntryParamProvider().set({ WeeklyEntryStatParams::kTypeDefault, 0 });
        // Wednesday 13 March 2024; Monday starts the week.
        BillDao(db.get()).saveAll({ cardBill(1, 0, 30, localSeconds(2024, 3, 11, 9)),
            cardBill(2, 1, 100, localSeconds(2024, 3, 11, 12)),
            cardBill(3, 0, 120.5, localSeconds(2024, 3, 12, 19)),
            cardBill(4, 0, 12, localSeconds(2024, 3, 13, 8)),
            cardBill(5, 1, 8, localSeconds(2024, 3, 13, 9)) });
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        BookManager::bookManager().switch2Default();
        api.signOut();
    }

    WeeklyEntryWidget *openCard()
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(16, 16, 16, 16);
        auto *card = new WeeklyEntryWidget(UserSession::app(), db.get());
        layout->addWidget(card);
        layout->addStretch(1);
        nav->push(page);
        card->start();
        QCoreApplication::processEvents();
        return card;
    }

    // The clock counts milliseconds while the bills carry seconds, hence the factor 1000. At 15:30
    // on the 13th all five bills lie in the past.
    FakeClock clock { localSeconds(2024, 3, 13, 15, 30) * 1000 };
    FakeApi api;
    // Declared before db and so destroyed after it: the database object goes first, then the
    // folder that holds its file.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(WeeklyCardTest, ShowsTheFigureOfItsCodeAndLabelsOnlyAboveZero)
{
    WeeklyEntryWidget *card = openCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->titleLabel()->text(), "This Week");
    EXPECT_EQ(card->subtitleLabel()->text(), "Total 162.50");
    EXPECT_EQ(card->chart()->dayLabels(),
        QStringList({ "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" }));
    // Thursday to Sunday are 0 and still have a label: with some expense in the week all seven
    // days are labelled.
    EXPECT_EQ(card->chart()->labelTexts().size(), 7);
    EXPECT_EQ(card->chart()->barColor(0), getBillColor(Bill::kTypeSpend));

    // The main list's patch: a bill of the current book within the week changes the figures, one
    // of another book does not; once the card is gone nothing does.
    MainBillListState::WeeklyPatcher patch = card->weeklyPatcher();
    Bill other = cardBill(9, 0, 1, localSeconds(2024, 3, 13, 10));
    other.bookId = 8;
    EXPECT_FALSE(patch(MainBillListState::BillChange::Add, other));
    EXPECT_TRUE(patch(
        MainBillListState::BillChange::Add, cardBill(9, 0, 1, localSeconds(2024, 3, 13, 10))));
    // Wednesday's saved expense is 12, and the patched bill of 1 makes it 13. The test never saves
    // that bill, so the patch alone brings it in.
    EXPECT_EQ(card->data()->chartData[2].value, 13);
    EXPECT_TRUE(patch(MainBillListState::BillChange::Delete, cardBill(9, 0, 1, 0)));

    // Balance: income colour above 0, expense colour for 0 and below; labels always.
    weeklyEntryParamProvider().refreshType(13);
    EXPECT_EQ(card->type(), 13);
    EXPECT_EQ(card->subtitleLabel()->text(), "Total -54.50");
    EXPECT_EQ(card->chart()->figure(), WeeklyEntryHelper::Figure::Balance);
    // Monday is 100 - 30 = 70, Tuesday 0 - 120.5 = -120.5, and Thursday, without bills, is 0.
    EXPECT_EQ(card->chart()->barColor(0), getBillColor(Bill::kTypeIncome));
    EXPECT_EQ(card->chart()->barColor(1), getBillColor(Bill::kTypeSpend));
    EXPECT_EQ(card->chart()->barColor(3), getBillColor(Bill::kTypeSpend)) << "a day of 0";
    EXPECT_EQ(card->chart()->labelTexts().size(), 7);

    // A week without expense: seven bars, no labels.
    weeklyEntryParamProvider().refreshType(1);
    // The week is now 18 to 24 March, and the income of 50 is its only bill. refresh() follows
    // when both the date and the bill are in place.
    clock.setWall(localSeconds(2024, 3, 20, 12) * 1000);
    BillDao(db.get()).saveAll({ cardBill(6, 1, 50, localSeconds(2024, 3, 19, 9)) });
    weeklyEntryParamProvider().refresh();
    EXPECT_EQ(card->subtitleLabel()->text(), "Total 0.00");
    EXPECT_EQ(card->data()->chartData.size(), 7);
    EXPECT_TRUE(card->chart()->labelTexts().isEmpty());

    // Outside the current period the card is gone.
    weeklyEntryParamProvider().set(WeeklyEntryHelper::paramsForPeriod(
        DateFilter::newMonthFilter(2024, 2), nullptr, kCardBook));
    EXPECT_FALSE(card->isVisible());
}

TEST_F(WeeklyCardTest, TheSheetStoresTheChosenCodeAndHidingTellsWhereToShowItAgain)
{
    WeeklyEntryWidget *card = openCard();
    ASSERT_TRUE(card->isVisible());
    QTest::mouseClick(card->moreButton(), Qt::LeftButton);
    auto *sheet = top<WeeklyEntrySettingSheet>();
    ASSERT_NE(sheet, nullptr);
    // Range 1 is this week and figure 0 is expense. The extra parentheses keep the comma inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ(sheet->state(), (WeeklyEntrySettingState { 1, 0 }));
    EXPECT_TRUE(sheet->figureRow()->isVisible());

    // Last 7 days of income.
    QTest::mouseClick(
        sheet->rangeSwitch(), Qt::LeftButton, {}, sheet->rangeSwitch()->segmentRect(2).center());
    QTest::mouseClick(
        sheet->figureSwitch(), Qt::LeftButton, {}, sheet->figureSwitch()->segmentRect(1).center());
    EXPECT_EQ(sheet->state(), (WeeklyEntrySettingState { 2, 1 }));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // Range 2 and figure 1 are stored as 22: the range gives the tens, the figure plus one the
    // units.
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(kCardBook), 22);
    EXPECT_EQ(card->type(), 22);
    EXPECT_EQ(card->titleLabel()->text(), "Last 7 Days");
    EXPECT_EQ(card->subtitleLabel()->text(), "Total 108.00");
    // The sheet may take a moment to go. Without this wait the next search for the top sheet could
    // find the old one.
    EXPECT_TRUE(spinUntil([this] { return top<WeeklyEntrySettingSheet>() == nullptr; }));

    // Do Not Display: the figure row goes, Confirm stores -1, tells where to turn it on, hides.
    QTest::mouseClick(card->moreButton(), Qt::LeftButton);
    sheet = top<WeeklyEntrySettingSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(
        sheet->rangeSwitch(), Qt::LeftButton, {}, sheet->rangeSwitch()->segmentRect(0).center());
    EXPECT_FALSE(sheet->figureRow()->isVisible());
    sheet->confirm();
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(kCardBook), -1);
    EXPECT_TRUE(api.toasts.messages().contains(S::current().weekly_hide_hint()));
    EXPECT_FALSE(card->isVisible());
}

TEST_F(WeeklyCardTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(420, 560);
    WeeklyEntryWidget *card = openCard();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const QString suffix = look.suffix();
        weeklyEntryParamProvider().refreshType(1);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(card);
        EXPECT_GT(image.height(), 200);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(
            saveWidgetScreenshot(card, shots + QStringLiteral("/weekly_card_%1.png").arg(suffix)));
        weeklyEntryParamProvider().refreshType(13);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveWidgetScreenshot(
            card, shots + QStringLiteral("/weekly_card_balance_%1.png").arg(suffix)));

        // The sheet lies on the navigator and not inside the card, so nav is pictured. It is
        // popped and deferred deletions are run before the next look begins.
        card->openSettings();
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            saveWidgetScreenshot(nav, shots + QStringLiteral("/weekly_sheet_%1.png").arg(suffix)));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
