// The home layouts' rules without widgets: the phone list's header cards, titles and labels by
// period, the day header's editor time and the calendar cards' arithmetic.

#include "base/database/bill_factory.h"
#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/records/home_page_data_list.h"

#include "support/local_seconds.h"

#include <gtest/gtest.h>

using namespace HomeLayoutRules;

namespace {

using Items = QList<HeadItem>;

// Builds a bill in memory only; nothing here is stored in a database. The default type makes a
// plain call a spending, so only an income has to name its type.
Bill layoutBill(qint64 id, qint64 time, double money, int type = Bill::kTypeSpend)
{
    Bill b = billtest::bill(id, time, type);
    b.bookId = 7;
    b.money = money;
    return b;
}

// The display language set for one test and put back after it.
class EnglishTexts
{
public:
    // The initialiser reads the language before the body replaces it. Were both done in the body
    // in the other order, English would be saved as the language to go back to.
    EnglishTexts()
        : previous_(languageProvider().get())
    {
        languageProvider().set(QLocale(QLocale::English));
    }
    // Runs on leaving the scope, also when a fatal assertion returns from the test early, so the
    // tests after it do not inherit English.
    ~EnglishTexts() { languageProvider().set(previous_); }

private:
    QLocale previous_;
};

} // namespace

// Each row gives the whole list in order, since the position of a card matters as much as its
// presence. Signed in, the weekly card needs listed bills, while the empty state takes the last
// place when there are none, even after the reimbursable card.
TEST(HomeLayoutRules, HeaderCardsFollowSignInRowsAndTheReimbursableFigure)
{
    struct Case
    {
        bool signedIn;
        bool empty;
        // For a signed-in user the figure has to be above zero to add BaoxiaoCard: 0.01 adds it, 0
        // and -3 do not.
        double baoxiao;
        Items expected;
    };
    const Case cases[] = {
        { false, true, 0, { HeadItem::LoginTipsCard } },
        // Signed out with nothing listed but a reimbursable figure still shows the card alone.
        { false, true, 50, { HeadItem::LoginTipsCard } },
        { false, false, 0,
            { HeadItem::TopHeader, HeadItem::LoginTipsLine, HeadItem::BudgetCard,
                HeadItem::WeeklyCard } },
        { true, true, 0,
            { HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
                HeadItem::BudgetCard, HeadItem::EmptyState } },
        { true, false, 0,
            { HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
                HeadItem::BudgetCard, HeadItem::WeeklyCard } },
        { true, false, 12.5,
            { HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
                HeadItem::BudgetCard, HeadItem::WeeklyCard, HeadItem::BaoxiaoCard } },
        { true, true, 0.01,
            { HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
                HeadItem::BudgetCard, HeadItem::BaoxiaoCard, HeadItem::EmptyState } },
        { true, false, -3, // refunds beyond the reimbursable amount
            { HeadItem::TopHeader, HeadItem::ActivitySlot, HeadItem::SyncEntry,
                HeadItem::BudgetCard, HeadItem::WeeklyCard } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainListHeadItems(c.signedIn, c.empty, c.baoxiao), c.expected)
            << "signed in " << c.signedIn << ", empty " << c.empty << ", figure " << c.baoxiao;
}

// A year shows row dates on phone and desktop, a single month on neither, and all time or a free
// range on the desktop alone. A free range shares its empty text with all time but has "--" for a
// title.
TEST(HomeLayoutRules, TitlesLabelsAndRowDatesByPeriod)
{
    // Has to live through the loop: the label, entry and empty-text functions take no locale and
    // are compared with English literals.
    EnglishTexts english;
    DateFilter range;
    // A null QTime beside a valid date makes QDateTime start at midnight, so the range runs
    // between the starts of 1 and 9 March and is neither a whole month nor a whole year.
    range.setTimeRangeFilter(
        QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 9), QTime()));
    struct Case
    {
        DateFilter period;
        QString title;
        QString balanceLabel;
        QString baoxiaoTitle;
        QString emptyTitle;
        bool phoneDate;
        bool desktopDate;
    };
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const Case cases[] = {
        { DateFilter(), "All", "Balance", "Reimbs.", "No bills in this book yet", false, true },
        { DateFilter::create(2024), "2024", "Balance", "Reimbs.", "No bills for this year yet",
            true, true },
        { DateFilter::create(2024, 3), "3/2024", "Balance", "Reimbs.",
            "No bills for this month yet", false, false },
        { range, "--", "Balance", "Reimbs.", "No bills in this book yet", false, true },
    };
    for (const Case &c : cases) {
        // Several expectations share one iteration, so the trace tells which period failed.
        SCOPED_TRACE(c.period.getValue().toStdString());
        EXPECT_EQ(chooseMonthTitle(c.period, en), c.title);
        EXPECT_EQ(mainHeaderLabels(c.period).balance, c.balanceLabel);
        EXPECT_EQ(baoxiaoEntryTitle(c.period), c.baoxiaoTitle);
        EXPECT_EQ(mainListEmptyTexts(c.period).title, c.emptyTitle);
        EXPECT_EQ(mobileRowsShowDate(c.period), c.phoneDate);
        EXPECT_EQ(pcRowsShowDate(c.period), c.desktopDate);
    }
    // The English labels coincide; the Chinese ones tell the three kinds apart.
    const QLocale zh(QLocale::Chinese, QLocale::China);
    // The title follows the locale passed in and not the display language, which is still English
    // at this point.
    EXPECT_EQ(chooseMonthTitle(DateFilter::create(2024, 3), zh), "2024年3月");
    EXPECT_EQ(chooseMonthTitle(DateFilter::create(2024), zh), "2024年");
}

TEST(HomeLayoutRules, HeaderLabelsAreThoseOfThePeriodKind)
{
    EnglishTexts english;
    const HeaderLabels year = mainHeaderLabels(DateFilter::create(2024));
    const HeaderLabels month = mainHeaderLabels(DateFilter::create(2024, 3));
    const HeaderLabels all = mainHeaderLabels(DateFilter());
    // The braces fill balance, income and spend in that order. The outer parentheses are needed
    // because the preprocessor would otherwise split the macro's arguments at the commas inside
    // the braces.
    EXPECT_EQ(year,
        (HeaderLabels { S::current().annual_balance(), S::current().annual_income(),
            S::current().annual_spend() }));
    EXPECT_EQ(month,
        (HeaderLabels { S::current().month_balance(), S::current().month_income(),
            S::current().month_spend() }));
    EXPECT_EQ(all,
        (HeaderLabels { S::current().all_default_balance(), S::current().all_default_income(),
            S::current().all_default_spend() }));
    // The comparisons above would hold for whatever words S returns; these two pin the English
    // words themselves.
    EXPECT_EQ(year.income, "Income");
    EXPECT_EQ(month.spend, "Expense");
}

// The editor opens two seconds after the given time but no later than 23:59:59 of the same day.
// From 9:30:00 it gets 9:30:02; from 23:59:58 two seconds more would be midnight of the next day,
// so it stays at 23:59:59. The last row checks the same limit at the end of a year.
TEST(HomeLayoutRules, TheDayHeaderOpensTheEditorWithinTheGroupsDay)
{
    struct Case
    {
        qint64 newest;
        qint64 expected;
    };
    const Case cases[] = {
        { localSeconds(2024, 3, 5, 9, 30), localSeconds(2024, 3, 5, 9, 30, 2) },
        { localSeconds(2024, 3, 5, 23, 59, 57), localSeconds(2024, 3, 5, 23, 59, 59) },
        { localSeconds(2024, 3, 5, 23, 59, 58), localSeconds(2024, 3, 5, 23, 59, 59) },
        { localSeconds(2024, 3, 5, 23, 59, 59), localSeconds(2024, 3, 5, 23, 59, 59) },
        { localSeconds(2024, 12, 31, 23, 59, 59), localSeconds(2024, 12, 31, 23, 59, 59) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(dayHeaderBillTime(c.newest), c.expected) << c.newest;

    // The double tap keeps the time of day of now on the chosen date.
    EXPECT_EQ(doubleTapDayTime(2024, 3, 3, QDateTime(QDate(2024, 3, 20), QTime(14, 25, 10))),
        localSeconds(2024, 3, 3, 14, 25, 10));
}

// Weeks start on Monday, so the number of empty cells is the weekday of the 1st counted from
// Monday as 0: Friday gives 4 and Sunday gives 6, the largest possible.
TEST(HomeLayoutRules, CalendarGridCellsAndRatios)
{
    EXPECT_EQ(calendarLeadingEmptyCells(2024, 1), 0) << "1 January 2024 is a Monday";
    EXPECT_EQ(calendarLeadingEmptyCells(2024, 9), 6) << "1 September 2024 is a Sunday";
    EXPECT_EQ(calendarLeadingEmptyCells(2024, 3), 4) << "1 March 2024 is a Friday";

    // The widths come in pairs around each step. The lower two steps take effect at the round
    // number itself (930, 960), the upper three only past it: 1100 still has 0.85 and 1101 has
    // 1.0. Changing a comparison between strict and inclusive breaks one of these rows.
    const std::pair<double, double> ratios[]
        = { { 929, 0.7 }, { 930, 0.75 }, { 959, 0.75 }, { 960, 0.85 }, { 1100, 0.85 },
              { 1101, 1.0 }, { 1300, 1.0 }, { 1301, 1.1 }, { 1500, 1.1 }, { 1501, 1.35 } };
    for (const auto &[width, ratio] : ratios)
        EXPECT_DOUBLE_EQ(calendarCellRatio(width), ratio) << width;
}

// A month steps by one month and a year by one year, carrying over the turn of the year. All time
// has no position of its own, so it steps from the month of today and becomes a single month.
TEST(HomeLayoutRules, CalendarHeaderSteps)
{
    // Only the all-time rows depend on this date: from June they reach May and July.
    const QDate today(2024, 6, 15);
    struct Case
    {
        DateFilter period;
        int direction;
        DateFilter expected;
    };
    const Case cases[] = {
        { DateFilter::create(2024, 1), -1, DateFilter::create(2023, 12) },
        { DateFilter::create(2024, 12), 1, DateFilter::create(2025, 1) },
        { DateFilter::create(2024, 5), 1, DateFilter::create(2024, 6) },
        { DateFilter::create(2024), -1, DateFilter::create(2023) },
        { DateFilter::create(2024), 1, DateFilter::create(2025) },
        { DateFilter(), -1, DateFilter::create(2024, 5) },
        { DateFilter(), 1, DateFilter::create(2024, 7) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(calendarHeaderStep(c.period, c.direction, today), c.expected)
            << c.period.getValue().toStdString() << " " << c.direction;
    // Around the turn of the year for all time.
    EXPECT_EQ(
        calendarHeaderStep(DateFilter(), -1, QDate(2025, 1, 3)), DateFilter::create(2024, 12));
}

// At least one decimal is written, so 1200 becomes "1200.0", and a large amount keeps its digits
// without an exponent.
TEST(HomeLayoutRules, YearCellsWriteTheShortestDecimal)
{
    EXPECT_EQ(yearCellAmount(0), "0.0");
    EXPECT_EQ(yearCellAmount(12.5), "12.5");
    EXPECT_EQ(yearCellAmount(1200), "1200.0");
    EXPECT_EQ(yearCellAmount(1234567.89), "1234567.89");
}

TEST(HomeLayoutRules, GroupMapsAreKeyedByDayAndMonth)
{
    HomePageDataList month(DateFilter::create(2024, 3));
    // Bills 1 and 2 fall on the same day and must share one group, with spending and income
    // totalled apart. Bill 3 lies in the last second of March and must stay under 31.
    month.refresh({ layoutBill(1, localSeconds(2024, 3, 5, 9), 10),
                      layoutBill(2, localSeconds(2024, 3, 5, 18), 5, Bill::kTypeIncome),
                      layoutBill(3, localSeconds(2024, 3, 31, 23, 59, 59), 7) },
        DateFilter::create(2024, 3));
    const auto days = dayGroups(month.rangeList());
    EXPECT_EQ(days.keys(), QList<int>({ 5, 31 }));
    EXPECT_DOUBLE_EQ(days.value(5)->getTotalSpend(), 10);
    EXPECT_DOUBLE_EQ(days.value(5)->getTotalIncome(), 5);
    // A month's list is grouped by day, so asking it for month groups gives an empty map instead
    // of misread keys.
    EXPECT_TRUE(monthGroups(month.rangeList()).isEmpty());

    HomePageDataList year(DateFilter::create(2024));
    // The first and last months check that keys run from 1 to 12, not from 0.
    year.refresh({ layoutBill(1, localSeconds(2024, 1, 1), 3),
                     layoutBill(2, localSeconds(2024, 12, 31, 12), 4) },
        DateFilter::create(2024));
    const auto months = monthGroups(year.rangeList());
    EXPECT_EQ(months.keys(), QList<int>({ 1, 12 }));
    EXPECT_DOUBLE_EQ(months.value(12)->getTotalSpend(), 4);
    // A null list gives an empty map, so callers can pass on a missing range list without a check.
    EXPECT_TRUE(dayGroups(nullptr).isEmpty());
}

// Constructing a provider makes it the current one, and destroying it hands the place back to the
// one before. The nested scopes force the inner provider to go first.
TEST(HomeLayoutRules, TheRunsHomePeriodIsTheLatestLivingHolder)
{
    // Remembered instead of assumed null, so the last check holds whatever provider was current
    // before the test.
    HomeTimeProvider *before = HomeTimeProvider::current();
    {
        HomeTimeProvider outer([] { return DateFilter::create(2024, 3); });
        EXPECT_EQ(HomeTimeProvider::current(), &outer);
        {
            HomeTimeProvider inner([] { return DateFilter::create(2024); });
            EXPECT_EQ(HomeTimeProvider::current(), &inner);
        }
        EXPECT_EQ(HomeTimeProvider::current(), &outer);
    }
    EXPECT_EQ(HomeTimeProvider::current(), before);
}
