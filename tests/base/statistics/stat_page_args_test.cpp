/*
 * Sends page arguments through toArgs and back through fromArgs, then feeds damaged maps to the
 * same readers. The first half builds typed values and compares single fields after the trip,
 * including fields that were never set. The second half expects an empty optional for each bad
 * map. Error recording starts only after the accepted cases, so the reports counted at the end
 * belong to the refusals.
 */
#include "base/statistics/bill_stat_args.h"
#include "base/statistics/single_stat_figures.h"
#include "base/statistics/single_stat_subject.h"

#include "support/recording_handled_errors.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

Category food()
{
    Category category;
    category.id = 1;
    category.type = 0;
    category.name = QStringLiteral("Food");
    return category;
}

} // namespace

// The statistics page, the single-statistics page and the flagged-bills sheet read back what
// their callers write, and refuse, with one report each, a value of the wrong type, a subject of
// no known kind or without an id, a record that does not parse and an unknown key.
TEST(StatPageArgsTest, ArgumentsRoundTripAndRefuseWhatThePageDoesNotUnderstand)
{
    EXPECT_EQ(BillStatArgs::fromArgs(BillStatArgs { .year = 2024, .month = 3 }.toArgs())->month, 3);
    // Unset fields leave no key behind, so default arguments write an empty map. The next line
    // reads an empty map and expects it to be accepted with the year unset, not refused.
    EXPECT_EQ(BillStatArgs {}.toArgs(), PageArgs {});
    EXPECT_FALSE(BillStatArgs::fromArgs({})->year);

    const SingleStatArgs owner { .filterKey = QStringLiteral("member"),
        .title = QStringLiteral("Ann"),
        .bookId = 7,
        .userId = QStringLiteral("u2"),
        .userName = QStringLiteral("Ann") };
    // One type writes the map and another reads it: SingleStatSubject has to find its kind and its
    // member in what SingleStatArgs wrote.
    const std::optional<SingleStatSubject> member
        = SingleStatSubject::fromArgs(owner.toArgs(), nullptr, QString());
    ASSERT_TRUE(member && member->member);
    EXPECT_EQ(member->kind, SingleStatSubject::Kind::Member);
    EXPECT_EQ(member->member->bookId, 7);
    EXPECT_EQ(member->member->name, QStringLiteral("Ann"));

    single_stat::FlagSheet sheet;
    sheet.totalNotBudget = 7;
    sheet.totalNotCount = 2.5;
    sheet.initialTab = 1;
    // Only the start is given. The open end has to come back open, not as some default time.
    sheet.period.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(1'700'000'000), std::nullopt);
    sheet.bookId = 7;
    sheet.ownerId = QStringLiteral("u1");
    sheet.title = QStringLiteral("Food");
    sheet.category = food();
    const std::optional<single_stat::FlagSheet> back
        = single_stat::FlagSheet::fromArgs(sheet.toArgs());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->totalNotCount, 2.5);
    EXPECT_EQ(back->initialTab, 1);
    EXPECT_EQ(back->period.start(), sheet.period.start());
    EXPECT_FALSE(back->period.end());
    ASSERT_TRUE(back->category);
    EXPECT_EQ(back->category->name, QStringLiteral("Food"));
    EXPECT_FALSE(back->member);

    // Both damaged maps start from the sheet accepted above and get one bad entry each, so a
    // refusal can only come from that entry.
    PageArgs brokenMember = sheet.toArgs();
    brokenMember.insert(QStringLiteral("member"), QStringLiteral("{not json"));
    PageArgs textTotal = sheet.toArgs();
    // A list around 7 where the sheet wrote a plain number; the usable number inside must not get
    // it accepted.
    textTotal.insert(QStringLiteral("totalNotBudget"), QVariantList { 7 });

    // Has to exist before the table below, because the fromArgs calls run while the array is being
    // initialised.
    RecordingHandledErrors errors;
    const struct
    {
        const char *name;
        bool accepted;
    } refused[] = {
        { "statistics year a word", BillStatArgs::fromArgs({ { "year", "this" } }).has_value() },
        { "statistics unknown key",
            BillStatArgs::fromArgs({ { "year", 2024 }, { "book", 1 } }).has_value() },
        { "single subject of no kind",
            SingleStatArgs::fromArgs({ { "filterKey", "books" } }).has_value() },
        { "single subject named by nothing",
            SingleStatArgs::fromArgs({ { "title", "Food" } }).has_value() },
        { "single tag without an id",
            SingleStatArgs::fromArgs({ { "filterKey", "tags" } }).has_value() },
        { "single book a word",
            SingleStatArgs::fromArgs(
                { { "filterKey", "member" }, { "userId", "u2" }, { "bookId", "seven" } })
                .has_value() },
        { "single unknown key",
            SingleStatArgs::fromArgs({ { "cateId", 1 }, { "tagId", "t1" } }).has_value() },
        { "flag member not JSON", single_stat::FlagSheet::fromArgs(brokenMember).has_value() },
        { "flag total a list", single_stat::FlagSheet::fromArgs(textTotal).has_value() },
    };
    for (const auto &c : refused)
        EXPECT_FALSE(c.accepted) << c.name;
    // Nine rows need nine reports. The expected number follows the table, so a new row needs no
    // change here.
    EXPECT_EQ(errors.reports().size(), static_cast<qsizetype>(std::size(refused)))
        << "one report each";
}
