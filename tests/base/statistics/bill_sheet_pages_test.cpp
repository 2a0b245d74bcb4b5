// The bill sheets' lists read page by page: every sheet list in either order gives, page after
// page to its end, the very bills of its whole read, and its count is their number.

#include "base/records/filter/category_filter.h"
#include "base/statistics/bill_sheet_loaders.h"

#include "stat_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace bill_sheets;

// Holds the table of bills and the page walker that the test below runs over its cases. SetUp
// fills the database once per test, a Case pairs two ways to ask for the same list, and paged()
// joins the pages of one of them so that they can be set against the other.
class BillSheetPagesTest : public StatTest
{
protected:
    // Bills of May 2024 in books 7 and 8 by "u1" and "u2": ties of time (told apart by pack and
    // id) and of amount, sub-categories, tags, flags, fees, a foreign currency, every member
    // kind, deleted bills and bills of April.
    void SetUp() override
    {
        StatTest::SetUp();
        const int types[] = { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer,
            Bill::kTypeBaoxiao, Bill::kTypeSpend, Bill::kTypeInterestSpend };
        const qint64 cates[] = { 1, 11, 12, 2, 3, 1 };
        // The remainders of i choose each trait on its own cycle, so the traits meet in many
        // mixes. Changing a divisor or the count changes which bills each list holds, and with
        // them the sizes checked at the end of the test.
        for (int i = 0; i < 48; ++i) {
            // Three bills share each time; amounts repeat every seven.
            const qint64 time = localSeconds(2024, 5, 1 + (i / 3) % 28, 9 + (i / 3) % 5);
            // Type and category share the index i % 6, so they always go together: for example
            // every income bill here is in category 11. Amounts run from 5 to 65.
            add(1000 + i, types[i % 6], 10 * (i % 7) + 5, time, cates[i % 6], [&](Bill &b) {
                // The middle bill of each three has a pack and its neighbours have none, so bills
                // of the same time differ in pack first and the outer two only in id.
                b.packId = i % 3 == 1 ? 77 : -1;
                b.bookId = i % 4 == 3 ? 8 : kBook;
                if (i % 5 == 2)
                    b.userid = QStringLiteral("u2");
                BillExtra extra;
                // Every fourth bill carries exactly one tag, t1 and t2 in turn: bill 1000 has t1,
                // 1004 has t2, 1008 has t1 again.
                if (i % 4 == 0)
                    extra.tagIDs
                        = QStringList { i % 8 == 0 ? QStringLiteral("t1") : QStringLiteral("t2") };
                if (i % 6 == 1)
                    extra.flag = BillExtra::kFlagNotCount;
                // Gives both signs of fee: 3 on even i (2, 20, 38) and -2 on odd i (11, 29, 47).
                if (i % 9 == 2)
                    extra.transfee = i % 2 == 0 ? 3 : -2;
                b.extra = extra;
                // Comes after b.extra is assigned, because assigning it later would drop whatever
                // inCurrency stores there. With i % 7 == 3 the amount is 35, the same as the bill
                // was added with.
                if (i % 7 == 3)
                    inCurrency(b, "USD", 2, 10 * (i % 7) + 5);
                if (i % 11 == 5)
                    b.status = Bill::kStatusDeleted;
            });
        }
        // One hour before May begins: outside the month and day filters of the test but inside its
        // filter for the year 2024.
        add(2000, Bill::kTypeSpend, 99, localSeconds(2024, 4, 30, 23), 1);
    }

    // One row of the test's table. Both functions must be given the same filters, as the test
    // takes any difference between them for a paging error.
    struct Case
    {
        const char *name;
        std::function<QList<Bill>(Database *)> whole;
        std::function<BillListParts(Database *)> parts;
        // User ids applied to both sides: to the whole read by applyMemberFilter, to the parts by
        // narrowToMembers.
        QStringList members = {};
    };

    // Keeps the order of the bills, so comparing two results checks the sorting as well as the
    // contents.
    static QList<qint64> ids(const QList<Bill> &bills)
    {
        QList<qint64> out;
        for (const Bill &b : bills)
            out.append(b.id);
        return out;
    }

    // What a row shows beside its id: the category and tags filled by the loader.
    static QStringList filled(const QList<Bill> &bills)
    {
        QStringList out;
        for (const Bill &b : bills) {
            // A missing category shows as "-", so a loader that leaves it out is told apart from
            // one that fills it. A bill of "Food" with tag t1 gives "Food,t1".
            QString text = b.category ? b.category->name : QStringLiteral("-");
            for (const Tag &tag : b.tagList.value_or(QList<Tag> {}))
                text += u',' + tag.id;
            out.append(text);
        }
        return out;
    }

    // The list read in pages of `size` to its end.
    QList<Bill> paged(const BillListParts &parts, BillListOrder order, int size)
    {
        QList<Bill> all;
        // The bill after which the next page starts. It is empty for the first page only.
        std::optional<Bill> last;
        // The bound only stops a reader that never reports an end. The 49 bills of SetUp need at
        // most about 50 pages even at one bill a page.
        for (int pages = 0; pages < 1000; ++pages) {
            BillListPage page = BillDao(dbp()).readPage(parts, order, last, size);
            EXPECT_LE(page.bills.size(), size);
            all.append(page.bills);
            // An unset next marks the end of the list, and this is the only way out of the loop
            // that counts as success.
            if (!page.next) {
                EXPECT_TRUE(page.bills.isEmpty() || pages > 0 || all.size() <= size);
                return all;
            }
            // The bill after the page is the next page's first.
            const BillListPage following
                = BillDao(dbp()).readPage(parts, order, page.bills.last(), 1);
            EXPECT_FALSE(following.bills.isEmpty());
            if (!following.bills.isEmpty()) {
                EXPECT_EQ(following.bills.first().id, page.next->id);
            }
            // The position is a bill and not an offset. With pages of one it often falls between
            // bills of the same time or amount, where reading on by that value alone would skip or
            // repeat some.
            last = page.bills.last();
        }
        ADD_FAILURE() << "no end";
        return all;
    }
};

// Each case is read whole, sorted in memory and compared with its pages, in both orders and at
// three page sizes. The count is checked once per case, since it takes no order.
TEST_F(BillSheetPagesTest, PagedListsGiveTheWholeReadsBillsInBothOrders)
{
    const QString u = QStringLiteral("u1");
    SheetFilters may { DateFilter::create(2024, 5), { book(7) }, {}, std::nullopt };
    // The filters below are copies that differ from this one in a single field, so a change here
    // reaches the currency, day and year cases too.
    SheetFilters twoBooks = may;
    twoBooks.books.append(book(8));
    SheetFilters inUsd = twoBooks;
    inUsd.currency = CurrencyFilter(QStringLiteral("USD"));
    SheetFilters day = twoBooks;
    // Any time on 3 May would choose the same day. Its bills are 1006, 1007 and 1008, all at 11
    // o'clock, as i / 3 is 2 for them.
    day.date = DateFilter().setSingleDayFilter(localSeconds(2024, 5, 3, 12));
    SheetFilters year = twoBooks;
    // Widens the period to all of 2024, which brings in bill 2000 of 30 April.
    year.date = DateFilter::create(2024);
    const Category food = category(1, 0, "Food");
    Category everyBook = food;
    // Book id -1 stands for the category in every book, unlike food, which belongs to one.
    everyBook.bookId = -1;
    const CategoryFilter foodFilter = CategoryFilter::newSingle(food);

    // The lambdas capture the filters above by reference, so the table must not outlive this
    // function's locals.
    const std::vector<Case> cases = {
        { "day", [&](Database *db) { return loadDay(db, u, day); },
            [&](Database *db) { return dayParts(db, u, day); } },
        { "year of two books", [&](Database *db) { return loadDay(db, u, year); },
            [&](Database *db) { return dayParts(db, u, year); } },
        { "day of chosen members", [&](Database *db) { return loadDay(db, u, twoBooks); },
            [&](Database *db) { return dayParts(db, u, twoBooks); }, { QStringLiteral("u2") } },
        { "month in a currency", [&](Database *db) { return loadDay(db, u, inUsd); },
            [&](Database *db) { return dayParts(db, u, inUsd); } },
        { "category",
            [&](Database *db) {
                return loadCategory(db, u, food, may.date, std::nullopt, false, std::nullopt);
            },
            [&](Database *db) {
                return categoryParts(db, u, food, may.date, std::nullopt, false, std::nullopt);
            } },
        { "category with sub-categories",
            [&](Database *db) {
                return loadCategory(db, u, food, may.date, std::nullopt, true, std::nullopt);
            },
            [&](Database *db) {
                return categoryParts(db, u, food, may.date, std::nullopt, true, std::nullopt);
            } },
        { "category of every book in a currency",
            [&](Database *db) {
                return loadCategory(db, u, everyBook, may.date, std::nullopt, true,
                    CurrencyFilter(QStringLiteral("CNY")));
            },
            [&](Database *db) {
                return categoryParts(db, u, everyBook, may.date, std::nullopt, true,
                    CurrencyFilter(QStringLiteral("CNY")));
            },
            { QStringLiteral("u1") } },
        { "tags",
            [&](Database *db) {
                return loadTags(db, u, { QStringLiteral("t1"), QStringLiteral("t2") }, may.date);
            },
            [&](Database *db) {
                return tagParts(db, u, { QStringLiteral("t1"), QStringLiteral("t2") }, may.date);
            } },
        { "one tag",
            [&](Database *db) { return loadTags(db, u, { QStringLiteral("t1") }, may.date); },
            [&](Database *db) { return tagParts(db, u, { QStringLiteral("t1") }, may.date); } },
        { "member's expenses", [&](Database *db) { return loadMember(db, u, u, twoBooks, 0); },
            [&](Database *db) { return memberParts(db, u, u, twoBooks, 0); } },
        { "member's other bills",
            [&](Database *db) { return loadMember(db, u, QStringLiteral("u2"), twoBooks, -1); },
            [&](Database *db) { return memberParts(db, u, QStringLiteral("u2"), twoBooks, -1); } },
        { "type", [&](Database *db) { return loadByType(db, u, twoBooks, Bill::kTypeSpend); },
            [&](Database *db) { return typeParts(db, u, twoBooks, Bill::kTypeSpend); } },
        { "not counted",
            [&](Database *db) { return loadFlagged(db, u, twoBooks, FlagMode::NotCount); },
            [&](Database *db) { return flaggedParts(db, u, twoBooks, FlagMode::NotCount); } },
        { "not counted of a category",
            [&](Database *db) { return loadFlagged(db, u, may, FlagMode::NotCount, &foodFilter); },
            [&](Database *db) {
                return flaggedParts(db, u, may, FlagMode::NotCount, &foodFilter);
            } },
        { "fees", [&](Database *db) { return loadFeeOrCoupon(db, u, twoBooks, true); },
            [&](Database *db) { return feeOrCouponParts(db, u, twoBooks, true); } },
        { "refunds beyond", [&](Database *db) { return loadRefundDiff(db, u, twoBooks); },
            [&](Database *db) { return refundDiffParts(db, u, twoBooks); } },
    };

    for (const Case &c : cases) {
        const QList<Bill> whole = applyMemberFilter(c.whole(dbp()), c.members);
        BillListParts parts = c.parts(dbp());
        // Changes parts in place, so it has to come before both the count and the page reads.
        narrowToMembers(parts, c.members);
        EXPECT_EQ(BillDao(dbp()).countList(parts), whole.size()) << c.name;
        for (const bool byMoney : { false, true }) {
            // A fresh copy for each order, because sortBills sorts in place.
            QList<Bill> expected = whole;
            sortBills(expected, byMoney);
            const BillListOrder order = byMoney ? BillListOrder::Money : BillListOrder::Time;
            // One bill a page puts a page break between every two bills, four breaks the groups of
            // three at changing places, and 200 is more than all the bills, so the first page is
            // also the last.
            for (const int size : { 1, 4, 200 }) {
                const QList<Bill> got = paged(parts, order, size);
                EXPECT_EQ(ids(got), ids(expected))
                    << c.name << (byMoney ? " by amount" : " by time") << ", pages of " << size;
                // Equal ids do not show that a page read fills categories and tags as the whole
                // read does, so these are compared too.
                EXPECT_EQ(filled(got), filled(expected)) << c.name;
            }
        }
    }
    // The table is not vacuous: the lists are of every length.
    EXPECT_EQ(loadDay(dbp(), u, day).size(), 3);
    EXPECT_GT(loadDay(dbp(), u, year).size(), 30);
    // Flagged bills have i % 6 == 1 and so category 11, none has category 1 itself. The list can
    // only hold bills if the filter on "Food" also takes its sub-category.
    EXPECT_FALSE(loadFlagged(dbp(), u, may, FlagMode::NotCount, &foodFilter).isEmpty());
}

} // namespace
