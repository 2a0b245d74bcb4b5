/*
 * Runs the statistics of one subject (a category, tag, tag group, book member or account) from the
 * page's arguments to the figures shown, over a handful of stored bills. A subject and a period go
 * to query, whose bills group turns into a list by day or by month; headline and pie read their
 * figures from that list. The presenter tests drive the same path through the event loop, where a
 * load is requested first and its result published later. The remaining tests cover the choice of
 * the period: the provider that pages share and the panel with its presets and custom range.
 * Language and shared period are global to the process, so tests that change them must put them
 * back.
 */
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_extra.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/statistics/category_date_panel_model.h"
#include "base/statistics/category_date_provider.h"
#include "base/statistics/single_stat_figures.h"
#include "base/statistics/single_stat_presenter.h"
#include "base/statistics/single_stat_subject.h"
#include "base/statistics/stat_filter_time_panel_state.h"

#include "stat_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/recording_handled_errors.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Noon of the local day in milliseconds, while localSeconds counts in seconds. Noon stays clear of
// both midnights, so the fake today cannot slip into a neighbouring day.
qint64 singleWallMs(int y, int m, int d)
{
    return localSeconds(y, m, d, 12) * 1000;
}

// Sorting makes the comparison independent of the order in which the query returns its rows.
// Duplicates are kept, so a bill listed twice still fails a test.
QList<qint64> idsOf(const QList<Bill> &bills)
{
    QList<qint64> ids;
    for (const Bill &bill : bills)
        ids.append(bill.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Unlike idsOf this keeps the order, so the expectations also fix the sequence of the cells in the
// headline.
QList<single_stat::CellId> cellIds(const single_stat::Headline &headline)
{
    QList<single_stat::CellId> ids;
    for (const single_stat::Cell &cell : headline.cells)
        ids.append(cell.id);
    return ids;
}

// English texts for the test, the previous language afterwards.
class SingleStatEnglish
{
public:
    // The member initializer reads the current language before the body loads English; the other
    // way round the destructor would restore English. The object has to live as long as texts are
    // being made, because S holds one language for the whole program.
    SingleStatEnglish()
        : previous_(S::locale())
    {
        S::load(QLocale(QLocale::English));
    }
    ~SingleStatEnglish() { S::load(previous_); }

private:
    QLocale previous_;
};

// The tag belongs to "u1", and the default group "g1" is the id under which the page arguments
// test stores its group.
Tag singleTag(const char *id, const char *group = "g1")
{
    Tag tag;
    tag.id = QString::fromLatin1(id);
    tag.name = QStringLiteral("Tag ") + tag.id;
    tag.groupId = QString::fromLatin1(group);
    tag.userid = QStringLiteral("u1");
    return tag;
}

// A bill may come without extra data, so it is created first; an existing one keeps its other
// fields and only its tag list is replaced.
void withTags(Bill &bill, QStringList ids)
{
    if (!bill.extra)
        bill.extra = BillExtra();
    bill.extra->tagIDs = std::move(ids);
}

// Bills of 2026 and one of 2025 in book 7: Food (1) and its sub-category Lunch (11), Car (2),
// Salary (3); tags "t1", "t2"; accounts 100 and 200; "u2" a second member of the book.
class SingleStatTest : public StatTest
{
protected:
    // The base fixture has to be set up before the first add. The expected figures below are sums
    // over these six bills: Food in 2026 is 10 + 20 + 30 = 60 with Lunch included, Food in 2025 is
    // 60 from bill 6 alone.
    void SetUp() override
    {
        StatTest::SetUp();
        add(1, Bill::kTypeSpend, 10, localSeconds(2026, 3, 5, 9), 1, [](Bill &b) {
            withTags(b, { QStringLiteral("t1") });
            b.assetid = 100;
        });
        // With both tags on one bill, a tag group query that collected bills tag by tag would list
        // it twice.
        add(2, Bill::kTypeSpend, 20, localSeconds(2026, 3, 20, 9), 11, [](Bill &b) {
            withTags(b, { QStringLiteral("t1"), QStringLiteral("t2") });
        });
        add(3, Bill::kTypeIncome, 100, localSeconds(2026, 4, 1, 9), 3, [](Bill &b) {
            withTags(b, { QStringLiteral("t2") });
            b.assetid = 100;
        });
        // Carries "t1" but belongs to "u2": a tag query that forgot the user would return it. It
        // is also the only bill of "u2", and its date keeps it out of 2026.
        add(4, Bill::kTypeSpend, 5, localSeconds(2025, 12, 31, 9), 2, [](Bill &b) {
            withTags(b, { QStringLiteral("t1") });
            b.userid = QStringLiteral("u2");
        });
        // Has no tags and sits on the other account, so it must stay out of the results for tags,
        // tag groups and account 100.
        add(5, Bill::kTypeSpend, 30, localSeconds(2026, 5, 1, 9), 1,
            [](Bill &b) { b.assetid = 200; });
        add(6, Bill::kTypeSpend, 60, localSeconds(2025, 6, 1, 9), 1);
    }

    // Asks as "u1" whatever the subject is; the rows for a member therefore show that the member's
    // own id decides there, not the id of the one who asks.
    QList<qint64> queried(const SingleStatSubject &subject, const DateFilter &period)
    {
        return idsOf(SingleStatPresenter::query(dbp(), subject, period, QStringLiteral("u1")));
    }

    // The record is built in memory and not stored; the bills refer to it by assetId alone.
    static Asset account(qint64 id)
    {
        Asset asset;
        asset.assetId = id;
        asset.name = QStringLiteral("Card");
        asset.userid = QStringLiteral("u1");
        return asset;
    }

    // Today is 15 June 2026 in each test of this fixture. The averages depend on it: the running
    // year counts 6 months and the running month 15 days.
    FakeClock clock { singleWallMs(2026, 6, 15) };
};

// Each row pairs a subject and a period with the ids of the bills expected. Food in 2026 gives 1
// and 5 directly and 2 through its sub-category Lunch, while bill 6 drops out by its year. The
// rows with an empty list matter as much: they show that a condition without a match does not
// widen into all bills.
TEST_F(SingleStatTest, EachKindQueriesItsBills)
{
    TagGroup both;
    both.id = QStringLiteral("g1");
    both.name = QStringLiteral("Trips");
    both.tags = QList<Tag> { singleTag("t1"), singleTag("t2") };
    TagGroup empty;
    empty.id = QStringLiteral("g2");
    empty.name = QStringLiteral("Empty");
    const DateFilter year2026 = DateFilter::newYearFilter(2026);
    DateFilter march;
    // An invalid QTime next to a valid date means midnight in QDateTime, so both ends are given as
    // plain days.
    march.setTimeRangeFilter(
        QDateTime(QDate(2026, 3, 1), QTime()), QDateTime(QDate(2026, 3, 31), QTime()));
    const struct
    {
        const char *name;
        SingleStatSubject subject;
        DateFilter period;
        QList<qint64> ids;
    } cases[] = {
        { "category with its sub-categories", SingleStatSubject::ofCategory(category(1, 0, "Food")),
            year2026, { 1, 2, 5 } },
        { "category over a range", SingleStatSubject::ofCategory(category(1, 0, "Food")), march,
            { 1, 2 } },
        { "sub-category alone", SingleStatSubject::ofCategory(category(11, 0, "Lunch", 1)),
            year2026, { 2 } },
        { "tag: the signed-in user's bills", SingleStatSubject::ofTag(singleTag("t1")),
            DateFilter(), { 1, 2 } },
        { "tag group: any of its tags", SingleStatSubject::ofTagGroup(both), year2026,
            { 1, 2, 3 } },
        // Without tags the query would have no tag condition and list every bill.
        { "tag group without tags", SingleStatSubject::ofTagGroup(empty), year2026, {} },
        { "member of the book, all time",
            SingleStatSubject::ofMember(BookMember(kBook, QStringLiteral("u2"))), DateFilter(),
            { 4 } },
        { "member outside the period",
            SingleStatSubject::ofMember(BookMember(kBook, QStringLiteral("u2"))), year2026, {} },
        { "account", SingleStatSubject::ofAsset(account(100)), year2026, { 1, 3 } },
        { "account, other year", SingleStatSubject::ofAsset(account(100)),
            DateFilter::newYearFilter(2025), {} },
        { "nothing", SingleStatSubject(), year2026, {} },
    };
    // The row's name is printed on failure, since the ids alone would not tell which subject went
    // wrong.
    for (const auto &c : cases)
        EXPECT_EQ(queried(c.subject, c.period), c.ids) << c.name;
}

// Signed out, the local book's categories are stored under the guest id while its bills are
// stored with the empty user id: a category's page lists the bills of the one who asks.
TEST_F(SingleStatTest, ACategoryOfTheLocalBookListsTheAskersBills)
{
    // The parent and its child both carry the guest id and book -1, as the local book stores them,
    // and both are saved so that the query can find Rent under Housing.
    Category housing = category(50, 0, "Housing");
    housing.userid = QString::fromLatin1(CategoryDao::kGuestUserId);
    housing.bookId = -1;
    Category rent = category(51, 0, "Rent", 50);
    rent.userid = housing.userid;
    rent.bookId = -1;
    CategoryDao(dbp()).insertOrReplace(housing);
    CategoryDao(dbp()).insertOrReplace(rent);
    // Builds the modifier that moves a bill to the local book under the given owner. The inner
    // lambda captures the owner by copy, so it does not depend on the reference parameter once the
    // outer call has returned.
    const auto local = [](const QString &owner) {
        return [owner](Bill &b) {
            b.userid = owner;
            b.bookId = -1;
        };
    };
    add(20, Bill::kTypeSpend, 1200, localSeconds(2026, 11, 5, 9), 50, local(QString()));
    add(21, Bill::kTypeSpend, 800, localSeconds(2026, 11, 6, 9), 51, local(QString()));
    add(22, Bill::kTypeSpend, 9, localSeconds(2026, 11, 7, 9), 50, local(QStringLiteral("u2")));
    const auto asked = [&](const QString &userId) {
        return idsOf(SingleStatPresenter::query(dbp(), SingleStatSubject::ofCategory(housing),
            DateFilter::newYearFilter(2026), userId));
    };
    // The category is stored under the guest id, yet the bills match by the id asked with: the
    // empty id gets 20 from Housing and 21 from Rent, and not bill 22 of "u2".
    EXPECT_EQ(asked(QString()), (QList<qint64> { 20, 21 }));
    // Same category record, another asker: only the owner of the bills changes the answer.
    EXPECT_EQ(asked(QStringLiteral("u2")), (QList<qint64> { 22 }));
}

// The period decides which list type group returns: one calendar month gives days; a year, two
// years, a free range and all time give months. The bills passed in are those of all time, as
// these checks look at the list's type and options.
TEST_F(SingleStatTest, AMonthGroupsByDayEverythingElseByMonth)
{
    const QList<Bill> bills = SingleStatPresenter::query(dbp(),
        SingleStatSubject::ofCategory(category(1, 0, "Food")), DateFilter(), QStringLiteral("u1"));
    const auto month = SingleStatPresenter::group(bills, DateFilter::create(2026, 3), false);
    // Has to be a fatal check, because the static_cast below is valid only if the list really is a
    // RangeBillListDay.
    ASSERT_NE(dynamic_cast<const RangeBillListDay *>(month.get()), nullptr);
    EXPECT_FALSE(static_cast<const RangeBillListDay *>(month.get())->showYear);
    DateFilter twoYears = DateFilter::newMonthFilter();
    twoYears.convertThis2Year();
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2025, 1, 1), QTime()), QDateTime(QDate(2026, 2, 1), QTime()));
    for (const DateFilter &period :
        { DateFilter::newYearFilter(2026), twoYears, range, DateFilter() }) {
        const auto list = SingleStatPresenter::group(bills, period, true);
        EXPECT_NE(dynamic_cast<const RangeBillListMonth *>(list.get()), nullptr)
            << period.getValue().toStdString();
        // Follows the last argument of group, which is true in this loop.
        EXPECT_TRUE(list->loadTagStat);
    }
    // Months of all time: 2026-05, 2026-03, 2025-06, newest first.
    const auto all = SingleStatPresenter::group(bills, DateFilter(), false);
    // Four Food bills fall into three months, as 1 and 2 share March 2026. Bill 5 of May is the
    // latest and so comes first.
    EXPECT_EQ(all->groups().size(), 3u);
    EXPECT_EQ(all->bills().first().id, 5);
}

// Checks which cells the headline holds, in order, and the arithmetic behind both averages through
// the text of their tips. The per-bill average divides by the number of bills, the per-period one
// by months or days, and a free range has no period to divide by.
TEST_F(SingleStatTest, HeadlineCellsAndAveragesByKindAndPeriod)
{
    // The expected tips are English sentences, so the language must be set before the first
    // headline is built.
    SingleStatEnglish english;
    FakeMoneySettings money;
    using single_stat::CellId;
    // The second argument of category is the type: 0 makes the headline total expenses, 1 makes it
    // total income, as the Salary row shows.
    const SingleStatSubject food = SingleStatSubject::ofCategory(category(1, 0, "Food"));
    const SingleStatSubject salary = SingleStatSubject::ofCategory(category(3, 1, "Salary"));
    // Only the tags are filled in; the query for a group works from them, so nothing has to be
    // stored for it.
    TagGroup both;
    both.tags = QList<Tag> { singleTag("t1"), singleTag("t2") };
    const SingleStatSubject group = SingleStatSubject::ofTagGroup(both);
    // Spans both years, so all four Food bills count: 10 + 20 + 30 + 60 = 120, and 120 / 4 = 30.
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2025, 1, 1), QTime()), QDateTime(QDate(2026, 12, 31), QTime()));
    const struct
    {
        const char *name;
        SingleStatSubject subject;
        DateFilter period;
        QList<CellId> cells;
        QString perBill; // the tip, "" for no cell
        QString perPeriod;
    } cases[] = {
        // 10 + 20 + 30 over three bills; the current year counts the months so far (June: 6).
        { "category, this year", food, DateFilter::newYearFilter(2026),
            { CellId::TotalSpend, CellId::TotalCount, CellId::AveragePerCount,
                CellId::AveragePerPeriod },
            QStringLiteral("Total amount: 60.0\nBill count: 3\nAverage: 60.0/3=20.00"),
            QStringLiteral("Total amount: 60.0\nMonths: 6\nAverage: 60.0/6=10.00") },
        // An earlier year divides by 12.
        { "category, earlier year", food, DateFilter::newYearFilter(2025),
            { CellId::TotalSpend, CellId::TotalCount, CellId::AveragePerCount,
                CellId::AveragePerPeriod },
            QStringLiteral("Total amount: 60.0\nBill count: 1\nAverage: 60.0/1=60.00"),
            QStringLiteral("Total amount: 60.0\nMonths: 12\nAverage: 60.0/12=5.00") },
        // A past month divides by its days.
        { "category, a month", food, DateFilter::create(2026, 3),
            { CellId::TotalSpend, CellId::TotalCount, CellId::AveragePerCount,
                CellId::AveragePerPeriod },
            QStringLiteral("Total amount: 30.0\nBill count: 2\nAverage: 30.0/2=15.00"),
            QStringLiteral("Total amount: 30.0\nDays: 31\nAverage: 30.0/31=0.97") },
        // The current month divides by today's day (the 15th); no bill: no per-bill cell, but
        // the per-period cell at 0.
        { "category, this month without bills", food, DateFilter::create(2026, 6), {}, QString(),
            QStringLiteral("Total amount: 0.0\nDays: 15\nAverage: 0.0/15=0.00") },
        { "category, a range: no per-period average", food, range,
            { CellId::TotalSpend, CellId::TotalCount, CellId::AveragePerCount },
            QStringLiteral("Total amount: 120.0\nBill count: 4\nAverage: 120.0/4=30.00"),
            QString() },
        { "income category averages the income", salary, DateFilter::newYearFilter(2026),
            { CellId::TotalIncome, CellId::TotalCount, CellId::AveragePerCount,
                CellId::AveragePerPeriod },
            QStringLiteral("Total amount: 100.0\nBill count: 1\nAverage: 100.0/1=100.00"),
            QStringLiteral("Total amount: 100.0\nMonths: 6\nAverage: 100.0/6=16.67") },
        // Both totals give the balance; other kinds have no averages.
        { "tag group with expense and income", group, DateFilter::newYearFilter(2026),
            { CellId::TotalSpend, CellId::TotalIncome, CellId::Balance, CellId::TotalCount },
            QString(), QString() },
    };
    // Each row takes the full path of query, group and headline. In the tag group row, bills 1 and
    // 2 spend 30 and bill 3 earns 100, which is why the balance cell appears. Quotients are
    // rounded to two decimals in the tips: 30 / 31 = 0.9677 reads 0.97, and 100 / 6 reads 16.67.
    for (const auto &c : cases) {
        const auto list = SingleStatPresenter::group(
            SingleStatPresenter::query(dbp(), c.subject, c.period, QStringLiteral("u1")), c.period,
            false);
        const single_stat::Headline headline
            = single_stat::headline(c.subject, c.period, *list, QString(), QString());
        // The headline's cell for the empty month is the per-period one only.
        QList<CellId> expected = c.cells;
        // A row that lists no cells but does give a period tip stands for the month without bills;
        // the one expected cell is filled in here.
        if (expected.isEmpty() && !c.perPeriod.isEmpty())
            expected = { CellId::AveragePerPeriod };
        EXPECT_EQ(cellIds(headline), expected) << c.name;
        // A missing average becomes an empty string, so one comparison covers both the text of the
        // tip and the absence of the cell.
        EXPECT_EQ(headline.perBill ? headline.perBill->tipMessage(QString()) : QString(), c.perBill)
            << c.name;
        EXPECT_EQ(
            headline.perPeriod ? headline.perPeriod->tipMessage(QString()) : QString(), c.perPeriod)
            << c.name;
    }
}

// Account 300 and the year 2024 are used by no bill of the fixture, so the cells come from the two
// bills added here alone.
TEST_F(SingleStatTest, FigureCellsShowOnlyWhatTheBillsHold)
{
    SingleStatEnglish english;
    FakeMoneySettings money;
    using single_stat::CellId;
    add(20, Bill::kTypeTransfer, 50, localSeconds(2024, 2, 1), std::nullopt, [](Bill &b) {
        b.assetid = 300;
        b.fromid = 300;
        b.targetid = 301;
    });
    // Flagged as not counted: it still raises the bill count to 2 and brings up its own flag cell,
    // but its 7 must not produce a total expense.
    add(21, Bill::kTypeSpend, 7, localSeconds(2024, 2, 2), 2, [](Bill &b) {
        b.assetid = 300;
        b.setFlag(BillExtra::kFlagNotCount);
    });
    const SingleStatSubject card = SingleStatSubject::ofAsset(account(300));
    const DateFilter year = DateFilter::newYearFilter(2024);
    const auto list = SingleStatPresenter::group(
        SingleStatPresenter::query(dbp(), card, year, QStringLiteral("u1")), year, false);
    const single_stat::Headline headline
        = single_stat::headline(card, year, *list, QString(), QString());
    // A single bill already counts; a not-counted expense adds no spend.
    EXPECT_EQ(cellIds(headline),
        (QList<CellId> { CellId::TotalCount, CellId::Transfer, CellId::FlagNotCount }));
    EXPECT_EQ(headline.cells[0].value, QStringLiteral("2"));
    EXPECT_EQ(headline.cells[1].value, QStringLiteral("50.00"));
}

// Whether a sheet opens depends on the subject's kind and on the cell tapped, so an empty list is
// enough here. The cell also picks the tab: FlagNotBudget opens tab 1 and FlagNotCount tab 0.
TEST_F(SingleStatTest, FlagSheetsOpenOnlyForMembersAndCategories)
{
    using single_stat::CellId;
    RangeBillListMonth list;
    const DateFilter year = DateFilter::newYearFilter(2026);
    Category food = category(1, 0, "Food");
    const auto sheet = single_stat::flagSheet(
        SingleStatSubject::ofCategory(food), year, list, CellId::FlagNotBudget);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->bookId, kBook);
    EXPECT_EQ(sheet->ownerId, QStringLiteral("u1"));
    EXPECT_EQ(sheet->initialTab, 1);
    EXPECT_TRUE(sheet->category);
    // Book 9 differs from the fixture's book, which shows that the sheet takes the id from the
    // member record. The owner stays empty for a member, who is handed over in the member field
    // instead.
    const auto member
        = single_stat::flagSheet(SingleStatSubject::ofMember(BookMember(9, QStringLiteral("u2"))),
            year, list, CellId::FlagNotCount);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->bookId, 9);
    EXPECT_EQ(member->ownerId, QStringLiteral(""));
    EXPECT_EQ(member->initialTab, 0);
    EXPECT_TRUE(member->member);
    EXPECT_FALSE(single_stat::flagSheet(
        SingleStatSubject::ofTag(singleTag("t1")), year, list, CellId::FlagNotCount));
    EXPECT_FALSE(single_stat::flagSheet(
        SingleStatSubject::ofAsset(account(1)), year, list, CellId::FlagNotCount));
    // The same category that opened a sheet above opens none for a cell that is not a flag.
    EXPECT_FALSE(single_stat::flagSheet(
        SingleStatSubject::ofCategory(food), year, list, CellId::TotalSpend));
}

// The last argument of pie is the kind asked for, 0 for expense and 1 for income. It counts only
// when the bills hold both; otherwise the kind follows from the bills.
TEST_F(SingleStatTest, PieKindFollowsTheSubjectAndTheBills)
{
    TagGroup both;
    both.tags = QList<Tag> { singleTag("t1"), singleTag("t2") };
    const DateFilter year = DateFilter::newYearFilter(2026);
    const auto load = [this, &year](const SingleStatSubject &subject) {
        return SingleStatPresenter::group(
            SingleStatPresenter::query(dbp(), subject, year, QStringLiteral("u1")), year, false);
    };
    // Expense and income: the switch, the kind asked for.
    const SingleStatSubject group = SingleStatSubject::ofTagGroup(both);
    // Bills 1 and 2 are expenses and bill 3 is income, so the switch is offered and the income pie
    // totals 100.
    const auto mixed = load(group);
    auto pie = single_stat::pie(group, *mixed, 1);
    ASSERT_TRUE(pie);
    EXPECT_TRUE(pie->offerSwitch);
    EXPECT_EQ(pie->kind, 1);
    EXPECT_DOUBLE_EQ(pie->total, 100);
    // Expenses only: no switch, expense whatever was asked.
    const SingleStatSubject tag = SingleStatSubject::ofTag(singleTag("t1"));
    pie = single_stat::pie(tag, *load(tag), 1);
    ASSERT_TRUE(pie);
    EXPECT_FALSE(pie->offerSwitch);
    EXPECT_EQ(pie->kind, 0);
    // A category splits by the category each bill is recorded under: Food itself and Lunch.
    const SingleStatSubject food = SingleStatSubject::ofCategory(category(1, 0, "Food"));
    pie = single_stat::pie(food, *load(food), 1);
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->kind, 0);
    EXPECT_FALSE(pie->offerSwitch);
    // Food itself has 10 + 30 = 40 from bills 1 and 5, and Lunch has 20 from bill 2: two slices
    // that add up to 60.
    ASSERT_EQ(pie->stats.size(), 2);
    EXPECT_DOUBLE_EQ(pie->total, 60);
    // No bills: no pie.
    const SingleStatSubject member
        = SingleStatSubject::ofMember(BookMember(kBook, QStringLiteral("u2")));
    // The only bill of "u2" is dated 31 December 2025, so the year 2026 leaves the list empty.
    EXPECT_FALSE(single_stat::pie(member, *load(member), 0));
}

TEST_F(SingleStatTest, PresenterReloadsOnPeriodChangesAndKeepsOnlyTheLastRequest)
{
    // The presenter is given the address of this holder, so the holder is declared first and is
    // destroyed after it.
    StateHolder<DateFilter> period(DateFilter::newYearFilter(2026));
    SingleStatPresenter presenter(dbp(), SingleStatSubject::ofCategory(category(1, 0, "Food")),
        QStringLiteral("u1"), &period);
    EXPECT_FALSE(presenter.result.get());
    // A refresh only marks the state as loading and queues the work; the result is there once the
    // event loop has run. Building the presenter alone loads nothing.
    presenter.refresh();
    EXPECT_TRUE(presenter.state.get().isLoading());
    QCoreApplication::processEvents();
    ASSERT_TRUE(presenter.result.get());
    EXPECT_EQ(presenter.result.get()->list->bills().size(), 3);
    EXPECT_TRUE(presenter.state.get().isLoaded());

    // Two changes before the loop runs: one load, of the last period.
    period.set(DateFilter::create(2026, 3));
    period.set(DateFilter::newYearFilter(2025));
    QCoreApplication::processEvents();
    // Counts all loads so far: one for the refresh above and one for both changes together. A load
    // for each change would give 3.
    EXPECT_EQ(presenter.runs(), 2);
    EXPECT_EQ(presenter.result.get()->period, DateFilter::newYearFilter(2025));
    // Only bill 6 is left in 2025, where 2026 had three.
    EXPECT_EQ(presenter.result.get()->list->bills().size(), 1);

    // A bill change reloads the same period.
    add(7, Bill::kTypeSpend, 1, localSeconds(2025, 8, 1), 11);
    // The period is unchanged, so it cannot trigger the load; whoever changes bills has to ask for
    // it. The new bill is recorded under Lunch and counts for Food, next to bill 6.
    presenter.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter.result.get()->list->bills().size(), 2);
}

// A newer request is made from inside the signal that publishes the first result, the moment when
// an answer and a new question overlap. The last published result has to be that of the newer
// period.
TEST_F(SingleStatTest, ALoadAnsweredAfterANewerRequestIsDropped)
{
    StateHolder<DateFilter> period(DateFilter::newYearFilter(2026));
    SingleStatPresenter presenter(dbp(), SingleStatSubject::ofCategory(category(1, 0, "Food")),
        QStringLiteral("u1"), &period);
    int published = 0;
    // The counter keeps the handler from asking again on the second result. With the presenter as
    // context object the connection ends together with it.
    QObject::connect(&presenter.result, &StateHolderBase::changed, &presenter, [&] {
        ++published;
        // A period change heard while the first result is shown asks for a newer load.
        if (published == 1)
            period.set(DateFilter::create(2026, 3));
    });
    presenter.refresh();
    // The load asked for inside the handler may be queued for a later pass of the loop, hence two
    // passes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // One publication for the year and one for March; an extra or a missing load would change the
    // number.
    EXPECT_EQ(published, 2);
    EXPECT_EQ(presenter.result.get()->period, DateFilter::create(2026, 3));
}

// Each CategoryDateUse counts as an open page. The shared period survives as long as one is left
// and falls back to the current year when the count reaches 0.
TEST(CategoryDateUse, ThePeriodReturnsToThisYearWhenTheLastPageCloses)
{
    FakeClock clock(singleWallMs(2026, 6, 15));
    // Held by pointer so that the test can close this page at a chosen point, after the second one
    // has gone.
    auto first = std::make_unique<CategoryDateUse>();
    categoryDateProvider().set(DateFilter::create(2024, 2));
    {
        CategoryDateUse second;
        EXPECT_EQ(CategoryDateUse::users(), 2);
    }
    EXPECT_EQ(categoryDateProvider().get(), DateFilter::create(2024, 2));
    first.reset();
    EXPECT_EQ(CategoryDateUse::users(), 0);
    // The year comes from the fake clock, which must therefore still be alive when the last page
    // closes.
    EXPECT_EQ(categoryDateProvider().get(), DateFilter::newYearFilter(2026));
}

// Walks through one session of the panel on a single model, so each step builds on the pending
// range left by the one before.
TEST(CategoryDatePanelModel, PresetsCustomRangesAndConfirm)
{
    SingleStatEnglish english;
    FakeClock clock(singleWallMs(2026, 6, 15));
    const QDate today(2026, 6, 15);
    CategoryDatePanelModel model;
    auto presets = model.presets(DateFilter::newYearFilter(2025), today);
    // Fatal, because fixed positions of the list are read below.
    ASSERT_EQ(presets.size(), 6);
    QStringList labels;
    QList<bool> selected;
    for (const auto &preset : presets) {
        labels.append(preset.label);
        selected.append(preset.selected);
    }
    EXPECT_EQ(labels,
        (QStringList { QStringLiteral("Current month"), QStringLiteral("Last month"),
            QStringLiteral("Current year"), QStringLiteral("Last year"),
            QStringLiteral("2025 ~ 2026"), QStringLiteral("All") }));
    // The filter passed in is the year 2025, which is last year as seen from June 2026, so only
    // the fourth entry is marked.
    EXPECT_EQ(selected, (QList<bool> { false, false, false, true, false, false }));
    EXPECT_TRUE(presets[4].filter.isThis2Year());
    EXPECT_TRUE(presets[5].filter.isAll());

    // A start picked first: a range open towards the future; no preset selected meanwhile.
    EXPECT_EQ(
        CategoryDatePanelModel::startPickerDate(DateFilter::newYearFilter(2025), today), today);
    // From here on the model holds a pending range, and that takes the mark from the presets even
    // though the filter passed in is still last year.
    model.pickStart(QDate(2026, 3, 5));
    EXPECT_EQ(model.startText(), QStringLiteral("2026-03-05"));
    EXPECT_FALSE(model.endText());
    for (const auto &preset : model.presets(DateFilter::newYearFilter(2025), today))
        EXPECT_FALSE(preset.selected);
    auto open = model.confirm();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->getStartDayInSec(), localSeconds(2026, 3, 5));
    // With no end picked, the range reaches far into the future; the check sets only a lower bound
    // for it.
    EXPECT_GT(open->getEndDayInSec(), localSeconds(2100, 1, 1));

    // An end before the start is confirmed with the two in order.
    model.pickEnd(QDate(2026, 2, 10));
    const auto ordered = model.confirm();
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->getStartDayInSec(), localSeconds(2026, 2, 10));
    EXPECT_EQ(ordered->getEndDayInSec(), localSeconds(2026, 3, 5, 23, 59, 59));
    EXPECT_EQ(CategoryDatePanelModel::endPickerDate(*ordered, today), QDate(2026, 3, 5));

    // A preset drops the pending range.
    EXPECT_EQ(model.choosePreset(0, today), DateFilter::create(2026, 6));
    EXPECT_FALSE(model.hasCustom());
    EXPECT_FALSE(model.confirm());
}

// The two-year choice reads the same on the single statistics panel as on the statistics page,
// in both languages.
TEST(CategoryDatePanelModel, TwoYearsReadAsOnTheStatisticsPage)
{
    // Kept by hand because the loop loads two languages. The checks inside it are not fatal, so
    // the restoring call at the end is reached even if one of them fails.
    const QLocale previous = S::locale();
    const QDate today(2026, 6, 15);
    for (const QLocale::Language language : { QLocale::English, QLocale::Chinese }) {
        S::load(QLocale(language));
        SCOPED_TRACE(QLocale::languageToCode(language).toStdString());
        // The same choice sits at position 5 here and at 4 on the single panel. A position past
        // the end would yield an empty entry instead of a crash, and two empty labels would
        // compare equal; the check for " ~ " rules that out.
        const QString statPage = StatFilterTimePanelState::presets(today).value(5).label;
        EXPECT_EQ(CategoryDatePanelModel().presets(DateFilter(), today).value(4).label, statPage);
        EXPECT_TRUE(statPage.contains(QStringLiteral(" ~ "))) << statPage.toStdString();
    }
    S::load(previous);
}

// First reads the argument maps that different callers send, then sends subjects through the
// page's own form and back.
TEST_F(SingleStatTest, PageArgumentsOfEveryCallerGiveTheSubject)
{
    TagDao tags(dbp());
    TagGroup stored;
    stored.id = QStringLiteral("g1");
    stored.name = QStringLiteral("Trips");
    stored.userid = QStringLiteral("u1");
    stored.tags = QList<Tag> { singleTag("t1"), singleTag("t2") };
    // Callers pass only the ids of a tag or a group, so both must be stored for the names "Tag t2"
    // and "Trips" to be found.
    ASSERT_TRUE(tags.saveAllTags(QStringLiteral("u1"), { stored }));
    const Category food = category(1, 0, "Food");
    const QString foodJson = QString::fromStdString(food.toJson().dump());
    using Kind = SingleStatSubject::Kind;
    // Two kinds of failure are kept apart: an unknown filter key is refused and gives no subject
    // at all, while a known key with an id that does not exist gives a subject of kind None with
    // an empty name.
    const struct
    {
        const char *name;
        QVariantMap args;
        std::optional<Kind> kind; // none: the arguments are refused
        QString subjectName;
    } cases[] = {
        { "category option",
            { { "filterKey", "cates" }, { "filterValue", "1" }, { "category", foodJson } },
            Kind::Category, "Food" },
        { "category by id", { { "title", "Food" }, { "cateId", 1 } }, Kind::Category, "Food" },
        { "tag chip", { { "filterKey", "tags" }, { "filterValue", "t1" }, { "title", "Tag t1" } },
            Kind::Tag, "Tag t1" },
        { "tag option", { { "filter", "tags" }, { "value", "t2" } }, Kind::Tag, "Tag t2" },
        { "tag group option", { { "filter", "tag_group" }, { "value", "g1" } }, Kind::TagGroup,
            "Trips" },
        { "bill owner",
            { { "filterKey", "member" }, { "bookId", 7 }, { "userId", "u2" },
                { "userName", "Ann" } },
            Kind::Member, "Ann" },
        { "unknown category", { { "cateId", 999 } }, Kind::None, "" },
        { "unknown key", { { "filterKey", "books" } }, std::nullopt, "" },
    };
    RecordingHandledErrors errors;
    for (const auto &c : cases) {
        const std::optional<SingleStatSubject> subject
            = SingleStatSubject::fromArgs(c.args, dbp(), QStringLiteral("u1"));
        // Fatal, and it comes before any access to the subject; rows that are refused as expected
        // end here.
        ASSERT_EQ(subject.has_value(), c.kind.has_value()) << c.name;
        if (!subject)
            continue;
        EXPECT_EQ(subject->kind, c.kind) << c.name;
        EXPECT_EQ(subject->name(), c.subjectName) << c.name;
    }
    // Dereferenced without a check because the table above has already asserted that these same
    // arguments give a subject.
    const SingleStatSubject group = *SingleStatSubject::fromArgs(
        { { "filter", "tag_group" }, { "value", "g1" } }, dbp(), QStringLiteral("u1"));
    ASSERT_TRUE(group.group && group.group->tags);
    EXPECT_EQ(group.group->tags->size(), 2);

    // The page's own form carries the record through, a group's tags included.
    for (const SingleStatSubject &subject : { SingleStatSubject::ofCategory(food), group,
             SingleStatSubject::ofMember(
                 BookMember(kBook, QStringLiteral("u2"), QStringLiteral("Ann"))),
             SingleStatSubject::ofAsset(account(100)) }) {
        // No database and no user are passed, so the arguments must hold everything by themselves;
        // a lookup by id would have nothing to read from.
        const SingleStatSubject back
            = *SingleStatSubject::fromArgs(subject.toArgs(), nullptr, QString());
        EXPECT_EQ(back.kind, subject.kind);
        EXPECT_EQ(back.name(), subject.name());
        EXPECT_EQ(subject.toArgs().value(QStringLiteral("title")).toString(), subject.name());
    }
    // The tags of the group have to travel inside the arguments too, or the page would open with a
    // group that matches no bills.
    EXPECT_EQ(
        SingleStatSubject::fromArgs(group.toArgs(), nullptr, QString())->group->tags->size(), 2);
}

} // namespace
