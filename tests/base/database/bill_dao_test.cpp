/*
 * Stores bills with their categories, tags and links, then checks what BillDao reads back, lists,
 * rewrites and deletes. The BillDaoTest fixture first lets its base class prepare the database and
 * then adds three categories and two tags, which the loader tests rely on. Most tests follow one
 * pattern: a table of bills with near misses, such as another user's or a deleted one, then one
 * call and a check of ids or fields. The later tests cover changes to many bills at once, where
 * the bills left alone matter as much as those changed.
 */
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/tag_dao.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"
#include "support/fake_clock.h"

using namespace billtest;

namespace {

const QString kDaoUser = QStringLiteral("u1");

// The level follows from the parent: 1 without a parent, 2 below one. The kind of category is
// fixed to 0.
Category daoCategory(qint64 id, const char *name, qint64 parent = -1)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = -1;
    c.userid = kDaoUser;
    return c;
}

Tag daoTag(const char *id, const char *name)
{
    Tag t;
    t.id = QString::fromUtf8(id);
    t.name = QString::fromUtf8(name);
    t.userid = kDaoUser;
    return t;
}

// Gives the names in the order of the bill's tag list. A bill without a loaded list gives an empty
// result, like one with an empty list.
QStringList tagNames(const Bill &b)
{
    QStringList out;
    if (b.tagList) {
        for (const Tag &t : *b.tagList)
            out << t.name;
    }
    return out;
}

class BillDaoTest : public DaoTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because dbp() is used right after it.
        DaoTest::SetUp();
        CategoryDao(dbp()).saveAll(std::vector<Category> {
            daoCategory(1, "Food"), daoCategory(2, "Lunch", 1), daoCategory(3, "Salary") });
        TagDao(dbp()).saveAll(std::vector<Tag> { daoTag("t1", "Trip"), daoTag("t2", "Work") });
    }

    // Goes through saveAll, so bills are written the same way as bills from a server, including
    // any category attached to them.
    void store(std::initializer_list<Bill> bills) { BillDao(dbp()).saveAll(QList<Bill>(bills)); }
};

// Sorted by id, with no condition on user, book or status, so the result shows everything left in
// the table.
QList<qint64> allIds(BillDao &dao)
{
    QList<qint64> out;
    for (const Bill &b : dao.listAll({}, { { "id", true } }))
        out << b.id;
    return out;
}

// Sets the id alone and leaves the category record empty. A category found on a bill later must
// have been loaded from the table.
Bill ofCategory(Bill b, qint64 cateid)
{
    b.cateid = cateid;
    return b;
}

} // namespace

// A row that holds a time no calendar reaches (stored from a server answer before times were
// clamped where they are read) reads as the latest or earliest time a record may hold, by the
// whole-row reader and by the JSON one alike.
TEST_F(BillDaoTest, FarTimesOfStoredRowsAreClampedWhenRead)
{
    Bill b = billtest::bill(1, 100);
    b.userid = kDaoUser;
    store({ b });
    // Written with plain SQL, since the point is a row that already holds such values, whatever
    // the bill writer would do with them.
    dbp()->execute("UPDATE user_bill SET time=?, createtime=?, updatetime=? WHERE id=1",
        { qint64(9300000000000000), qint64(-9300000000000000), qint64(9300000000000000) });
    const std::vector<Bill> read = BillDao(dbp()).listAll();
    ASSERT_EQ(read.size(), 1);
    // The time of 9300000000000000 is cut to the upper limit, and its negative in createtime to
    // the lower one. The row is still returned.
    EXPECT_EQ(read[0].time, qint64(253402214399));
    EXPECT_EQ(read[0].createtime, qint64(-62135510400));
    EXPECT_EQ(read[0].updatetime, qint64(253402214399));
    // The JSON reader is separate code from the whole-row reader behind listAll, so it gets its
    // own check.
    const std::optional<Bill> row = Bill::fromJson(dbp()->query("SELECT * FROM user_bill")[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->time, qint64(253402214399));
}

// Remarks, names and tags that begin with U+FEFF are stored and read byte for byte, by the
// whole-row reader and the JSON one, so storing a bill again changes none of them.
TEST_F(BillDaoTest, TextsKeepALeadingByteOrderMark)
{
    const QString mark(QChar(0xFEFF));
    Tag tag = daoTag("t9", "");
    tag.name = mark + QStringLiteral("Trip");
    TagDao(dbp()).saveAll(std::vector<Tag> { tag });
    Bill b = billtest::bill(1, 100);
    b.userid = kDaoUser;
    b.remark = mark + QStringLiteral("lunch");
    // Two marks in a row show whether a reader drops just the first. The user name below consists
    // of a mark alone and would turn empty if it were dropped.
    b.fromact = mark + mark + QStringLiteral("Cash");
    b.userName = mark;
    b.images = QStringList { mark + QStringLiteral("k1") };
    store({ b });
    // The second round reads what the first one stored again, so a mark lost while writing would
    // show up there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Bill read = BillDao(dbp()).listAll()[0];
        EXPECT_EQ(read.remark, b.remark);
        EXPECT_EQ(read.fromact, b.fromact);
        EXPECT_EQ(read.userName, b.userName);
        EXPECT_EQ(read.images, b.images);
        const Bill row = *Bill::fromJson(dbp()->query("SELECT * FROM user_bill")[0]);
        EXPECT_EQ(row.remark, b.remark);
        EXPECT_EQ(row.fromact, b.fromact);
        store({ read }); // stored again as read
    }
    EXPECT_EQ(TagDao(dbp()).findById(QStringLiteral("t9"))->name, tag.name);
}

TEST_F(BillDaoTest, LoaderFillsCategoriesTagsAndSubBills)
{
    store({
        // A source bill with two refunds (one in the list, one older than the list) and a
        // reimbursement record; tags of which one no longer exists.
        withBaoxiao(withRefunds(withTags(ofCategory(bill(100, 5000), 2), { "t1", "gone", "t2" }),
                        { { 101, 3 }, { 102, 2 }, { 103, 1 } }),
            { { 104, 10 } }),
        ofCategory(withTags(refundOf(101, 6000, 100), { "t2" }), 3),
        ofCategory(refundOf(102, 100, 100), 0), recordOf(104, 7000, 100),
        ofCategory(bill(105, 5500), 99), // its category no longer exists
    });
    BillDao dao(dbp());
    // Refund 102 has time 100 and is not among these rows, so the loader must fetch it from the
    // table itself. Refund 103 is linked but stored nowhere.
    const std::vector<Json> rows
        = dao.listAllRaw(Where::sql({ "time>=?" }, { 1000 }), BillDao::billOrderCols());

    const QList<Bill> bills
        = dao.listFromDB(rows, true, { .filter = {}, .loadParentCategory = true });
    // Newest first: times 7000, 6000, 5500 and 5000.
    ASSERT_EQ(ids(bills), (QList<qint64> { 104, 101, 105, 100 }));
    const Bill &source = bills[3];
    ASSERT_TRUE(source.category);
    EXPECT_EQ(source.category->name, QStringLiteral("Lunch"));
    ASSERT_TRUE(source.parentCategory);
    EXPECT_EQ(source.parentCategory->name, QStringLiteral("Food"));
    // The id "gone" has no tag in the table and is left out; the remaining tags keep the order of
    // the bill.
    EXPECT_EQ(tagNames(source), (QStringList { "Trip", "Work" }));
    // Refunds in the order of the links; 103 does not exist; each with category and tags.
    ASSERT_TRUE(source.refundBills);
    EXPECT_EQ(ids(*source.refundBills), (QList<qint64> { 101, 102 }));
    EXPECT_EQ((*source.refundBills)[0].category->name, QStringLiteral("Salary"));
    EXPECT_EQ(tagNames((*source.refundBills)[0]), (QStringList { "Work" }));
    EXPECT_FALSE((*source.refundBills)[1].category); // category id 0: none
    ASSERT_TRUE(source.baoxiaoBills);
    EXPECT_EQ(ids(*source.baoxiaoBills), (QList<qint64> { 104 }));
    // Bill 105 names category 99, which is not stored. The bill stays in the list without a
    // category.
    EXPECT_FALSE(bills[2].category);
    EXPECT_FALSE(bills[2].refundBills);

    // Without categories and reimbursement records; a filter that sees the sub-bills.
    const QList<Bill> plain = dao.listFromDB(rows, false,
        { .filter = [](const Bill &b) { return b.refundBills.has_value(); },
            .loadSubBaoxiaoBills = false });
    ASSERT_EQ(ids(plain), (QList<qint64> { 100 }));
    EXPECT_FALSE(plain[0].category);
    EXPECT_FALSE(plain[0].baoxiaoBills);
    // Tags are loaded even though categories and reimbursement records are switched off.
    EXPECT_EQ(tagNames(plain[0]), (QStringList { "Trip", "Work" }));
    EXPECT_TRUE(dao.listFromDB({}, true).isEmpty());
}

TEST_F(BillDaoTest, FindByIdLoadsWhatIsAskedFor)
{
    store({ withTags(ofCategory(bill(1, 100), 2), { "t1" }), ofCategory(refundOf(2, 100, 1), 0) });
    BillDao dao(dbp());
    // Without the flags neither the category nor the tags are looked up, although the bill has the
    // ids of both.
    const auto plain = dao.findById(1);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->category);
    EXPECT_FALSE(plain->tagList);
    const auto full = dao.findById(1, true, true);
    EXPECT_EQ(full->category->name, QStringLiteral("Lunch"));
    EXPECT_EQ(tagNames(*full), (QStringList { "Trip" }));
    EXPECT_FALSE(full->refundBills); // no sub-bills here
    // Category id 0 means none, so asking for the category still leaves it empty.
    EXPECT_FALSE(dao.findById(2, true, true)->category);
    EXPECT_FALSE(dao.findById(3));
}

TEST_F(BillDaoTest, ListsByTagAssetAndBatch)
{
    const auto other = [](Bill b) {
        b.userid = QStringLiteral("u2");
        return b;
    };
    const auto deleted = [](Bill b) {
        b.status = Bill::kStatusDeleted;
        return b;
    };
    // Sets the three account links and the batch together, so each bill below shows at a glance on
    // which side an account stands.
    const auto onAccounts = [](Bill b, qint64 asset, qint64 from, qint64 target, qint64 pack) {
        b.assetid = asset;
        b.fromid = from;
        b.targetid = target;
        b.packId = pack;
        return b;
    };
    // Account 7 appears as assetid, fromid and targetid in turn. Bill 5 is deleted and bill 6
    // belongs to another user, so neither may appear in any list.
    store({
        onAccounts(withTags(bill(1, 1000), { "t1" }), 7, -1, -1, 5),
        onAccounts(withTags(bill(2, 2000), { "t2", "t1" }), -1, 7, 8, 5),
        onAccounts(withTags(bill(3, 3000), { "t2" }), -1, 8, 7, 6),
        onAccounts(bill(4, 4000), 7, -1, -1, 5),
        onAccounts(deleted(withTags(bill(5, 2500), { "t1" })), 7, -1, -1, 5),
        onAccounts(other(withTags(bill(6, 2600), { "t1" })), 7, -1, -1, 5),
        onAccounts(bill(7, 0), 7, -1, -1, -1),
    });
    BillDao dao(dbp());
    struct TagCase
    {
        QSet<QString> tags;
        // The end stands before the start, in the order listByTag takes them. An end of 0 leaves
        // that side open, as does a start of 0 or -1.
        qint64 end, start;
        QList<qint64> expected;
    } tagCases[] = {
        { {}, 3000, 1000, { 3, 2, 1 } }, // both bounds inclusive
        { {}, 0, -1, { 4, 3, 2, 1, 7 } }, // open on both sides
        { { "t1" }, 0, 0, { 2, 1 } }, // bill 7 has no tags
        { { "t1", "t2" }, 0, 1500, { 3, 2 } },
        { { "t9" }, 0, 0, {} },
    };
    for (const TagCase &c : tagCases) {
        SCOPED_TRACE(c.start);
        // An empty tag set does not restrict the list, so bills without tags appear. Several tags
        // mean "at least one of them": t1 and t2 from 1500 on give bills 3 and 2, while bill 1 at
        // 1000 is too early.
        EXPECT_EQ(ids(dao.listByTag(kDaoUser, c.tags, c.end, c.start)), c.expected);
    }
    // The narrowing in SQL matches whole quoted ids ("t1" is not "t10"), and an id that JSON
    // writes escaped still finds its bills.
    store({ withTags(bill(8, 5000), { "t10" }), withTags(bill(9, 5100), { "a\"b" }) });
    // From 4500 on there are just bills 8 and 9. A search for the bare text t1 would wrongly find
    // bill 8 with its tag t10.
    EXPECT_EQ(ids(dao.listByTag(kDaoUser, { QStringLiteral("t1") }, 0, 4500)), (QList<qint64> {}));
    EXPECT_EQ(ids(dao.listByTag(kDaoUser, { QStringLiteral("t10") }, 0, 0)), (QList<qint64> { 8 }));
    // In JSON the quote inside the id is written with a backslash, so the search text has to be
    // escaped the same way.
    EXPECT_EQ(ids(dao.listByTag(kDaoUser, { QStringLiteral("a\"b"), QStringLiteral("t2") }, 0, 0)),
        (QList<qint64> { 9, 3, 2 }));

    // Any of the three links is enough: bill 2 comes from account 7, bill 3 goes to it, and the
    // others have it as assetid.
    EXPECT_EQ(ids(dao.listByAsset(kDaoUser, 7)), (QList<qint64> { 4, 3, 2, 1, 7 }));
    // Here the start comes before the end, the reverse of listByTag. Both bounds are inclusive.
    EXPECT_EQ(ids(dao.listByAsset(kDaoUser, 7, 1000, 3000)), (QList<qint64> { 3, 2, 1 }));
    EXPECT_EQ(ids(dao.listByAsset(kDaoUser, 8, -1)), (QList<qint64> { 3, 2 }));
    EXPECT_TRUE(dao.listByAsset(kDaoUser, 9).isEmpty());

    EXPECT_EQ(ids(dao.listByPackId(kDaoUser, 5)), (QList<qint64> { 4, 2, 1 }));
    // With an account given, bill 2 drops out although its fromid is 7, so the account is compared
    // with assetid here. The false turns the order to oldest first.
    EXPECT_EQ(ids(dao.listByPackId(kDaoUser, 5, 7, false)), (QList<qint64> { 1, 4 }));
}

TEST_F(BillDaoTest, LastAccountsOfTransfersAndCategories)
{
    // The clock takes milliseconds while bill times are seconds, so "now" is 5000 on the scale of
    // the bills below.
    FakeClock clock(5000 * 1000LL);
    const auto transfer = [](qint64 id, qint64 time, int type, qint64 from, qint64 book) {
        Bill b = bill(id, time, type);
        b.fromid = from;
        b.bookId = book;
        return b;
    };
    const auto paid = [](qint64 id, qint64 time, int type, qint64 asset, qint64 cate) {
        Bill b = bill(id, time, type);
        b.assetid = asset;
        b.cateid = cate;
        return b;
    };
    store({
        transfer(1, 1000, Bill::kTypeTransfer, 11, -1),
        transfer(2, 2000, Bill::kTypeCreditRepay, 12, -1),
        transfer(3, 3000, Bill::kTypeTransfer, 13, 4), // another book
        with(transfer(4, 2500, Bill::kTypeTransfer, 14, -1),
            [](Bill &b) { b.status = Bill::kStatusDeleted; }),
        paid(10, 1000, Bill::kTypeSpend, 21, 1),
        paid(11, 2000, Bill::kTypeSpend, 22, 1),
        paid(12, 4000, Bill::kTypeRefund, 23, 1),
        paid(13, 4500, Bill::kTypeBaoxiaoRecord, 24, 1),
        paid(14, 9000, Bill::kTypeSpend, 25, 1), // in the future
        paid(15, 3000, Bill::kTypeSpend, 26, 3),
    });
    BillDao dao(dbp());
    // The result is the id of the account paid from, not of the bill. Bill 4 is newer but deleted
    // and bill 3 is in another book, so bill 2 decides. Repayments of credit count as transfers
    // here.
    EXPECT_EQ(dao.findLastBillOfTransfer(kDaoUser, -1), 12);
    EXPECT_EQ(dao.findLastBillOfTransfer(kDaoUser, 4), 13);
    // Without a matching bill the result is -1.
    EXPECT_EQ(dao.findLastBillOfTransfer(kDaoUser, 5), -1);
    EXPECT_EQ(dao.findLastBillOfTransfer(QStringLiteral("u2"), -1), -1);
    // Bill 11 decides. Bills 12 and 13 are newer but are a refund and a reimbursement record, and
    // bill 14 at 9000 lies after the current time of 5000.
    EXPECT_EQ(dao.findLastBillByCategory(kDaoUser, daoCategory(1, "Food")), 22);
    EXPECT_EQ(dao.findLastBillByCategory(kDaoUser, daoCategory(2, "Lunch")), -1);
}

TEST_F(BillDaoTest, RenamingAnAccountRewritesOnlyItsSide)
{
    const auto onAccounts
        = [](qint64 id, int type, qint64 asset, qint64 from, qint64 target, const char *desc) {
              Bill b = bill(id, 1000 + id, type);
              b.assetid = asset;
              b.fromid = from;
              b.targetid = target;
              // No text gives a null string, not an empty one, so the test can tell whether the
              // rename leaves null alone.
              b.descinfo = desc ? QString::fromUtf8(desc) : QString();
              return b;
          };
    // Account 7 is "A"; account 8 is "AB".
    store({
        onAccounts(1, Bill::kTypeTransfer, -1, 7, 8, "A->AB"),
        onAccounts(2, Bill::kTypeTransfer, -1, 8, 7, "AB->A"),
        onAccounts(3, Bill::kTypeCreditRepay, -1, 7, 9, "A->Card A"),
        onAccounts(4, Bill::kTypeSpend, 7, -1, -1, "A"),
        onAccounts(5, Bill::kTypeTransfer, -1, 7, 8, nullptr),
        onAccounts(6, Bill::kTypeTransfer, -1, 7, 8, "Cash->AB"), // not the shape expected
        onAccounts(7, Bill::kTypeIncome, 8, -1, -1, "AB"),
        with(onAccounts(8, Bill::kTypeSpend, 7, -1, -1, "A"),
            [](Bill &b) { b.userid = QStringLiteral("u2"); }),
    });
    BillDao dao(dbp());
    // Which part of "A->AB" is rewritten depends on the side account 7 is on. A plain text
    // replacement would turn bill 3 into "W->Card W" and damage "AB" in bills 1 and 2.
    EXPECT_TRUE(dao.changeAssetName(kDaoUser, 7, QStringLiteral("A"), QStringLiteral("W")));
    struct Case
    {
        qint64 id;
        const char *desc;
    } cases[] = {
        { 1, "W->AB" },
        { 2, "AB->W" },
        { 3, "W->Card A" },
        { 4, "W" },
        { 5, nullptr },
        { 6, "Cash->AB" },
        { 7, "AB" },
        { 8, "A" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString expected = c.desc ? QString::fromUtf8(c.desc) : QString();
        const QString stored = dao.findById(c.id)->descinfo;
        EXPECT_EQ(stored, expected);
        // QString treats null and empty as equal in comparisons, so the difference needs a check
        // of its own.
        EXPECT_EQ(stored.isNull(), expected.isNull());
    }
    // The other account, whose name holds the first one's.
    EXPECT_TRUE(dao.changeAssetName(kDaoUser, 8, QStringLiteral("AB"), QStringLiteral("X")));
    // The text now starts with "W" from the first rename, and the second one changes just the part
    // behind the arrow.
    EXPECT_EQ(dao.findById(1)->descinfo, QStringLiteral("W->X"));
    EXPECT_EQ(dao.findById(2)->descinfo, QStringLiteral("X->W"));
    EXPECT_EQ(dao.findById(7)->descinfo, QStringLiteral("X"));
}

TEST_F(BillDaoTest, ClearingBooksAndBatches)
{
    const auto in = [](qint64 id, qint64 time, qint64 book, const char *user, qint64 pack = -1) {
        Bill b = bill(id, time);
        b.bookId = book;
        b.userid = QString::fromUtf8(user);
        b.packId = pack;
        return b;
    };
    store({
        in(1, 100, -1, "u1"),
        in(2, 200, -1, "u1"),
        in(3, 150, -1, "u2"),
        in(4, 100, 9, "u1"),
        in(5, 150, 9, "u2"),
        in(6, 200, 9, "u2"),
        in(7, 100, 3, "u1", 42),
        in(8, 100, 3, "u2", 42),
        in(9, 100, 3, "u1", 0),
    });
    BillDao dao(dbp());
    // Bill 1 goes. Bill 2 lies at 200, the excluded end, and bill 3 is in the default book of u2,
    // which has the same book id -1.
    EXPECT_EQ(dao.clearBook(kDaoUser, -1, 100, 200), 1); // end excluded; u2's stays
    // Bills 4 and 5 go, although 5 belongs to u2: a shared book is cleared for all its members.
    // Bill 6 at 200 stays.
    EXPECT_EQ(dao.clearBook(kDaoUser, 9, 100, 200), 2); // every member's
    EXPECT_EQ(allIds(dao), (QList<qint64> { 2, 3, 6, 7, 8, 9 }));

    // Batch ids 0 and -1 mean "no batch". Taken literally, they would delete bill 9 and the user's
    // other bills that were never imported together.
    dao.deleteImportList(kDaoUser, 0);
    dao.deleteImportList(kDaoUser, -1);
    EXPECT_EQ(dao.count(), 6);
    dao.deleteImportList(kDaoUser, 42);
    EXPECT_FALSE(dao.findById(7));
    EXPECT_TRUE(dao.findById(8)); // another user's bill of the batch
    EXPECT_TRUE(dao.findById(9));
}

TEST_F(BillDaoTest, UndoingReimbursementsDeletesTheirRecords)
{
    // Record 13 points to bill 1, but bill 1 does not list it. Record 14 points there too but
    // belongs to another user.
    store({
        withBaoxiao(bill(1, 100, Bill::kTypeBaoxiao), { { 11, 5 } }),
        withBaoxiao(bill(2, 100, Bill::kTypeBaoxiao), { { 12, 5 } }),
        recordOf(11, 200, 1),
        recordOf(12, 200, 2),
        recordOf(13, 200, 1),
        with(recordOf(14, 200, 1), [](Bill &b) { b.userid = QStringLiteral("u2"); }),
    });
    BillDao dao(dbp());
    // The bill passed in carries no links, so its records have to be found through the source id
    // they hold. That is why 13 goes as well as 11.
    EXPECT_TRUE(dao.deleteBaoxiaoEdBills(kDaoUser, { bill(1, 100) }));
    EXPECT_FALSE(dao.findById(11));
    EXPECT_FALSE(dao.findById(13));
    EXPECT_TRUE(dao.findById(12));
    EXPECT_TRUE(dao.findById(14));
    // The source bill itself is kept; its records are what gets deleted.
    EXPECT_TRUE(dao.findById(1));
    // An empty list counts as done, not as a failure.
    EXPECT_TRUE(dao.deleteBaoxiaoEdBills(kDaoUser, {}));
}

// Deleting account 7: bills that exist only through it go, the others lose their links to it;
// bills deleted here, other users' bills and other accounts' bills stay as they are.
TEST_F(BillDaoTest, UnlinkingADeletedAccountDeletesOrUnlinksItsBills)
{
    struct Case
    {
        const char *name;
        int type;
        qint64 assetid, fromid, targetid;
        bool deleted;
        // The links expected afterwards. For a bill that is deleted they are not compared, so the
        // zeros in those rows carry no meaning.
        qint64 assetAfter, fromAfter, targetAfter;
        int status = Bill::kStatusSynced;
        const char *user = "u1";
    };
    // The same link can mean deletion or unlinking depending on the type: a type 6 bill with
    // assetid 7 is deleted, while an expense of type 0 with the same link stays and gets -1.
    const Case cases[] = {
        { "borrowing on it", 6, 7, -1, 3, true, 0, 0, 0 },
        { "repayment of it", 9, 7, 3, -1, true, 0, 0, 0 },
        { "receipt into it as money account", 4, 3, -1, 7, false, 3, -1, -1 },
        { "interest of it", 10, 3, 7, -1, true, 0, 0, 0 },
        { "interest received into it", 11, 7, 8, -1, false, -1, 8, -1 },
        { "transfer out of it", 2, -1, 7, 3, true, 0, 0, 0 },
        { "repayment into it", 3, -1, 3, 7, true, 0, 0, 0 },
        { "expense", 0, 7, -1, -1, false, -1, -1, -1 },
        { "reimbursed into itself", 5, 7, -1, 7, false, -1, -1, -1 },
        { "refund", 20, 7, -1, -1, false, -1, -1, -1 },
        { "deleted here", 2, -1, 7, 3, false, -1, 7, 3, Bill::kStatusDeleted },
        { "of another user", 2, -1, 7, 3, false, -1, 7, 3, Bill::kStatusSynced, "u2" },
        { "of another account", 0, 3, -1, -1, false, 3, -1, -1 },
    };
    QList<Bill> bills;
    // Ids are given in the order of the cases, starting at 1. The second loop counts the same way,
    // so both must walk the cases in the same order.
    qint64 id = 1;
    for (const Case &c : cases) {
        Bill b = bill(id++, 100, c.type);
        b.assetid = c.assetid;
        b.fromid = c.fromid;
        b.targetid = c.targetid;
        b.status = c.status;
        b.userid = QString::fromUtf8(c.user);
        bills << b;
    }
    BillDao dao(dbp());
    dao.saveAll(bills);

    const BillDao::AssetUnlinkCount count = dao.unlinkAsset(QStringLiteral("u1"), 7);
    EXPECT_EQ(count.deleted, 5);
    // Counts links, not bills. Five bills are unlinked, but the one reimbursed into itself has the
    // account in both assetid and targetid, which makes six.
    EXPECT_EQ(count.linksCleared, 6);
    id = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The id moves on before the early continue below, so deleted bills do not shift the
        // numbering of the cases after them.
        const std::optional<Bill> after = dao.findById(id++);
        ASSERT_EQ(!after, c.deleted);
        if (!after)
            continue;
        EXPECT_EQ(after->assetid, c.assetAfter);
        EXPECT_EQ(after->fromid, c.fromAfter);
        EXPECT_EQ(after->targetid, c.targetAfter);
        // Clearing a link leaves the status as it was, so a synced bill is still synced.
        EXPECT_EQ(after->status, c.status);
    }
}

TEST_F(BillDaoTest, ServerBillsAreStoredWithTheirCategoriesWholeOrNotAtAll)
{
    // Makes the database refuse a category of this name, so the save fails partway through.
    failInsertsWhen("category", "NEW.name='Broken'");
    BillDao dao(dbp());
    // saveAll of server bills: the bills and their categories together.
    Bill withBrokenCategory = bill(4, 100);
    withBrokenCategory.category = daoCategory(61, "Broken");
    // Bill 5 is valid and comes first in the list. Its absence afterwards shows that the failing
    // category undid the whole save.
    EXPECT_THROW(dao.saveAll({ bill(5, 100), withBrokenCategory }), DbError);
    EXPECT_FALSE(dao.findById(5));
}

// When several bills bring a category with the same id, the first one is stored and later ones do
// not overwrite it.
TEST_F(BillDaoTest, ServerBillsBringTheFirstCategoryOfEachId)
{
    Bill a = bill(1, 100);
    a.category = daoCategory(70, "First");
    Bill b = bill(2, 100);
    b.category = daoCategory(70, "Second");
    BillDao(dbp()).saveAll({ a, b });
    EXPECT_EQ(CategoryDao(dbp()).findById(70)->name, QStringLiteral("First"));
}
