/*
 * Stores one mixed set of bills and checks that the list reads of BillDao agree with its full
 * read. SetUp writes the rows, two tests read them through listByTime or listByAsset and again
 * through listAllRaw and listFromDB, and listFields turns both results into text for comparison.
 * Fixed counts and id lists back this up, since two reads that lose the same row would still
 * agree. The last test checks which bills share objects and that a write separates them. Ids,
 * times and categories in SetUp are relied on by the tests, so change them together.
 */
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/tag_dao.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

using namespace billtest;

// The lists of the pages read their rows straight from the statement into the list and fill
// them in place; the full read turns every row into JSON first and fills a copy. Both must give
// the same bills, field by field, in the same order, whatever the rows hold.

namespace {

// Seconds of a full hour in January 2024, in local time. Days 1 to 31 fall in the month the tests
// read.
qint64 listTime(int day, int hour)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, 0)).toSecsSinceEpoch();
}

// Every field of a bill, its filled category, parent, tags and linked bills included.
std::string listFields(const Bill &b)
{
    // The JSON is the base; what follows is appended by hand so that a difference there shows up
    // too. Of the images just the number is added, with an absent list kept apart from an empty
    // one: " no images" against " images:0".
    std::string out = b.toJson().dump();
    out += b.images ? " images:" + std::to_string(b.images->size()) : " no images";
    out += " parent:" + (b.parentCategory ? b.parentCategory->toJson().dump() : "none");
    out += " tags:";
    if (b.tagList) {
        for (const Tag &t : *b.tagList)
            out += t.toJson().dump() + ";";
    } else {
        out += "none";
    }
    out += b.isLastInGroup ? " last" : "";
    // Linked bills are written out by recursion, with their own categories, tags and links. An
    // absent list gives "[none]" and an empty one "[]", so a read that confuses the two fails the
    // comparison.
    for (const auto *list : { &b.packBills, &b.refundBills, &b.baoxiaoBills }) {
        out += " [";
        if (*list) {
            for (const Bill &sub : **list)
                out += listFields(sub) + ",";
        } else {
            out += "none";
        }
        out += "]";
    }
    return out;
}

// Names in the order of the bill's tag list; an absent list and an empty one both give an empty
// result.
QStringList listTagNames(const Bill &b)
{
    QStringList out;
    if (b.tagList) {
        for (const Tag &t : *b.tagList)
            out << t.name;
    }
    return out;
}

// One string per bill, in list order, so a failed comparison points at the bill that differs.
std::vector<std::string> listFields(const QList<Bill> &bills)
{
    std::vector<std::string> out;
    for (const Bill &b : bills)
        out.push_back(listFields(b));
    return out;
}

// The level follows from the parent: -1 makes a top category of level 1, any other id one of level
// 2, whether or not that parent is stored.
Category listCategory(qint64 id, const char *name, qint64 parent)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = 7;
    c.userid = QStringLiteral("u1");
    c.icon = QStringLiteral("icon") + QString::number(id);
    return c;
}

// A null group leaves groupId a null string, as for "Work" in SetUp.
Tag listTag(const char *id, const char *name, const char *group)
{
    Tag t;
    t.id = QString::fromUtf8(id);
    t.name = QString::fromUtf8(name);
    t.groupId = group ? QString::fromUtf8(group) : QString();
    t.userid = QStringLiteral("u1");
    t.color = QStringLiteral("FF8800");
    return t;
}

// A bill of book 7 with every column filled.
Bill fullBill(qint64 id, qint64 time, qint64 cateid)
{
    // The id goes into the remark and the money, so bills that get mixed up differ in their text:
    // bill 1 costs 13.5, bill 2 costs 14.5.
    Bill b = bill(id, time);
    b.bookId = 7;
    b.cateid = cateid;
    b.remark = QStringLiteral("lunch 午饭 ") + QString::number(id);
    b.money = 12.5 + double(id);
    b.assetid = 31;
    b.descinfo = QStringLiteral("Cash");
    b.userName = QStringLiteral("Me");
    b.bookName = QStringLiteral("Home");
    b.platform = 3;
    b.packId = 900;
    b.images
        = QStringList { QStringLiteral("img/a.jpg"), QStringLiteral("https://x.example/b.jpg") };
    // This call creates the extra data, which the next line then uses without a check. Bills made
    // here with no later change to it hold equal extra data, which the sharing test needs for
    // bills 4 and 5.
    extra(b).extra->transfee = 1.5;
    b.extra->flag = BillExtra::kFlagNotBudget;
    return b;
}

// Holds the shared rows. Most are in book 7 in January 2024; the others each miss one condition of
// the month list, by status, period, book or user.
class BillListReadTest : public DaoTest
{
protected:
    void SetUp() override
    {
        // Goes first, before the DAOs below use the database through dbp().
        DaoTest::SetUp();
        CategoryDao(dbp()).saveAll(
            std::vector<Category> { listCategory(1, "Food", -1), listCategory(2, "Lunch", 1),
                listCategory(3, "Salary", -1), listCategory(4, "Orphan", 99) });
        TagDao(dbp()).saveAll(std::vector<Tag> { listTag("t1", "Trip", "g1"),
            listTag("t2", "Work", nullptr), listTag("t3", "家", "g1") });

        // The one bill of user "u2" in book 7. It belongs to the list of the whole book and is the
        // single hit when memberId is "u2".
        Bill member = fullBill(2, listTime(5, 9), 1);
        member.userid = QStringLiteral("u2");
        member.userName = QStringLiteral("Friend");
        Bill currency = fullBill(9, listTime(6, 9), 2);
        CurrencyExtra usd;
        usd.srcSymbol = QStringLiteral("USD");
        usd.srcValue = 3;
        usd.targetSymbol = QStringLiteral("CNY");
        usd.targetValue = 21;
        // Needs no check, as fullBill has already created the extra data. This is the only bill
        // with a currency record, so it alone matches the dollar filter.
        currency.extra->curr = usd;
        Bill transfer = fullBill(10, listTime(7, 9), 0);
        transfer.type = Bill::kTypeTransfer;
        transfer.cateid = std::nullopt;
        transfer.assetid = -1;
        transfer.fromid = 31;
        transfer.targetid = 32;
        transfer.fromact = QStringLiteral("Cash");
        transfer.targetact = QStringLiteral("Card");
        transfer.images = QStringList();
        Bill deleted = fullBill(11, listTime(8, 9), 1);
        deleted.status = Bill::kStatusDeleted;
        // The link is stored on both sides: this refund names bill 3 as its source, and bill 3
        // lists 12 among its refunds. Bill 13 is tied to bill 3 in the same way through the other
        // list.
        Bill refund = refundOf(12, listTime(9, 9), 3);
        refund.bookId = 7;
        refund.cateid = 1;
        Bill record = recordOf(13, listTime(3, 9), 3);
        record.bookId = 7;
        record = withTags(record, { QStringLiteral("t2") });
        // January 20 plus 40 days is February 29, so the month list leaves this refund out while
        // bill 3 still links to it.
        Bill outside = refundOf(14, listTime(20, 9) + 40 * 86400, 3);
        outside.bookId = 7;
        Bill otherBook = fullBill(15, listTime(5, 9), 1);
        otherBook.bookId = 8;
        Bill mine = fullBill(16, listTime(4, 9), 3);
        // Bills 16 and 17 are both in the default book, -1, but belong to different users. Reading
        // that book for "u1" must give 16 alone.
        mine.bookId = -1;
        Bill othersInDefault = fullBill(17, listTime(4, 10), 3);
        othersInDefault.bookId = -1;
        othersInDefault.userid = QStringLiteral("u2");

        BillDao(dbp()).saveAll(QList<Bill> {
            withTags(fullBill(1, listTime(5, 9), 2),
                { QStringLiteral("t1"), QStringLiteral("t3"), QStringLiteral("gone") }),
            withTags(member, { QStringLiteral("t2") }),
            // Linked bills in the list (12, 13), outside the period (14) and gone (99).
            withBaoxiao(withRefunds(fullBill(3, listTime(10, 9), 2),
                            { { 12, 2.0 }, { 14, 1.0 }, { 99, 1.0 } }),
                { { 13, 4.0 } }),
            // Ties of time: ordered by batch, then id.
            with(fullBill(4, listTime(5, 9), 4), [](Bill &b) { b.packId = 950; }),
            with(fullBill(5, listTime(5, 9), 50), [](Bill &b) { b.packId = -1; }),
            with(fullBill(6, listTime(11, 9), 3),
                [](Bill &b) {
                    b.type = Bill::kTypeIncome;
                    // Clears what fullBill set, so one row has neither images nor extra data.
                    b.images = std::nullopt;
                    b.extra = std::nullopt;
                }),
            currency, transfer, deleted, refund, record, outside, otherBook, mine,
            othersInDefault });
        // Rows as other writers leave them: lenient values, unknown keys, NULLs.
        db().exec("INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time,"
                  " createtime, updatetime, assetid, fromid, targetid, descinfo, extra, fromact,"
                  " targetact, packid, bookid, images, platform, username, bookname) VALUES"
                  " (20, 'u1', 0, NULL, 3, 1, 2, "
            + std::to_string(listTime(12, 9))
            + ", NULL, NULL,"
              " NULL, NULL, NULL, NULL, '{\"transfee\":\"1.5\",\"flag\":\"2\",\"color\":"
              "\"red\",\"tags\":[\"t2\",\"t1\"]}', NULL, NULL, NULL, 7, '[\"a\", null]', NULL,"
              " NULL, NULL),"
              " (21, 'u1', 1, '', 7, 2, NULL, "
            + std::to_string(listTime(12, 9))
            + ", 5, 6, 31, -1,"
              " -1, '', NULL, '', '', -1, 7, NULL, 0, '', ''),"
              " (22, 'u1', 0, 'x', 1, 1, 1, "
            + std::to_string(listTime(13, 9))
            + ", 1, 1, 1, 1, 1,"
              " 'd', '[]', NULL, NULL, 1, 7, 'null', 0, 'Me', NULL)");
    }
};

} // namespace

TEST_F(BillListReadTest, MonthListsGiveTheBillsOfTheFullRead)
{
    BillDao dao(dbp());
    const DateFilter january = DateFilter::create(2024, 1);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(january, nullptr);
    const CurrencyFilter usd(QStringLiteral("USD"));
    const CurrencyFilter cny(QStringLiteral("CNY"));
    // Drops bill 2 besides the refunds, so the filter also removes an ordinary expense. In book 7
    // that leaves 13 - 2 = 11 bills, without 12 and 2.
    const auto notRefund = [](const Bill &b) { return b.type != Bill::kTypeRefund && b.id != 2; };

    // The full read of one book, as the month list reads it.
    const auto fullRead = [&](qint64 book, const BillListOptions &options) {
        // Conditions and arguments match by position, so whatever is added to one list must go to
        // the same end of the other.
        std::vector<std::string> conditions = { "bookid=?", "time>=?", "time<=?", "status!=?" };
        SqlArgs args = { book, start, end, Bill::kStatusDeleted };
        if (book == -1) {
            // The default book is narrowed to the user, and memberId plays no part there. Other
            // books take bills of all users unless a member is chosen.
            conditions.insert(conditions.begin(), "userid=?");
            args.insert(args.begin(), QStringLiteral("u1"));
        } else if (!options.memberId.isNull()) {
            conditions.emplace_back("userid=?");
            args.emplace_back(options.memberId);
        }
        BillLoadOptions load;
        load.loadParentCategory = options.loadParentCategory;
        // Repeats the filters of the options on the finished bills. An unset dbFilter or
        // currencyFilter lets every bill through.
        load.filter = [&options](const Bill &b) {
            if (options.dbFilter && !options.dbFilter(b))
                return false;
            if (!options.currencyFilter)
                return true;
            // A bill without a currency record, or with an empty source symbol, counts as being in
            // the base currency.
            const QString currency = b.extra && b.extra->curr && !b.extra->curr->srcSymbol.isEmpty()
                ? b.extra->curr->srcSymbol
                : options.baseCurrency;
            return currency == options.currencyFilter->currency;
        };
        return dao.listFromDB(dao.listAllRaw(Where::sql(conditions, args),
                                  BillDao::billOrderCols(!options.sortByTimeDesc)),
            true, load);
    };

    const struct
    {
        const char *name;
        QList<qint64> books;
        std::function<void(BillListOptions &)> set;
        // Guards against both reads losing the same rows. Book 7 has 13 undeleted January bills: 1
        // to 6, 9, 10, 12, 13 and 20 to 22.
        qsizetype bills; // of the full read
    } cases[] = {
        { "one book", { 7 }, [](BillListOptions &) {}, 13 },
        { "with parents", { 7 }, [](BillListOptions &o) { o.loadParentCategory = true; }, 13 },
        { "oldest first", { 7 }, [](BillListOptions &o) { o.sortByTimeDesc = false; }, 13 },
        { "a member", { 7 }, [](BillListOptions &o) { o.memberId = QStringLiteral("u2"); }, 1 },
        { "filtered", { 7 }, [&](BillListOptions &o) { o.dbFilter = notRefund; }, 11 },
        { "in dollars", { 7 },
            [&](BillListOptions &o) {
                // The options keep a pointer, so the filter is declared outside the loop and
                // outlives each read.
                o.currencyFilter = &usd;
                o.baseCurrency = QStringLiteral("CNY");
            },
            1 },
        { "in the base currency, filtered", { 7 },
            [&](BillListOptions &o) {
                // With CNY as base, every bill but 9 passes the currency filter; notRefund then
                // takes out 12 and 2, which leaves 10 of 13.
                o.currencyFilter = &cny;
                o.baseCurrency = QStringLiteral("CNY");
                o.dbFilter = notRefund;
            },
            10 },
        { "the default book", { -1 }, [](BillListOptions &) {}, 1 },
        { "two books", { 7, -1 }, [](BillListOptions &) {}, 14 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillListOptions options;
        c.set(options);
        BookFilter books;
        for (qint64 id : c.books)
            books.addBook(Book(id, QStringLiteral("u1")));
        QList<Bill> expected;
        for (qint64 id : c.books)
            expected.append(fullRead(id, options));
        // Two books are read one after the other, so their bills must be merged by time: bill 16
        // of the 4th belongs between those of the 5th and bill 13 of the 3rd. A single book keeps
        // the order of the query.
        if (c.books.size() > 1)
            Bill::sortByTime(expected, options.sortByTimeDesc);
        EXPECT_EQ(expected.size(), c.bills);
        const QList<Bill> read
            = dao.listByTime(QStringLiteral("u1"), books, january, nullptr, options);
        EXPECT_EQ(listFields(read), listFields(expected));
    }

    // What the rows give, seen once: categories and parents, tags (the gone one left out), the
    // linked bills in and outside the list, rows of lenient values.
    BillListOptions withParents;
    withParents.loadParentCategory = true;
    const QList<Bill> read = dao.listByTime(QStringLiteral("u1"),
        BookFilter(Book(7, QStringLiteral("u1"))), january, nullptr, withParents);
    // Newest first. On the 5th, batch 950 puts bill 4 ahead, then come 2 and 1 of batch 900 with
    // the higher id first, then 5 with batch -1.
    ASSERT_EQ(ids(read), (QList<qint64> { 22, 21, 20, 6, 3, 12, 10, 9, 4, 2, 1, 5, 13 }));
    // The id must be in the list, since the search result is used unchecked; the assertion on the
    // ids above makes sure of it.
    const auto byId = [&read](qint64 id) -> const Bill & {
        return *std::find_if(read.begin(), read.end(), [id](const Bill &b) { return b.id == id; });
    };
    const Bill &tagged = byId(1);
    ASSERT_TRUE(tagged.category && tagged.parentCategory && tagged.tagList && tagged.images);
    EXPECT_EQ(tagged.category->name, QStringLiteral("Lunch"));
    EXPECT_EQ(tagged.parentCategory->name, QStringLiteral("Food"));
    EXPECT_EQ(listTagNames(tagged), (QStringList { QStringLiteral("Trip"), QStringLiteral("家") }));
    EXPECT_EQ(tagged.images->size(), 2);
    const Bill &linked = byId(3);
    ASSERT_TRUE(linked.refundBills && linked.baoxiaoBills);
    // 14 is loaded although it lies outside January, and 99 is dropped because no such row exists.
    EXPECT_EQ(ids(*linked.refundBills), (QList<qint64> { 12, 14 }));
    EXPECT_EQ(ids(*linked.baoxiaoBills), (QList<qint64> { 13 }));
    EXPECT_EQ(listTagNames(linked.baoxiaoBills->first()), (QStringList { QStringLiteral("Work") }));
    ASSERT_TRUE(byId(4).category); // its parent is gone
    EXPECT_FALSE(byId(4).parentCategory);
    EXPECT_FALSE(byId(5).category); // category 50 does not exist
    // Tags follow the order stored in the bill, "t2" before "t1", not the order in which they were
    // saved.
    EXPECT_EQ(
        listTagNames(byId(20)), (QStringList { QStringLiteral("Work"), QStringLiteral("Trip") }));
    // The row holds the text "1.5", which has to arrive as a number.
    EXPECT_EQ(byId(20).extra->transfee, 1.5);
    EXPECT_EQ(byId(2).userName, QStringLiteral("Friend"));
}

// An account's detail list, read into its place after counting the account's rows, gives the
// bills of the full read too.
TEST_F(BillListReadTest, AccountListGivesTheBillsOfTheFullRead)
{
    BillDao dao(dbp());
    // 31 is the account of most bills and the source of transfer 10, 32 is the target of that
    // transfer, and 77 occurs nowhere, which covers the empty list.
    for (const qint64 account : { 31, 32, 77 }) {
        SCOPED_TRACE(account);
        // The second condition has three placeholders, so the account is passed three times. No
        // book is named, so bills of several books can appear.
        const Where where = Where::sql(
            { "+userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?" },
            { QStringLiteral("u1"), account, account, account, Bill::kStatusDeleted, 0 });
        const QList<Bill> expected
            = dao.listFromDB(dao.listAllRaw(where, BillDao::billOrderCols()), true);
        EXPECT_EQ(expected.isEmpty(), account == 77);
        const QList<Bill> read = dao.listByAsset(QStringLiteral("u1"), account);
        EXPECT_EQ(listFields(read), listFields(expected));
    }
}

// The bills of one read hold one category, parent and extra data per distinct one; a write into
// one bill, or into a copy of the list, changes that bill alone.
TEST_F(BillListReadTest, BillsOfOneReadShareTheirCategoriesAndExtraDataUntilOneIsWritten)
{
    BillDao dao(dbp());
    BillListOptions withParents;
    withParents.loadParentCategory = true;
    QList<Bill> read
        = dao.listByTime(QStringLiteral("u1"), BookFilter(Book(7, QStringLiteral("u1"))),
            DateFilter::create(2024, 1), nullptr, withParents);
    // Searches through const iterators, so looking a bill up does not detach the list or the
    // shared data in it.
    const auto byId = [&read](qint64 id) -> const Bill & {
        return *std::find_if(
            read.cbegin(), read.cend(), [id](const Bill &b) { return b.id == id; });
    };
    // Bills 1, 3 and 9 are of "Lunch" under "Food"; 4 and 5 hold the same extra text as 1.
    const Bill &first = byId(1);
    ASSERT_TRUE(first.category && first.parentCategory && first.extra);
    for (const qint64 id : { 3, 9 }) {
        SCOPED_TRACE(id);
        // Compares addresses, not values: equal addresses mean that the bills hold the very same
        // object.
        EXPECT_EQ(&*byId(id).category, &*first.category);
        EXPECT_EQ(&*byId(id).parentCategory, &*first.parentCategory);
    }
    EXPECT_EQ(&*byId(4).extra, &*byId(5).extra);
    EXPECT_EQ(byId(4).extra->transfee, 1.5);

    // Shares its storage with read until the first call of at, whose non-const begin() detaches
    // read. From then on the reference first points into the storage of kept, so the checks below
    // look their bills up again.
    const QList<Bill> kept = read;
    const auto at = [&read](qint64 id) -> Bill & {
        return *std::find_if(read.begin(), read.end(), [id](const Bill &b) { return b.id == id; });
    };
    at(1).category->name = QStringLiteral("Dinner");
    at(1).parentCategory->name = QStringLiteral("Meals");
    // Bill 5 shared this extra data a moment ago, so its flag shows whether the write stayed
    // within bill 4.
    at(4).extra->flag = BillExtra::kFlagNotCount;
    EXPECT_EQ(byId(1).category->name, QStringLiteral("Dinner"));
    EXPECT_EQ(byId(1).parentCategory->name, QStringLiteral("Meals"));
    EXPECT_EQ(byId(4).extra->flag, BillExtra::kFlagNotCount);
    EXPECT_EQ(byId(3).category->name, QStringLiteral("Lunch"));
    EXPECT_EQ(byId(3).parentCategory->name, QStringLiteral("Food"));
    EXPECT_EQ(byId(5).extra->flag, BillExtra::kFlagNotBudget);
    // The copy made before the writes must still hold the old values, bills 1 and 4 included.
    // Bills without a category or parent are skipped.
    for (const Bill &b : kept) {
        SCOPED_TRACE(b.id);
        if (b.category && b.category->id == 2) {
            EXPECT_EQ(b.category->name, QStringLiteral("Lunch"));
        }
        if (b.parentCategory && b.parentCategory->id == 1) {
            EXPECT_EQ(b.parentCategory->name, QStringLiteral("Food"));
        }
        if (b.id == 4) {
            EXPECT_EQ(b.extra->flag, BillExtra::kFlagNotBudget);
        }
    }
}
