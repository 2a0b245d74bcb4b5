/*
 * Checks how the statistics page's period, books, members and currency are chosen and when a
 * choice reaches the page. StatFilterHolders keeps the page's choices and a refresh counter that
 * stands for reloads. The period bar, the filter column and its time panel work on top of it. A
 * column built with true sits beside the page and passes on member taps and presets at once, while
 * books and a custom range wait for a confirm. One built with false keeps its choices to itself
 * until applyFilters hands them over. Many tests compare the counter before and after an action,
 * since one action should cost one reload.
 */
#include "base/database/book_member_dao.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_filter_time_panel_state.h"
#include "base/statistics/stat_period_bar.h"

#include "support/dao_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

DateFilter month(int y, int m)
{
    return DateFilter::create(y, m);
}

// Only the id is set, which is what the book filters here are compared by.
Book bookWith(qint64 id)
{
    Book b;
    b.bookId = id;
    return b;
}

} // namespace

TEST(StatPeriodBar, Steps)
{
    const QDateTime today(QDate(2024, 6, 15), QTime(10, 0));
    // An empty `latest` means no upper limit, and an empty `to` means the step is refused. With a
    // limit of 15 June 2024, May may step to June, but June may not step to July, nor 2024 to
    // 2025. Going back stops at year 1, for months as well as whole years. All time has no
    // neighbour to step to.
    const struct
    {
        const char *name;
        DateFilter from;
        bool previous;
        std::optional<QDateTime> latest;
        std::optional<DateFilter> to;
    } cases[] = {
        { "January back", month(2024, 1), true, {}, month(2023, 12) },
        { "December on", month(2024, 12), false, {}, month(2025, 1) },
        { "a year back", DateFilter::create(2024), true, {}, DateFilter::create(2023) },
        { "year 1 back", DateFilter::create(1), true, {}, std::nullopt },
        { "January of year 1 back", month(1, 1), true, {}, std::nullopt },
        { "past the latest month", month(2024, 6), false, today, std::nullopt },
        { "up to the latest month", month(2024, 5), false, today, month(2024, 6) },
        { "past the latest year", DateFilter::create(2024), false, today, std::nullopt },
        { "back from the latest", month(2024, 6), true, today, month(2024, 5) },
        { "all time", DateFilter(), true, {}, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DateFilter> to = period_bar::step(c.from, c.previous, c.latest);
        // Has to be an ASSERT: the comparison below dereferences c.to whenever `to` has a value,
        // so a mismatch must end the test here.
        ASSERT_EQ(to.has_value(), c.to.has_value());
        if (to) {
            EXPECT_TRUE(*to == *c.to) << to->getValue().toStdString();
        }
    }
    // A two-year span cannot be stepped with the arrows. The chooser, which needs some month to
    // open on, starts at the current one when the period is all time.
    EXPECT_FALSE(period_bar::supportsQuickSwitch(DateFilter().convertThis2Year()));
    EXPECT_TRUE(period_bar::chooserStart(DateFilter()).isThisMonth());
}

// Two arrow taps 100 ms apart change the period once; the next one after 300 ms does.
TEST(StatPeriodBar, TapsWithin300MsChangeOnce)
{
    FakeClock clock;
    StatFilterHolders holders(bookWith(1));
    holders.chooseCurrency(QStringLiteral("USD"));
    // The state reads the time through the fake clock, so the taps below fall at 0, 100 and 400 ms
    // without any waiting.
    StatPeriodBarState bar(holders);
    // Read after chooseCurrency, so that a reload caused by the setup is not counted against the
    // taps.
    const qint64 refreshes = holders.refresh.get();
    EXPECT_TRUE(bar.change(2024, 3));
    clock.advance(100);
    EXPECT_FALSE(bar.change(2024, 2));
    EXPECT_EQ(holders.date.get().month(), 3);
    EXPECT_EQ(holders.refresh.get(), refreshes + 1);
    EXPECT_FALSE(holders.currency.get()); // a new period clears the currency
    clock.advance(300);
    // A month of -1 selects the whole year, hence Kind::Year below.
    EXPECT_TRUE(bar.change(2024, -1));
    EXPECT_EQ(holders.date.get().kind(), DateFilter::Kind::Year);
}

// Stores members for two books that share "u2", so that merging the books' member lists has a
// duplicate to drop.
class StatFilterColumnTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookMemberDao members(dbp());
        members.saveAll({ BookMember(1, QStringLiteral("u1"), QStringLiteral("Me")),
                            BookMember(1, QStringLiteral("u2"), QStringLiteral("Ann")) },
            1);
        members.saveAll({ BookMember(2, QStringLiteral("u2"), QStringLiteral("Ann")),
                            BookMember(2, QStringLiteral("u3"), QStringLiteral("Bo")) },
            2);
    }
};

TEST_F(StatFilterColumnTest, MembersApplyAtOnceBooksOnConfirm)
{
    StatFilterHolders holders(bookWith(1));
    // The column starts from the page's books, here book 1, but edits its own copy of the
    // selection. That is why adding book 2 leaves holders.books alone until confirmBooks.
    StatFilterColumnState column(dbp(), &holders, true);
    column.selectBooks.addBook(bookWith(2));
    column.loadMembers(true);
    QStringList ids;
    for (const BookMember &m : column.members.get())
        ids << m.id;
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("u1"), QStringLiteral("u2"),
            QStringLiteral("u3") })); // u2 of both books once

    EXPECT_TRUE(column.booksChanged.get());
    EXPECT_TRUE(column.showsConfirm());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 1 }); // not yet
    const qint64 before = holders.refresh.get();
    column.tapMember(column.members.get().at(1));
    EXPECT_TRUE(holders.members.contains(QStringLiteral("u2")));
    EXPECT_EQ(holders.refresh.get(), before + 1);
    // A second tap on the same member takes it out again. An empty selection means no member
    // filter, and the change costs a reload of its own.
    column.tapMember(column.members.get().at(1)); // none chosen: every member
    EXPECT_TRUE(holders.members.members().isEmpty());

    column.confirmBooks();
    EXPECT_EQ(holders.books.ids(), (QList<qint64> { 1, 2 }));
    // Three reloads since `before`: one for choosing the member, one for dropping it and one for
    // confirming the books.
    EXPECT_EQ(holders.refresh.get(), before + 3);

    // The last chosen book stays chosen.
    column.tapBook(bookWith(1));
    // The tap on book 1 removed it and left only book 2. This tap would empty the selection, so it
    // is ignored.
    column.tapBook(bookWith(2));
    EXPECT_EQ(column.selectBooks.ids(), QList<qint64> { 2 });
    EXPECT_FALSE(column.members.get().isEmpty());
}

TEST_F(StatFilterColumnTest, TheDeferredColumnAppliesNothing)
{
    StatFilterHolders holders(bookWith(1));
    StatFilterColumnState column(dbp(), &holders, false);
    column.loadMembers(false);
    EXPECT_TRUE(column.members.get().isEmpty()); // nobody signed in
    column.tapMember(BookMember(1, QStringLiteral("u2")));
    column.selectBooks.addBook(bookWith(2));
    EXPECT_FALSE(column.showsConfirm()); // the page takes the choices itself
    column.confirmBooks();
    column.choosePeriod(DateFilter::create(2020));
    // Taps, confirmBooks and choosePeriod all ran, yet the counter is still 0. The chosen year is
    // found only in the column's panelDate.
    EXPECT_EQ(holders.refresh.get(), 0);
    EXPECT_TRUE(holders.members.members().isEmpty());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 1 });
    EXPECT_EQ(column.panelDate.get().year(), 2020);
    EXPECT_TRUE(holders.date.get().isThisMonth());
}

namespace {

// Local midnight at the start of the given day.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// "3/5~" for a range of 5 March with no end, "-" for no range.
std::string rangeText(const std::optional<DateFilter> &range)
{
    // No range and a range without ends are different states: the first gives "-", the second "~".
    // OpensOnThePagePeriod depends on telling them apart.
    if (!range)
        return "-";
    const auto side = [](const std::optional<QDateTime> &t) {
        return t ? QStringLiteral("%1/%2").arg(t->date().month()).arg(t->date().day()) : QString();
    };
    return (side(range->start()) + u'~' + side(range->end())).toStdString();
}

} // namespace

// The custom range as a state table: each pick (start or end) gives the pending range, the
// card's period and the page's, and the number of reloads so far. Beside the page a full range
// waits for Confirm; on the phone page it is taken at once, and nothing reaches the page.
TEST(StatFilterTimePanel, CustomRangeStateTable)
{
    // The fake clock counts milliseconds and localSeconds gives seconds, hence the factor 1000.
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    struct Step
    {
        bool isStart;
        QDate date;
        const char *range;
        bool panelIsRange; // the card's period became the range
    };
    // An end that contradicts the other one wins, and the older one is dropped: start 5 March then
    // end 1 March leaves "~3/1". Equal days are a valid range of one day. In the last case the
    // card's period stays a range while the pending one is incomplete, because the range taken
    // earlier, 3/5~4/20, remains in force until 2/1~3/1 is complete.
    const struct
    {
        const char *name;
        bool live;
        QList<Step> steps;
    } cases[] = {
        { "start first, beside the page", true,
            { { true, QDate(2024, 3, 5), "3/5~", false },
                { false, QDate(2024, 4, 20), "3/5~4/20", false } } },
        { "end first, beside the page", true,
            { { false, QDate(2024, 4, 20), "~4/20", false },
                { true, QDate(2024, 3, 5), "3/5~4/20", false } } },
        { "an end before the start drops the start", true,
            { { true, QDate(2024, 3, 5), "3/5~", false },
                { false, QDate(2024, 3, 1), "~3/1", false } } },
        { "a start after the end drops the end", false,
            { { false, QDate(2024, 3, 1), "~3/1", false },
                { true, QDate(2024, 3, 9), "3/9~", false } } },
        { "one day is a range", false,
            { { true, QDate(2024, 3, 5), "3/5~", false },
                { false, QDate(2024, 3, 5), "3/5~3/5", true } } },
        { "the phone takes a full range at once", false,
            { { true, QDate(2024, 3, 5), "3/5~", false },
                { false, QDate(2024, 4, 20), "3/5~4/20", true } } },
        { "the phone after an inverted end waits again", false,
            { { true, QDate(2024, 3, 5), "3/5~", false },
                { false, QDate(2024, 4, 20), "3/5~4/20", true },
                { false, QDate(2024, 3, 1), "~3/1", true },
                { true, QDate(2024, 2, 1), "2/1~3/1", true } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatFilterHolders holders(bookWith(1));
        // Nothing in this test loads members, so the column gets no database.
        StatFilterColumnState column(nullptr, &holders, c.live);
        StatFilterTimePanelState panel(column, holders.date.get());
        for (const Step &step : c.steps) {
            panel.checkCustomFilter(step.date, step.isStart);
            EXPECT_EQ(rangeText(panel.custom.get()), step.range);
            EXPECT_EQ(panel.period().kind() == DateFilter::Kind::Range, step.panelIsRange);
            // Confirm needs both ends and a column beside the page. The range can be dereferenced
            // because each pick leaves at least the end just picked.
            EXPECT_EQ(panel.confirmShown(),
                c.live && panel.custom.get()->start() && panel.custom.get()->end());
        }
        EXPECT_TRUE(holders.date.get().isThisMonth()); // picks alone never reach the page
        EXPECT_EQ(holders.refresh.get(), 0);
        // Once the card has taken a range, it must be the one shown in the custom row when the
        // steps are over, not one left from an earlier pick.
        if (panel.period().kind() == DateFilter::Kind::Range) {
            EXPECT_EQ(rangeText(panel.period()), rangeText(panel.custom.get()));
        }
    }
}

TEST(StatFilterTimePanel, ConfirmBesideThePageAppliesTheRangeWithOneReload)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    StatFilterHolders holders(bookWith(1));
    holders.chooseCurrency(QStringLiteral("USD"));
    const qint64 before = holders.refresh.get();
    // Built with true, so this is the column beside the page, where a full range waits for
    // confirmCustom.
    StatFilterColumnState column(nullptr, &holders, true);
    StatFilterTimePanelState panel(column, holders.date.get());
    panel.confirmCustom(); // nothing pending: nothing happens
    EXPECT_EQ(holders.refresh.get(), before);
    panel.checkCustomFilter(QDate(2024, 3, 5), true);
    panel.checkCustomFilter(QDate(2024, 4, 20), false);
    panel.confirmCustom();
    EXPECT_EQ(holders.refresh.get(), before + 1);
    EXPECT_EQ(holders.date.get().kind(), DateFilter::Kind::Range);
    EXPECT_EQ(holders.date.get().getStartDayInSec(), localSeconds(2024, 3, 5));
    // The last day counts in full: a pick of 20 April ends at 23:59:59 and not at midnight, so
    // that day's bills are included.
    EXPECT_EQ(holders.date.get().getEndDayInSec(), localSeconds(2024, 4, 20, 23, 59, 59));
    EXPECT_FALSE(holders.currency.get()); // a new period clears the currency
    EXPECT_TRUE(panel.custom.get()); // the range stays shown in the custom row

    // A preset drops the pending range and applies at once.
    panel.choosePreset(DateFilter::newYearFilter(2023));
    EXPECT_FALSE(panel.custom.get());
    EXPECT_TRUE(holders.date.get().isLastYear());
    EXPECT_TRUE(panel.period().isLastYear());
    // One reload for the confirmed range and one for the preset. Dropping the pending range adds
    // none.
    EXPECT_EQ(holders.refresh.get(), before + 2);
}

// The card opens on the page's period: a preset shows as its chip, anything else (a range, all
// time) in the custom row.
TEST(StatFilterTimePanel, OpensOnThePagePeriod)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    DateFilter spring;
    spring.setTimeRangeFilter(day(2024, 3, 5), day(2024, 4, 20));
    // "-" means there is no custom range, "~" that the custom row is in use without dates. An
    // older month has no chip and no range of its own to show, so it gives "~". All time gives "~"
    // too, although it also matches preset 0.
    const struct
    {
        const char *name;
        DateFilter initial;
        int presetMarked; // index of presets(), -1 for none
        const char *custom;
    } cases[] = {
        { "this month", DateFilter::newMonthFilter(), 1, "-" },
        { "last month", DateFilter::newLastMonthFilter(), 2, "-" },
        { "last year", DateFilter::newYearFilter(2023), 4, "-" },
        { "two years", DateFilter().convertThis2Year(), 5, "-" },
        { "a range", spring, -1, "3/5~4/20" },
        { "an older month", DateFilter::create(2022, 2), -1, "~" },
        { "all time", DateFilter(), 0, "~" },
    };
    // The same day as the fake clock. With another day the presets would be built for one month
    // and the filters in the table for another, and the marks would not line up.
    const QList<StatPeriodPreset> presets = StatFilterTimePanelState::presets(QDate(2024, 6, 15));
    ASSERT_EQ(presets.size(), 6);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2023\\D* ~ 2024\\D*$"))
                    .match(presets.at(5).label)
                    .hasMatch())
        << presets.at(5).label.toStdString(); // each year in the locale's year form
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatFilterHolders holders(bookWith(1));
        StatFilterColumnState column(nullptr, &holders, false);
        StatFilterTimePanelState panel(column, c.initial);
        EXPECT_TRUE(panel.period() == c.initial);
        EXPECT_EQ(rangeText(panel.custom.get()), c.custom);
        int marked = -1;
        for (int i = 0; i < presets.size(); ++i) {
            if (presets.at(i).matches(panel.period())) {
                // At most one preset may match a period. Without this check a second match would
                // just overwrite the first index.
                EXPECT_EQ(marked, -1) << "two presets marked";
                marked = i;
            }
        }
        EXPECT_EQ(marked, c.presetMarked);
    }
}

// The currency choice belongs to one period: every way the period changes clears it (also a
// period set equal through `setDate`), books and members keep it, and each user action reloads
// exactly once.
TEST(StatFilterHolders, APeriodChangeClearsTheCurrencyAndEachActionReloadsOnce)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    StatFilterHolders holders(bookWith(1));
    StatPeriodBarState bar(holders);
    // The cases share one set of holders and run in order, so each starts from the period the one
    // before it left. Setting the date holder directly clears the currency but does not reload.
    // That is why its count is 0, and why code that sets the date this way has to refresh by
    // itself.
    const struct
    {
        const char *name;
        std::function<void()> action;
        bool clears;
        int reloads;
    } cases[] = {
        { "the period bar", [&] { bar.change(2024, 2); }, true, 1 },
        { "the title switch (a whole year)",
            [&] { holders.choosePeriod(DateFilter::create(2024, -1)); }, true, 1 },
        { "the same period again", [&] { holders.choosePeriod(holders.date.get()); }, true, 1 },
        { "the date holder itself", [&] { holders.date.set(DateFilter::create(2020, 1)); }, true,
            0 },
        { "the phone page with a period",
            [&] { holders.applyFilters(DateFilter::create(2021, 1), &holders.books, nullptr); },
            true, 1 },
        { "the phone page with books only",
            [&] {
                // With no period passed, applyFilters leaves the date alone, so the currency
                // survives even though the books change.
                BookFilter two;
                two.addBook(bookWith(1));
                two.addBook(bookWith(2));
                holders.applyFilters(std::nullopt, &two, nullptr);
            },
            false, 1 },
        { "another currency", [&] { holders.chooseCurrency(QStringLiteral("EUR")); }, false, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a currency to lose. The counter is read after this line, so only the
        // action itself is measured.
        holders.currency.set(CurrencyFilter(QStringLiteral("USD")));
        const qint64 before = holders.refresh.get();
        // Moves past the period bar's 300 ms tap window, so that a bar tap counts wherever it
        // stands in the table.
        clock.advance(1000);
        c.action();
        EXPECT_EQ(!holders.currency.get(), c.clears);
        EXPECT_EQ(holders.refresh.get(), before + c.reloads);
    }
}

// The phone page: leaving without Confirm changes nothing on the page; Confirm, changed or not,
// hands the column's three choices over with one reload.
TEST(StatFilterHolders, ThePhonePageAppliesOnlyOnConfirm)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    StatFilterHolders holders(bookWith(1));
    // Opens a phone column and makes its choices: last year and two members. They live in the
    // column, so they are lost with it unless applyFilters is called first.
    const auto openColumn = [&holders] {
        auto column = std::make_unique<StatFilterColumnState>(nullptr, &holders, false);
        column->choosePeriod(DateFilter::newYearFilter(2023));
        column->tapMember(BookMember(1, QStringLiteral("u2")));
        column->tapMember(BookMember(1, QStringLiteral("u3")));
        return column;
    };
    // The returned pointer is not kept, so the column is destroyed at the end of this statement.
    openColumn(); // Back: the column goes with its choices
    EXPECT_TRUE(holders.date.get().isThisMonth());
    EXPECT_TRUE(holders.members.members().isEmpty());
    EXPECT_EQ(holders.refresh.get(), 0);

    std::unique_ptr<StatFilterColumnState> column = openColumn();
    holders.applyFilters(column->panelDate.get(), &column->selectBooks, &column->selectMembers);
    EXPECT_TRUE(holders.date.get().isLastYear());
    EXPECT_EQ(holders.members.asSet().size(), 2);
    EXPECT_EQ(holders.refresh.get(), 1);

    // A new column starts from what the page now holds: last year, book 1 and two members.
    // Confirming it untouched therefore writes the same values back, and still reloads.
    StatFilterColumnState unchanged(nullptr, &holders, false);
    holders.applyFilters(
        unchanged.panelDate.get(), &unchanged.selectBooks, &unchanged.selectMembers);
    EXPECT_TRUE(holders.date.get().isLastYear());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 1 });
    EXPECT_EQ(holders.members.asSet().size(), 2);
    EXPECT_EQ(holders.refresh.get(), 2);
}

TEST(StatFilterHolders, FilterButtonTint)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    DateFilter spring;
    spring.setTimeRangeFilter(day(2024, 3, 5), day(2024, 4, 20));
    DateFilter openEnded;
    openEnded.setTimeRangeFilter(day(2024, 3, 5), std::nullopt);
    // One month, one year and all time do not count as filtering, nor does a range with an open
    // end. A full range, the two-year span, any chosen member, or books other than exactly the
    // current one do.
    const struct
    {
        const char *name;
        DateFilter period;
        QList<qint64> books;
        bool member;
        bool tinted;
    } cases[] = {
        { "this month, the current book", DateFilter::newMonthFilter(), { 1 }, false, false },
        { "a year", DateFilter::newYearFilter(2023), { 1 }, false, false },
        { "all time", DateFilter(), { 1 }, false, false },
        { "a range with one end", openEnded, { 1 }, false, false },
        { "a range", spring, { 1 }, false, true },
        { "the two years", DateFilter().convertThis2Year(), { 1 }, false, true },
        { "a member", DateFilter::newMonthFilter(), { 1 }, true, true },
        { "two books", DateFilter::newMonthFilter(), { 1, 2 }, false, true },
        { "another book alone", DateFilter::newMonthFilter(), { 2 }, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without a book, so the selection is exactly the case's list. The current book
        // enters only as the 1 given to filterInForce.
        StatFilterHolders holders(std::nullopt);
        holders.date.set(c.period);
        for (qint64 id : c.books)
            holders.books.addBook(bookWith(id));
        if (c.member)
            holders.members.addMember(BookMember(1, QStringLiteral("u2")));
        EXPECT_EQ(holders.filterInForce(1), c.tinted);
    }
}

TEST(StatFilterHolders, CurrencyButtonShowsForTwoCodesOrMore)
{
    using Codes = std::optional<QSet<QString>>;
    // A choice needs at least two codes, so unknown codes and a single one both give an empty
    // list. The codes come from an unordered set, so the result is sorted to keep the menu order
    // stable.
    EXPECT_TRUE(StatFilterHolders::currencyChoices(std::nullopt).isEmpty());
    EXPECT_TRUE(StatFilterHolders::currencyChoices(Codes(QSet<QString> { "CNY" })).isEmpty());
    EXPECT_EQ(StatFilterHolders::currencyChoices(Codes(QSet<QString> { "USD", "CNY" })),
        (QStringList { "CNY", "USD" }));
}
