/*
 * Checks which bills the list queries return and in which order, by storing a few bills around the
 * edges of March and comparing ids. The bills come from the helpers of the shared fixture and are
 * read back through BillDao. Periods, books, members, currencies and categories are each varied,
 * with near misses stored next to the matches: another month, another user, a deleted bill.
 * Expected ids stand in the order of the result, so each comparison checks the sorting as well.
 */
#include "base/database/category_dao.h"
#include "base/records/filter/currency_filter.h"

#include "bill_list_fixture.h"

using namespace billtest;

TEST_F(BillListTest, ListsOfAPeriodByBookAndMember)
{
    const qint64 t = kMarchStart + 86400;
    // Bills 1 and 2 lie exactly on the bounds of the month and 3 and 4 one second outside. Bills
    // 12 to 14 share one time, so newest first gives 14 (batch 7), then 13 and 12 (batch 3, higher
    // id first).
    store({
        in(bill(1, kMarchStart), -1),
        in(bill(2, kMarchEnd), -1),
        in(bill(3, kMarchEnd + 1), -1), // April
        in(bill(4, kMarchStart - 1), -1), // February
        in(bill(5, t), -1, "u2"), // another user's default book
        with(in(bill(6, t), -1), [](Bill &b) { b.status = Bill::kStatusDeleted; }),
        in(bill(10, t + 10), 9),
        in(bill(11, t + 20), 9, "u2"),
        // Equal times: the batch, then the id decide.
        with(in(bill(12, t + 5), 9), [](Bill &b) { b.packId = 3; }),
        with(in(bill(13, t + 5), 9), [](Bill &b) { b.packId = 3; }),
        with(in(bill(14, t + 5), 9), [](Bill &b) { b.packId = 7; }),
    });
    BillDao dao(dbp());
    struct Case
    {
        const char *name;
        std::initializer_list<qint64> books;
        QString member;
        bool desc;
        QList<qint64> expected;
    } cases[] = {
        { "default book: the user's only, bounds inclusive", { -1 }, QString(), true, { 2, 1 } },
        { "shared book: every member, ties by batch then id", { 9 }, QString(), true,
            { 11, 10, 14, 13, 12 } },
        { "one member", { 9 }, QStringLiteral("u2"), true, { 11 } },
        { "two books merged by time", { 9, -1 }, QString(), true, { 2, 11, 10, 14, 13, 12, 1 } },
        { "oldest first", { -1, 9 }, QString(), false, { 1, 12, 13, 14, 10, 11, 2 } },
        { "no books", {}, QString(), true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillListOptions options;
        options.memberId = c.member;
        options.sortByTimeDesc = c.desc;
        EXPECT_EQ(
            ids(dao.listByTime(kUser, booksOf(c.books), kMarch, nullptr, options)), c.expected);
    }
    EXPECT_EQ(ids(dao.listByMember(kUser, QStringLiteral("u1"), kMarch, booksOf({ 9 }))),
        (QList<qint64> { 10, 14, 13, 12 }));
    EXPECT_EQ(ids(dao.listByDay(kUser, DateFilter().setSingleDayFilter(t), booksOf({ 9 }))),
        (QList<qint64> { 11, 10, 14, 13, 12 }));

    // A book whose months start on the 25th: the period follows its configuration.
    BookConfig config;
    config.setRangeValue(QStringLiteral("m25"));
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(kMarch, &config);
    // Makes sure the configuration really moves the period; otherwise the checks below would say
    // nothing about it.
    ASSERT_NE(start, kMarchStart);
    store({ in(bill(15, start), 9), in(bill(16, start - 1), 9), in(bill(17, end), 9) });
    const QList<qint64> shifted = ids(dao.listByTime(kUser, booksOf({ 9 }), kMarch, &config));
    // Bills from the first part may fall into the shifted period too, so single ids are looked up
    // instead of comparing the whole list.
    EXPECT_TRUE(shifted.contains(15));
    EXPECT_TRUE(shifted.contains(17));
    EXPECT_FALSE(shifted.contains(16));
}

// Bill 1 carries no currency record, so it is found under the base currency CNY together with bill
// 3, and left out for USD.
TEST_F(BillListTest, CurrencyFilterCountsBillsWithoutRecordAsBase)
{
    store({
        in(bill(1, kMarchStart), -1),
        in(inCurrency(bill(2, kMarchStart + 1), "USD", 3), -1),
        in(inCurrency(bill(3, kMarchStart + 2), "CNY", 20), -1),
    });
    BillDao dao(dbp());
    const CurrencyFilter cny(QStringLiteral("CNY"));
    const CurrencyFilter usd(QStringLiteral("USD"));
    BillListOptions options;
    options.baseCurrency = QStringLiteral("CNY");
    options.currencyFilter = &cny;
    EXPECT_EQ(ids(dao.listByTime(kUser, booksOf({ -1 }), kMarch, nullptr, options)),
        (QList<qint64> { 3, 1 }));
    options.currencyFilter = &usd;
    EXPECT_EQ(ids(dao.listByTime(kUser, booksOf({ -1 }), kMarch, nullptr, options)),
        (QList<qint64> { 2 }));
    // This filter is applied on top of the currency filter. USD leaves bill 2 alone, and the
    // filter then rejects it.
    options.dbFilter = [](const Bill &b) { return b.id != 2; };
    EXPECT_TRUE(dao.listByTime(kUser, booksOf({ -1 }), kMarch, nullptr, options).isEmpty());
}

TEST_F(BillListTest, ListOfACategoryWithItsSubCategories)
{
    CategoryDao(dbp()).saveAll(std::vector<Category> {
        category(1, "Food", -1), category(2, "Lunch", -1, 1), category(3, "Dinner", -1, 1) });
    store({
        withCategory(in(bill(1, kMarchStart + 30), -1), 1),
        withCategory(in(bill(2, kMarchStart + 20), 9), 2), // another book of the user
        withCategory(in(bill(3, kMarchStart + 40), -1), 3),
        withCategory(in(bill(4, kMarchStart + 50), 9, "u2"), 1),
        withCategory(in(bill(5, kMarchEnd + 50), -1), 1),
    });
    BillDao dao(dbp());
    EXPECT_EQ(ids(dao.listByCategory(kUser, -1, 1, kMarch, nullptr, false)), (QList<qint64> { 1 }));
    // Book -1 covers the user's bills of all books here, so bill 2 from book 9 appears. In
    // listByTime, -1 means just the default book.
    EXPECT_EQ(
        ids(dao.listByCategory(kUser, -1, 1, kMarch, nullptr, true)), (QList<qint64> { 3, 1, 2 }));
    // A shared book brings every member's bills, so bill 4 of u2 is included.
    EXPECT_EQ(
        ids(dao.listByCategory(kUser, 9, 1, kMarch, nullptr, true)), (QList<qint64> { 4, 2 }));
    const QList<Bill> loaded = dao.listByCategory(kUser, -1, 2, kMarch, nullptr, false);
    ASSERT_EQ(loaded.size(), 1);
    // The lists also attach the category record, not just its id.
    EXPECT_EQ(loaded[0].category->name, QStringLiteral("Lunch"));
}
