/*
 * Checks the record filters from two sides: the key and value each one adds to the JSON text built
 * by TextFilter::buildFilterParams, and the rules by which a filter changes its own selection. The
 * small builders below make books and tags with just the fields the filters read. Selection tests
 * attach a QSignalSpy to the changed signal and compare its running count after groups of calls,
 * so a call inserted in the middle shifts the counts that follow. The other tests compare getKey,
 * getValue and the id lists directly.
 */
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/category_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/keyword_filter.h"
#include "base/records/filter/money_filter.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/filter/source_filter.h"
#include "base/records/filter/tag_group_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/records/filter/types_filter.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The list holds plain pointers, so the filters must outlive the call; the tests pass addresses of
// locals. The std::string result compares directly with a literal.
std::string flts(const std::vector<const TextFilter *> &filters)
{
    return TextFilter::buildFilterParams(filters).toStdString();
}

// Gives three kinds of book: without a configuration (withConfig false), with a configuration
// whose range stays a null QString (range null), and with a named range such as "m5". The
// shared-configuration checks depend on the first two being different.
Book book(qint64 id, const char *range = nullptr, bool withConfig = true)
{
    Book b(id, QStringLiteral("u1"));
    if (withConfig) {
        BookConfig config;
        if (range)
            config.range = QString::fromLatin1(range);
        b.config = config;
    }
    return b;
}

Tag tag(const char *id)
{
    Tag t;
    t.id = QString::fromLatin1(id);
    return t;
}

} // namespace

TEST(Filters, FltsParameterOfEveryTextFilter)
{
    // A null entry is skipped, and the result is still an object.
    EXPECT_EQ(flts({ nullptr }), "{}");
    const DateFilter december = DateFilter::create(2024, 12);
    // The month is written without padding: December is "2024,12" and March below is "2024,3".
    EXPECT_EQ(flts({ &december }), R"({"month":"2024,12"})");
    const DateFilter march = DateFilter::create(2024, 3);
    const DateFilter year2023 = DateFilter::create(2023);
    const DateFilter all;
    EXPECT_EQ(flts({ &march, &year2023 }), R"({"month":"2024,3","year":"2023"})");
    // A later filter with a key already present replaces its value in place.
    DateFilter day;
    // 1709222400 is 29 February 16:00 UTC, which is midnight on 1 March at UTC+8. The extra 3600
    // seconds make it 01:00, and the filter widens that to the whole day: 1709222400 to 1709222400
    // + 86399 = 1709308799.
    day.setSingleDayFilter(1709222400 + 3600); // 2024-03-01 in Shanghai
    EXPECT_EQ(flts({ &all, &march, &day }), R"({"date":"1709222400,1709308799","month":"2024,3"})");

    BookFilter books(book(3));
    books.addBook(book(8));
    BookMemberFilter members(BookMember(3, QStringLiteral("u1")));
    members.addMember(BookMember(3, QStringLiteral("u2")));
    Asset a;
    a.assetId = 12;
    Asset b;
    b.assetId = 4;
    // The single asset leads and its repeat in the list is dropped, so 12 with { 4, 12 } gives
    // "12,4".
    const AssetsFilter assets(a, { b, a });
    TypesFilter types;
    types.add(0);
    types.add(1);
    // The whole number 10 is still written with a decimal, as "10.0".
    const MoneyFilter money(10, 200.5);
    // Non-ASCII characters must stay as they are in the JSON text, while the quotes must be
    // escaped.
    const KeywordFilter keyword(QStringLiteral("咖啡 \"x\""));
    const CurrencyFilter currency(QStringLiteral("USD"));
    const SortFilter sort;
    // Keys come out in the order of the list, not sorted.
    EXPECT_EQ(flts({ &books, &members, &assets, &types, &money, &keyword, &currency, &sort }),
        R"({"books":"3,8","members":"u1,u2","assets":"12,4","types":"0,1",)"
        R"("moneyrange":"10.0,200.5","keyword":"咖啡 \"x\"","currency":"USD","sort":"0,0"})");

    // A money filter without bounds writes -1.0 for both ends.
    EXPECT_EQ(MoneyFilter().getValue(), QStringLiteral("-1.0,-1.0"));
    EXPECT_EQ(KeywordFilter().getValue(), QStringLiteral(""));
    EXPECT_EQ(BookMemberFilter().getValue(), QStringLiteral(""));
    EXPECT_EQ(SourceFilter().getKey(), QStringLiteral("source"));
    // Source and image filters return their value as a number, not as text.
    EXPECT_EQ(SourceFilter(121).getValue(), 121);
    EXPECT_EQ(ImageFilter().getValue(), -1);
    EXPECT_EQ(ImageFilter().getKey(), QStringLiteral("images"));

    TagsFilter tags;
    // Ids are joined in order of first appearance, so the second "a" disappears.
    tags.addAll({ tag("a"), tag("b"), tag("a") });
    EXPECT_EQ(tags.getKey(), QStringLiteral("tags"));
    EXPECT_EQ(tags.getValue(), QStringLiteral("a,b"));
    TagGroup group;
    group.id = QStringLiteral("g1");
    EXPECT_EQ(TagGroupFilter(group).getKey(), QStringLiteral("tag_group"));
    Category cat(QStringLiteral("Food"), 0);
    cat.id = 5;
    EXPECT_EQ(CategoryFilter::newSingle(cat).getKey(), QStringLiteral("cates"));
    EXPECT_EQ(CategoryFilter::newSingle(cat).getValue(), QStringLiteral("5"));
}

TEST(Filters, BookFilterChoiceNotificationsAndSharedConfiguration)
{
    BookFilter filter;
    // Calls that change nothing must not notify, so the counts below rise only with real changes.
    QSignalSpy spy(&filter, &StateHolderBase::changed);
    EXPECT_EQ(filter.firstId(), BookFilter::kNoBook);
    EXPECT_FALSE(filter.getBookConfig());
    EXPECT_FALSE(filter.addBook(std::nullopt));
    EXPECT_TRUE(filter.addBook(book(1)));
    // The repeated id is refused without a signal, as was the missing book before it: four calls,
    // two signals.
    EXPECT_FALSE(filter.addBook(book(1)));
    EXPECT_TRUE(filter.addBook(book(2)));
    EXPECT_EQ(spy.count(), 2);
    // Selecting a book already chosen changes nothing, even among others.
    EXPECT_FALSE(filter.singleSelect(book(2)));
    EXPECT_EQ(filter.ids(), (QList<qint64> { 1, 2 }));
    EXPECT_EQ(spy.count(), 2);
    // A book not yet chosen replaces the whole selection, here { 1, 2 }, with one signal, the
    // third.
    EXPECT_TRUE(filter.singleSelect(book(5)));
    EXPECT_EQ(filter.ids(), (QList<qint64> { 5 }));
    // Toggling 6 adds it to give { 5, 6 }, and toggling 5 removes it to leave { 6 }. Each toggle
    // notifies, which brings the count to five.
    filter.toggle(book(6));
    filter.toggle(book(5));
    EXPECT_EQ(filter.firstId(), 6);
    EXPECT_EQ(spy.count(), 5);
    BookFilter other;
    other.copy(filter, false);
    EXPECT_EQ(other.ids(), (QList<qint64> { 6 }));
    // Being copied from is no change, so the source stays silent.
    EXPECT_EQ(spy.count(), 5);

    // Shared configuration: all ranges equal (a book without configuration has none).
    filter.addAll({ book(1), book(2) });
    ASSERT_TRUE(filter.getBookConfig());
    EXPECT_TRUE(filter.getBookConfig()->range.isNull());
    // Ids 1 and 2 are already chosen without a range, so "m5" shows that the newly given records
    // take over from the old ones.
    filter.addAll({ book(1, "m5"), book(2, "m5") });
    EXPECT_EQ(filter.getBookConfig()->range, QStringLiteral("m5"));
    filter.addAll({ book(1, "m5"), book(2, "all") });
    EXPECT_FALSE(filter.getBookConfig());
    // Order matters when one book lacks a configuration. Here the first book has one with a null
    // range, which matches the missing range of the second, and it is returned. In the reverse
    // order, at the end of this test, there is none to return.
    filter.addAll({ book(1), book(2, nullptr, false) });
    EXPECT_TRUE(filter.getBookConfig());
    filter.addAll({ book(1, nullptr, false) });
    EXPECT_FALSE(filter.getBookConfig());
    filter.addAll({ book(1, nullptr, false), book(2) });
    EXPECT_FALSE(filter.getBookConfig());
}

TEST(Filters, MemberFilterNotifiesOnEveryAdd)
{
    BookMemberFilter filter;
    QSignalSpy spy(&filter, &StateHolderBase::changed);
    filter.addMember(std::nullopt);
    EXPECT_EQ(spy.count(), 0);
    filter.addMember(BookMember(1, QStringLiteral("u1")));
    filter.addMember(BookMember(1, QStringLiteral("u1")));
    // Unlike BookFilter::addBook, adding a member who is already present notifies again, although
    // the set below still holds "u1" once.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(filter.asSet(), QStringList { "u1" });
    filter.toggle(BookMember(1, QStringLiteral("u2")));
    EXPECT_TRUE(filter.contains2(BookMember(1, QStringLiteral("u2"))));
    filter.toggle(BookMember(1, QStringLiteral("u1")));
    EXPECT_EQ(filter.getValue(), QStringLiteral("u2"));
    BookMemberFilter copy;
    // A null source is accepted, and the copy can still be filled afterwards.
    copy.copy(nullptr);
    copy.copy(&filter);
    EXPECT_EQ(copy.asSet(), QStringList { "u2" });
}

TEST(Filters, TypesTagsCategoriesAndAccounts)
{
    TypesFilter single(true);
    EXPECT_TRUE(single.isAll());
    single.add(0);
    single.add(1);
    // In single mode each add replaces the one before, and the key is "type" where the multiple
    // filter writes "types".
    EXPECT_EQ(single.types(), QList<int> { 1 });
    EXPECT_EQ(single.getKey(), QStringLiteral("type"));
    TypesFilter multiple;
    multiple.add(0);
    multiple.add(1);
    EXPECT_EQ(multiple.types(), (QList<int> { 0, 1 }));
    EXPECT_FALSE(multiple.isAll());
    // -1 stands for all types, so it pushes out the 0 and 1 already chosen.
    multiple.add(-1);
    EXPECT_EQ(multiple.types(), QList<int> { -1 });
    // Copying takes over the chosen types but not the mode: the target stays single although its
    // source is multiple.
    single.copy(&multiple);
    EXPECT_TRUE(single.isAll());
    EXPECT_TRUE(single.isSingle());
    // A null source empties the selection here.
    single.copy(nullptr);
    EXPECT_TRUE(single.types().isEmpty());

    TagsFilter one = TagsFilter::newSingle(tag("a"));
    one.add(tag("b"));
    EXPECT_EQ(one.getTagIds(), QStringList { "b" });
    // A single filter keeps only the first tag of a list, and an empty list clears it.
    one.addAll({ tag("c"), tag("d") });
    EXPECT_EQ(one.getTagIds(), QStringList { "c" });
    one.addAll({});
    EXPECT_FALSE(one.getSingle());
    TagsFilter many;
    many.add(tag("a"));
    many.add(tag("a"));
    many.add(tag("b"));
    EXPECT_EQ(many.getTagIds(), (QStringList { "a", "b" }));

    CategoryFilter cats;
    Category food(QStringLiteral("Food"), 0);
    food.id = 1;
    Category rent(QStringLiteral("Rent"), 0);
    rent.id = 2;
    cats.add(food);
    cats.add(rent);
    // The category added last is the one returned.
    EXPECT_EQ(cats.getSingle()->id, 2);

    Asset a;
    a.assetId = 3;
    EXPECT_TRUE(AssetsFilter().isAll());
    EXPECT_FALSE(AssetsFilter().getSingle());
    EXPECT_EQ(AssetsFilter(a).getSingle()->assetId, 3);
    EXPECT_EQ(AssetsFilter(std::nullopt, { a }).ids(), QList<qint64> { 3 });
}

TEST(Filters, SortMoneyAndTitles)
{
    EXPECT_EQ(SortFilter::parse(QStringLiteral("2,1")).column, 2);
    EXPECT_TRUE(SortFilter::parse(QStringLiteral("2,1")).ascending);
    EXPECT_FALSE(SortFilter::parse(QStringLiteral("2,0")).ascending);
    // Only 1 means ascending; another number such as 5 reads as descending.
    EXPECT_FALSE(SortFilter::parse(QStringLiteral("2,5")).ascending);
    // A damaged stored value falls back instead of failing.
    EXPECT_EQ(SortFilter::parse(QStringLiteral("x")).column, 0);
    // A missing direction reads as descending.
    EXPECT_FALSE(SortFilter::parse(QStringLiteral("3")).ascending);
    EXPECT_EQ(SortFilter::parse(SortFilter(4, true).getValue()).getValue(), QStringLiteral("4,1"));

    MoneyFilter money(0.1, 3);
    // 0.1 must be written in its short form, without binary rounding digits.
    EXPECT_EQ(money.getValue(), QStringLiteral("0.1,3.0"));
    money.clear();
    EXPECT_EQ(money.getValue(), QStringLiteral("-1.0,-1.0"));
}
