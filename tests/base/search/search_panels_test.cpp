/*
 * Exercises the state behind a date filter panel and a panel of further search filters, with no
 * widgets: the tests call the state's methods and read back titles, flags and filters. The date
 * cases depend on a fake clock fixed in January 2025, since chips such as last month are judged
 * against the current date. Within a scenario, calls build on one state object, so their order
 * matters. Both halves end at confirm(), which puts reversed bounds in order and also stores the
 * result in the state.
 */
#include "base/search/date_filter_panel_state.h"
#include "base/search/more_filter_state.h"
#include "base/utils/date_time_extension.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <gtest/gtest.h>

namespace {

using Chip = DateFilterPanelState::Chip;

// The chips shown selected, in the panel's order.
QList<Chip> selectedChips(const DateFilterPanelState &state)
{
    QList<Chip> out;
    // Gathers every match instead of stopping at the first, so a comparison also fails when two
    // chips light up together, and an empty list can stand for no chip at all.
    for (Chip chip : DateFilterPanelState::chips()) {
        if (state.isSelected(chip))
            out << chip;
    }
    return out;
}

class DateFilterPanelStateTest : public ::testing::Test
{
protected:
    FakeApi api; // English texts
    // localSeconds gives seconds, hence the factor 1000 for milliseconds. With January as the
    // current month, last month lies in the previous year: 2024-12 must light LastMonth, while
    // 2024-11 falls through to MonthPicker.
    FakeClock clock { localSeconds(2025, 1, 20, 9) * 1000 };
};

} // namespace

TEST_F(DateFilterPanelStateTest, ChipsInJanuary)
{
    struct Case
    {
        const char *name;
        DateFilter filter;
        QList<Chip> selected;
        // A picker's title names a value only when its own chip is selected: 2023 gives "2023",
        // but 2024 lights LastYear and leaves the placeholder "X Year".
        QString yearTitle;
        QString monthTitle;
    } cases[] = {
        { "all", DateFilter(), { Chip::All }, "X Year", "X-Year Y-Month" },
        { "last month is December", DateFilter::create(2024, 12), { Chip::LastMonth }, "X Year",
            "X-Year Y-Month" },
        { "this month", DateFilter::create(2025, 1), { Chip::ThisMonth }, "X Year",
            "X-Year Y-Month" },
        { "an older month", DateFilter::create(2024, 11), { Chip::MonthPicker }, "X Year",
            DateTimeExtension::formattedMonth(QDate(2024, 11, 1)) },
        { "this year", DateFilter::create(2025), { Chip::ThisYear }, "X Year", "X-Year Y-Month" },
        { "last year", DateFilter::create(2024), { Chip::LastYear }, "X Year", "X-Year Y-Month" },
        { "two years ago", DateFilter::create(2023), { Chip::YearPicker }, "2023",
            "X-Year Y-Month" },
        { "two years", DateFilter().convertThis2Year(), { Chip::TwoYears }, "X Year",
            "X-Year Y-Month" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case keeps one filter from affecting the next.
        DateFilterPanelState state(c.filter);
        EXPECT_EQ(selectedChips(state), c.selected);
        EXPECT_EQ(state.title(Chip::YearPicker), c.yearTitle);
        EXPECT_EQ(state.title(Chip::MonthPicker), c.monthTitle);
        EXPECT_FALSE(state.isCustom());
        EXPECT_FALSE(state.showsConfirm());
    }

    DateFilterPanelState state;
    EXPECT_EQ(state.choose(Chip::LastMonth), DateFilter::create(2024, 12));
    EXPECT_EQ(state.title(Chip::TwoYears), QStringLiteral("2024 ~ 2025"));
    // The pickers open on the working year or month, else on now's.
    EXPECT_EQ(state.yearPickerStart(), DateFilter::create(2025));
    // The working filter is still December 2024. A month does not count as a working year, which
    // is why the year picker above opened on 2025 and not 2024.
    EXPECT_EQ(state.monthPickerStart(), DateFilter::create(2024, 12));
    EXPECT_EQ(state.choosePicked(DateFilter::create(2021)), DateFilter::create(2021));
    EXPECT_EQ(state.yearPickerStart(), DateFilter::create(2021));
}

TEST_F(DateFilterPanelStateTest, CustomDates)
{
    const QDate march1(2024, 3, 1);
    const QDate march9(2024, 3, 9);

    // From the two-year range a start gives a range without end; Confirm waits for the end.
    DateFilterPanelState fromTwoYears;
    fromTwoYears.choose(Chip::TwoYears);
    // The two-year range does not count as picked days, so both titles keep their placeholders.
    EXPECT_EQ(fromTwoYears.startTitle(), QStringLiteral("Start date"));
    EXPECT_EQ(fromTwoYears.endTitle(), QStringLiteral("End date"));
    fromTwoYears.pickStart(march1);
    EXPECT_TRUE(fromTwoYears.startSelected());
    EXPECT_FALSE(fromTwoYears.endSelected());
    EXPECT_EQ(fromTwoYears.endTitle(), QStringLiteral("End date"));
    EXPECT_FALSE(fromTwoYears.showsConfirm());
    // A range with only a start matches no chip, not even All.
    EXPECT_EQ(selectedChips(fromTwoYears), QList<Chip> {});
    fromTwoYears.pickEnd(march9);
    EXPECT_TRUE(fromTwoYears.showsConfirm());

    // From a month an end gives a range with no start; a start completes it.
    DateFilterPanelState fromMonth(DateFilter::create(2024, 5));
    fromMonth.pickEnd(march9);
    // The start of May 2024 is dropped, not kept; it would fall after the picked 9 March.
    EXPECT_FALSE(fromMonth.working().start().has_value());
    EXPECT_TRUE(fromMonth.endSelected());
    EXPECT_FALSE(fromMonth.showsConfirm());
    EXPECT_EQ(fromMonth.startPickerDay(), QDate(2025, 1, 20)); // today
    EXPECT_EQ(fromMonth.endPickerDay(), march9);
    fromMonth.pickStart(march1);
    EXPECT_TRUE(fromMonth.showsConfirm());
    const DateFilter reported = fromMonth.confirm();
    EXPECT_EQ(reported.getStartDayInSec(), localSeconds(2024, 3, 1));
    // The end day is inclusive, so it is reported as its last second, not as midnight.
    EXPECT_EQ(reported.getEndDayInSec(), localSeconds(2024, 3, 9, 23, 59, 59));

    // Reversed days are put in order before they are reported.
    DateFilterPanelState reversed;
    reversed.pickStart(march9);
    reversed.pickEnd(march1);
    const DateFilter ordered = reversed.confirm();
    // Ordering works on whole days: the earlier day still gets midnight and the later one
    // 23:59:59.
    EXPECT_EQ(ordered.getStartDayInSec(), localSeconds(2024, 3, 1));
    EXPECT_EQ(ordered.getEndDayInSec(), localSeconds(2024, 3, 9, 23, 59, 59));
    EXPECT_EQ(reversed.working(), ordered);
}

TEST(MoreFilterState, AmountsTypesResetAndConfirm)
{
    FakeApi api;
    MoreFilterState state;
    struct Case
    {
        const char *min;
        const char *max;
        // -1 stands for no bound, which keeps an empty field distinct from an amount of 0.
        double wantMin;
        double wantMax;
        bool clearShown;
    } cases[] = {
        { "", "", -1, -1, false }, { " 50 ", "", 50, -1, true }, { "", "200", -1, 200, true },
        { "0", "", 0, -1, true }, // a minimum of 0 shows the clear button
        { "", "0", -1, 0, false }, // a maximum of 0 alone does not
        { "1,234.5", "abc", 1234.5, 0, true }, // grouping dropped; no number counts as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + "|" + c.max);
        // The state is shared by all cases, so both fields are set each time. Empty text must
        // therefore bring back -1: the third case clears the 50 left by the second.
        state.setMinText(QString::fromUtf8(c.min));
        state.setMaxText(QString::fromUtf8(c.max));
        EXPECT_DOUBLE_EQ(state.choice.money.min, c.wantMin);
        EXPECT_DOUBLE_EQ(state.choice.money.max, c.wantMax);
        EXPECT_EQ(state.showsClearMoney(), c.clearShown);
    }

    // One type at a time.
    state.chooseType(0);
    state.chooseType(1);
    EXPECT_EQ(state.choice.types.types(), QList<int> { 1 });
    state.chooseType(SearchFilters::kDebtMarker);
    // Choosing the selected type again keeps it selected; it does not toggle off.
    state.chooseType(SearchFilters::kDebtMarker);
    EXPECT_EQ(state.choice.types.types(), QList<int> { SearchFilters::kDebtMarker });

    // Accounts text.
    Asset cash(QStringLiteral("u1"));
    cash.assetId = 1;
    cash.name = QStringLiteral("Cash");
    // The copies share the name "Cash" and differ only in assetId, so the count of 3 below is not
    // reduced by equal names.
    Asset card = cash;
    card.assetId = 2;
    Asset bank = cash;
    bank.assetId = 3;
    EXPECT_EQ(state.assetsName(), QString());
    state.setAssets({ cash });
    EXPECT_EQ(state.assetsName(), QStringLiteral("Cash"));
    state.setAssets({ cash, card, bank });
    EXPECT_EQ(state.assetsName(), QStringLiteral("Assets (3)"));
    Tag trip;
    trip.id = QStringLiteral("t1");
    state.setTags({ trip });

    // Reset keeps the accounts and tags, clears the rest.
    state.setMinText(QStringLiteral("5"));
    state.chooseSource(1);
    state.chooseImage(0);
    // Both flags are set to the opposite of what reset() must restore, so that the checks below
    // can fail.
    state.choice.withoutAssets = true;
    state.choice.includeSubCategories = false;
    state.reset();
    EXPECT_TRUE(state.minText.isEmpty());
    EXPECT_DOUBLE_EQ(state.choice.money.min, -1);
    EXPECT_TRUE(state.choice.types.isAll());
    EXPECT_EQ(state.choice.source.source, -1);
    EXPECT_EQ(state.choice.image.value, -1);
    EXPECT_FALSE(state.choice.withoutAssets);
    EXPECT_TRUE(state.choice.includeSubCategories);
    EXPECT_EQ(state.assetsName(), QStringLiteral("Assets (3)"));
    // An ASSERT stops the test here, because the next line dereferences tags.
    ASSERT_TRUE(state.choice.tags);
    EXPECT_EQ(state.choice.tags->tags().size(), 1);

    // An inverted range is put in order at Confirm, fields and all, as the period is; a sound
    // one goes through.
    state.setMinText(QStringLiteral("100"));
    state.setMaxText(QStringLiteral("50.5"));
    MoreFilterChoice inverted = state.confirm();
    EXPECT_DOUBLE_EQ(inverted.money.min, 50.5);
    EXPECT_DOUBLE_EQ(inverted.money.max, 100);
    // The texts swap along with the amounts; otherwise the fields would still show 100 to 50.5
    // while the filter held 50.5 to 100.
    EXPECT_EQ(state.minText, QStringLiteral("50.5"));
    EXPECT_EQ(state.maxText, QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(state.choice.money.min, 50.5);
    state.setMinText(QStringLiteral("50"));
    state.setMaxText(QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(state.confirm().money.max, 100);
}
