#include "base/database/account_day_sums.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"
#include "base/network/parser/sync_result_pull.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"

#include <algorithm>

using namespace billtest;

namespace {

const QString kSyncUser = QStringLiteral("u1");

Bill withStatus(Bill b, int status)
{
    b.status = status;
    return b;
}

Bill ofUser(Bill b, const char *user)
{
    b.userid = QString::fromUtf8(user);
    return b;
}

Category syncCategory(qint64 id, const char *name)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = id;
    c.bookId = -1;
    c.userid = kSyncUser;
    return c;
}

class BillSyncDaoTest : public DaoTest
{
protected:
    void store(const QList<Bill> &bills) { BillDao(dbp()).saveAll(bills); }

    std::optional<Bill> stored(qint64 id) { return BillDao(dbp()).findById(id); }

    // Every column of every row of `table` in rowid order, each as its storage class and its
    // bytes, so two files compare byte for byte.
    static Json storedBytes(Database &db, const std::string &table)
    {
        std::string columns;
        for (const Json &column :
            db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", { table })) {
            const std::string name = "\"" + column["name"].get<std::string>() + "\"";
            columns += (columns.empty() ? "" : ", ") + ("typeof(" + name + "), hex(" + name + ")");
        }
        return Json(db.query("SELECT rowid, " + columns + " FROM " + table + " ORDER BY rowid"));
    }

    // Extra data of a stored row as written (links are compared as stored).
    Json storedExtra(qint64 id)
    {
        return Json::parse(
            db().queryValue("SELECT extra FROM user_bill WHERE id=?", { id }).get<std::string>());
    }
};

} // namespace

TEST_F(BillSyncDaoTest, PushQueueIsNewestFirstAndLimited)
{
    QList<Bill> bills;
    for (qint64 i = 1; i <= 250; ++i)
        bills << withStatus(bill(i, 1000 + i), i % 2 ? Bill::kStatusChanged : Bill::kStatusDeleted);
    bills << bill(300, 5000); // synchronised
    bills << withStatus(ofUser(bill(301, 6000), ""), Bill::kStatusChanged); // no user yet
    bills << withStatus(ofUser(bill(302, 7000), "u2"), Bill::kStatusChanged);
    bills << withStatus(bill(303, 8000, Bill::kTypeBaoxiaoPack), Bill::kStatusChanged);
    store(bills);

    BillSyncDao dao(dbp());
    EXPECT_EQ(dao.getUnSyncCount(kSyncUser), 251);
    EXPECT_EQ(dao.getUnSyncCount(QStringLiteral("u2")), 2); // its own and the one without user
    const QList<Bill> batch = dao.listUnSync(kSyncUser, 200);
    ASSERT_EQ(batch.size(), 200);
    EXPECT_EQ(batch.first().id, 301);
    EXPECT_EQ(batch[1].id, 250);
    EXPECT_EQ(batch.last().id, 52);
    EXPECT_EQ(dao.listUnSync(kSyncUser, 1000).size(), 251);
    // The pass after it, read while the first one travels.
    QList<qint64> travelling;
    for (const Bill &b : batch)
        travelling.append(b.id);
    const QList<Bill> next = dao.listUnSync(kSyncUser, 200, nullptr, travelling);
    ASSERT_EQ(next.size(), 51);
    EXPECT_EQ(next.first().id, 51);
    EXPECT_EQ(next.last().id, 1);
}

// A waiting bill of a book the user does not hold here (it left his book list after the bill
// was saved) is not sent while his list is stored: the book is not his on the service. His
// initial book's bills go, and so does everything before he holds any book here.
TEST_F(BillSyncDaoTest, PushQueueHoldsBackBillsOfBooksTheUserDoesNotHold)
{
    const auto waiting = [](qint64 id, qint64 book) {
        Bill b = withStatus(bill(id, 1000 + id), Bill::kStatusChanged);
        b.bookId = book;
        return b;
    };
    store({ waiting(1, -1), waiting(2, 7), waiting(3, 8), withStatus(waiting(4, 8), 0) });
    BillSyncDao dao(dbp());
    EXPECT_EQ(ids(dao.listUnSync(kSyncUser, 200)), (QList<qint64> { 4, 3, 2, 1 }))
        << "no book stored yet: nothing tells";

    dbp()->execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (-1, 'u1', ''),"
                   " (7, 'u9', 'u1'), (8, 'u9', 'u2')");
    EXPECT_EQ(ids(dao.listUnSync(kSyncUser, 200)), (QList<qint64> { 2, 1 }));
    EXPECT_EQ(ids(dao.listUnSync(kSyncUser, 200, nullptr, { 2 })), (QList<qint64> { 1 }));
    // A later list brings the book: its bills go.
    dbp()->execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (8, 'u9', 'u1')");
    EXPECT_EQ(ids(dao.listUnSync(kSyncUser, 200)), (QList<qint64> { 4, 3, 2, 1 }));
}

TEST_F(BillSyncDaoTest, PulledPageLeavesUnpushedLocalChangesAlone)
{
    store({
        withRemark(bill(1, 100), "synced"),
        withStatus(withRemark(bill(2, 100), "edited here"), Bill::kStatusChanged),
        withStatus(withRemark(bill(3, 100), "deleted here"), Bill::kStatusDeleted),
        withRemark(bill(4, 100), "synced, deleted there"),
        withStatus(withRemark(bill(5, 100), "edited here, deleted there"), Bill::kStatusChanged),
        withStatus(withRemark(bill(6, 100), "deleted both"), Bill::kStatusDeleted),
    });
    QList<Bill> changes;
    for (qint64 id : { 1, 2, 3, 7 }) {
        Bill b = withRemark(bill(id, 200), "from server");
        b.cateid = 50;
        b.category = syncCategory(50, "Pulled");
        changes << b;
    }
    BillSyncDao dao(dbp());
    const int done = dao.savePullResult(changes, QList<qint64> { 4, 5, 6, 99 },
        QList<Category> { syncCategory(51, "Also pulled") });
    EXPECT_EQ(done, 2 + 1); // bills 1 and 7 stored, bill 4 deleted

    struct Case
    {
        qint64 id;
        const char *remark; // nullptr: the row is gone
        int status;
    } cases[] = {
        { 1, "from server", Bill::kStatusSynced },
        { 2, "edited here", Bill::kStatusChanged },
        { 3, "deleted here", Bill::kStatusDeleted },
        { 4, nullptr, 0 },
        { 5, "edited here, deleted there", Bill::kStatusChanged },
        { 6, "deleted both", Bill::kStatusDeleted },
        { 7, "from server", Bill::kStatusSynced },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const auto found = stored(c.id);
        ASSERT_EQ(found.has_value(), c.remark != nullptr);
        if (found) {
            EXPECT_EQ(found->remark, QString::fromUtf8(c.remark));
            EXPECT_EQ(found->status, c.status);
        }
    }
    CategoryDao categories(dbp());
    EXPECT_TRUE(categories.findById(50));
    EXPECT_TRUE(categories.findById(51));

    // A page of deletions only stores nothing; an empty page does nothing.
    EXPECT_EQ(dao.savePullResult(std::nullopt, QList<qint64> { 7 }, std::nullopt), 1);
    EXPECT_FALSE(stored(7));
    EXPECT_EQ(dao.savePullResult(QList<Bill>(), std::nullopt, QList<Category>()), 0);
}

TEST_F(BillSyncDaoTest, PulledPageIsStoredWholeOrNotAtAll)
{
    store({ bill(1, 100), bill(2, 100) });
    failInsertsWhen("category", "NEW.name='Broken'");
    BillSyncDao dao(dbp());
    EXPECT_THROW(dao.savePullResult(QList<Bill> { withRemark(bill(3, 100), "new") },
                     QList<qint64> { 1 }, QList<Category> { syncCategory(60, "Broken") }),
        DbError);
    EXPECT_FALSE(stored(3));
    EXPECT_TRUE(stored(1));
}

// A page is written in statements of many rows; the rows it leaves (and the remark index ids the
// triggers note) are byte for byte those of one INSERT OR REPLACE per bill in id order, as pages
// were stored before: every column kind, nulls, texts, odd amounts, extra data and images, a
// bill sent twice in the page (the later one wins), bills replacing stored ones, and more bills
// than one statement takes.
TEST_F(BillSyncDaoTest, PulledPageStoresTheSameBytesAsAStatementPerBill)
{
    const char *const remarks[] = { "", "it's \"quoted\"", "雨天 ☔ 午饭", "ab", "taxi 42" };
    const double amounts[] = { 0.1, 3.0, -5.5, 1234567.891, 1e15 + 0.5, 2.675, 0 };
    QList<Bill> page;
    for (qint64 i = 0; i < 2 * qint64(RowDao::kRowsPerInsert) + 37; ++i) {
        const qint64 id = 1000 + (i * 7919) % 180; // ids out of order, some sent twice
        Bill b = withRemark(bill(id, 1'700'000'000 + i * 3'600), remarks[i % 5]);
        b.money = amounts[i % 7];
        b.bookId = i % 3 == 0 ? -1 : 77;
        if (i % 4 == 0)
            b.remark = QString();
        if (i % 6 == 0)
            b.cateid = 12 + i % 5;
        if (i % 5 == 0)
            b = withTags(withRefunds(b, { { 5, 1.5 } }), { QStringLiteral("t1") });
        if (i % 7 == 0)
            b.images = QStringList { QStringLiteral("a.png"), QStringLiteral("b c.jpg") };
        if (i % 11 == 0)
            b.userid = QString(); // nobody's
        b.descinfo = i % 2 ? QStringLiteral("desc %1").arg(i) : QString();
        b.fromact = i % 8 == 0 ? QStringLiteral("from") : QString();
        b.assetid = i % 9 == 0 ? 31 : -1;
        b.platform = i % 10;
        page.append(b);
    }
    const QList<Bill> before = { withRemark(bill(1000, 5), "stored before"), bill(1007, 6),
        withRemark(bill(5, 7), "untouched") };

    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    const std::unique_ptr<Database> other
        = DBProvider::openDatabase(otherDir.filePath(QStringLiteral("other.db")), QString());
    // The former way: the page in id order (a later bill of an id after an earlier one), one
    // statement per bill.
    const auto statementPerBill = [](Database &db, QList<Bill> bills) {
        std::stable_sort(
            bills.begin(), bills.end(), [](const Bill &a, const Bill &b) { return a.id < b.id; });
        Transaction tx(db);
        BillDao dao(&db);
        for (const Bill &b : bills)
            dao.insertOrReplaceRow(b.toDbJson());
        tx.commit();
    };
    statementPerBill(*other, before);
    statementPerBill(*other, page);
    store(before);
    EXPECT_EQ(BillSyncDao(dbp()).savePullResult(page, std::nullopt, std::nullopt), page.size());

    const Json rows = storedBytes(db(), "user_bill");
    EXPECT_EQ(rows.size(), 181u); // 180 ids of the page and one untouched
    EXPECT_EQ(rows, storedBytes(*other, "user_bill"));
    const std::string pending(Schema::kRemarkIndexPending);
    EXPECT_EQ(storedBytes(db(), pending), storedBytes(*other, pending));
    // The later bill of an id sent twice is the one kept.
    const auto last
        = std::find_if(page.crbegin(), page.crend(), [](const Bill &b) { return b.id == 1000; });
    ASSERT_NE(last, page.crend());
    EXPECT_EQ(stored(1000)->time, last->time);
}

// A page read from its answer's text (the pull's tap: plain bills straight from the parse, the
// others through the bill reader) stores the same bytes as its bills read from their trees and
// stored a statement per bill: texts with escapes, large ids, amounts, nulls, missing and
// unknown keys, extra data, images and categories, a bill sent twice.
TEST_F(BillSyncDaoTest, APageReadFromItsTextStoresTheSameBytesAsItsBills)
{
    const std::string changes = R"([
        {"id":30,"userid":"u1","bookid":7,"type":0,"remark":"a \"b\" \\ \u00e9\ud83d\ude00",
         "money":-12.34,"status":1,"cateid":3,"time":1700000000,"createtime":1700000000,
         "updatetime":1700000001,"assetid":5,"fromid":-1,"targetid":-1,"descinfo":null,
         "extra":null,"fromact":"a","targetact":null,"packid":-1,"platform":120,
         "username":"Ann","bookname":"Home","images":null,"category":null},
        {"money":3,"time":5,"status":1,"type":1,"userid":"u1","id":9007199254740993,
         "unknown":{"x":[1,{"y":null}]}},
        {"id":12,"userid":"","type":2,"status":1,"time":7,"money":0.1,"remark":"",
         "fromid":4,"targetid":8},
        {"id":13,"userid":"u1","type":0,"status":1,"time":8,"money":1,"bookid":"77",
         "createtime":"1700000000","extra":{"tags":["t1"],"rfds":{"5":1.5}},
         "images":["a.png"],"cateid":50,"category":{"id":50,"name":"Pulled","type":0}},
        {"id":12,"userid":"u1","type":0,"status":1,"time":9,"money":2.675,"remark":"again"},
        {"id":14,"userid":"u1","type":0,"status":1,"time":10,"money":1e15,"remark":"\ufeffx\u0000y"}
    ])";
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    const std::unique_ptr<Database> other
        = DBProvider::openDatabase(otherDir.filePath(QStringLiteral("other.db")), QString());
    QList<Bill> bills;
    for (const Json &element : Json::parse(changes))
        bills.append(*Bill::fromJson(element));
    std::stable_sort(
        bills.begin(), bills.end(), [](const Bill &a, const Bill &b) { return a.id < b.id; });
    {
        Transaction tx(*other);
        for (const Bill &b : bills) {
            if (b.category)
                CategoryDao(other.get()).insertOrReplaceRow(b.category->toDbJson());
        }
        BillDao dao(other.get());
        for (const Bill &b : bills)
            dao.insertOrReplaceRow(b.toDbJson());
        tx.commit();
    }

    // The elements one by one into the tap, as the answer's parse hands them.
    PulledBillTap tap;
    tap.beginList();
    for (const Json &element : Json::parse(changes))
        ASSERT_TRUE(Json::sax_parse(element.dump(), &tap));
    EXPECT_EQ(tap.plainBills(), 5);
    EXPECT_EQ(BillSyncDao(dbp()).savePulledPage(tap.takeBills(), std::nullopt, std::nullopt), 6);

    EXPECT_EQ(storedBytes(db(), "user_bill"), storedBytes(*other, "user_bill"));
    EXPECT_EQ(storedBytes(db(), "category"), storedBytes(*other, "category"));
    const std::string pending(Schema::kRemarkIndexPending);
    EXPECT_EQ(storedBytes(db(), pending), storedBytes(*other, pending));
    EXPECT_EQ(stored(12)->remark, QStringLiteral("again"));
}

// Plain bills are bound from their values, not from their rows: into bill tables of other
// layouts (older files' NOT NULL columns, with and without defaults, literal or not, columns the
// rows lack) they store what their JSON rows store through makeStorable, byte for byte, and a
// table without one of their columns refuses them as it refuses the rows. The elements: every key,
// the required keys alone (the others' defaults), every other key null, escapes, large ids, a key
// sent twice, and an id sent three times with a bill of extra data (not plain) between.
TEST_F(BillSyncDaoTest, PlainBillsStoreWhatTheirRowsStoreInEveryLayout)
{
    const std::string changes = R"([
        {"id":9223372036854775807,"userid":"u1","bookid":-9223372036854775807,"type":4,
         "remark":"a \"b\" \\ \/ \u00e9\ud83d\ude00\n","money":-12.34,"status":1,"cateid":3,
         "time":1700000000,"createtime":1700000000,"updatetime":1700000001,"assetid":5,
         "fromid":6,"targetid":7,"descinfo":"d","extra":null,"fromact":"a","targetact":"b",
         "packid":8,"platform":120,"username":"Ann","bookname":"Home","images":null,
         "category":null},
        {"id":21,"userid":"","type":0,"status":1,"time":5,"money":3},
        {"id":22,"userid":"u1","type":0,"status":1,"time":6,"money":1.5,"bookid":null,
         "remark":null,"cateid":null,"createtime":null,"updatetime":null,"assetid":null,
         "fromid":null,"targetid":null,"descinfo":null,"fromact":null,"targetact":null,
         "packid":null,"platform":null,"username":null,"bookname":null},
        {"id":23,"userid":"u1","type":0,"status":1,"time":7,"money":2,"remark":"first",
         "remark":"second","money":4},
        {"id":24,"userid":"u1","type":0,"status":1,"time":8,"money":1,"remark":"plain"},
        {"id":24,"userid":"u1","type":0,"status":1,"time":9,"money":1,"extra":{"tags":["t"]}},
        {"id":24,"userid":"u1","type":0,"status":1,"time":10,"money":1,"remark":"last"}
    ])";
    const char *const kCommon = "id INTEGER PRIMARY KEY, type INTEGER DEFAULT 0, money NUMBER NOT"
                                " NULL, status INTEGER, time INTEGER, createtime INTEGER,"
                                " updatetime INTEGER, extra TEXT, ";
    const struct
    {
        const char *what;
        std::string columns;
        bool refused;
    } layouts[] = {
        { "every column may be null",
            "userid TEXT, remark TEXT, cateid INTEGER, assetid INTEGER, fromid INTEGER,"
            " targetid INTEGER, descinfo TEXT, fromact TEXT, targetact TEXT, packid INTEGER"
            " DEFAULT -1, bookid INTEGER DEFAULT -1, images TEXT, platform INTEGER DEFAULT 0,"
            " username TEXT, bookname TEXT",
            false },
        { "NOT NULL columns without defaults, and columns the rows lack",
            "userid TEXT NOT NULL, remark TEXT NOT NULL, cateid INTEGER NOT NULL, assetid INT"
            " NOT NULL, fromid INTEGER, targetid INTEGER, descinfo VARCHAR(20) NOT NULL, fromact"
            " CLOB NOT NULL, targetact TEXT NOT NULL, packid INTEGER NOT NULL, bookid INTEGER,"
            " images BLOB NOT NULL, platform REAL NOT NULL, username NOT NULL, bookname NUMERIC"
            " NOT NULL, tags TEXT NOT NULL, kind INT NOT NULL, flag INTEGER NOT NULL DEFAULT 3,"
            " note TEXT",
            false },
        { "NOT NULL columns with defaults, literal or not",
            "userid TEXT, remark TEXT NOT NULL DEFAULT 'it''s', cateid INTEGER NOT NULL DEFAULT"
            " 7, assetid INTEGER NOT NULL DEFAULT -2, fromid INTEGER NOT NULL DEFAULT (1+1),"
            " targetid INTEGER NOT NULL DEFAULT NULL, descinfo TEXT NOT NULL DEFAULT (lower('X')),"
            " fromact TEXT NOT NULL DEFAULT '', targetact NUMERIC NOT NULL DEFAULT 2.5, packid"
            " INTEGER DEFAULT -1, bookid INTEGER DEFAULT -1, images TEXT NOT NULL DEFAULT -4,"
            " platform INTEGER NOT NULL DEFAULT 0, username TEXT NOT NULL DEFAULT 'nobody',"
            " bookname TEXT NOT NULL DEFAULT \"quoted\"",
            false },
        { "a column missing",
            "userid TEXT, remark TEXT, cateid INTEGER, assetid INTEGER, fromid INTEGER,"
            " targetid INTEGER, descinfo TEXT, fromact TEXT, targetact TEXT, packid INTEGER,"
            " bookid INTEGER, images TEXT, platform INTEGER, username TEXT",
            true },
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string create
            = "CREATE TABLE user_bill (" + std::string(kCommon) + layout.columns + ")";
        Database plain(dir.filePath(QStringLiteral("plain.db")));
        Database rows(dir.filePath(QStringLiteral("rows.db")));
        plain.exec(create);
        rows.exec(create);

        PulledBillTap tap;
        tap.beginList();
        for (const Json &element : Json::parse(changes))
            ASSERT_TRUE(Json::sax_parse(element.dump(), &tap));
        ASSERT_EQ(tap.plainBills(), 6);
        std::vector<PulledBill> bills = tap.takeBills();
        // The rows, in the order the page stores them, one statement each.
        std::vector<Json> jsonRows;
        std::vector<PulledBill> sorted = bills;
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const PulledBill &a, const PulledBill &b) { return a.id < b.id; });
        for (const PulledBill &bill : sorted)
            jsonRows.push_back(bill.rowJson());

        if (layout.refused) {
            EXPECT_THROW(BillDao(&plain).storeBills(std::move(bills)), DbError);
            EXPECT_THROW(RowDao("user_bill", &rows).insertOrReplaceRow(jsonRows.front()), DbError);
            continue;
        }
        {
            Transaction tx(plain);
            BillDao(&plain).storeBills(std::move(bills));
            tx.commit();
        }
        {
            Transaction tx(rows);
            RowDao dao("user_bill", &rows);
            for (const Json &row : jsonRows)
                dao.insertOrReplaceRow(row);
            tx.commit();
        }
        const Json stored = storedBytes(plain, "user_bill");
        EXPECT_EQ(stored.size(), 5u);
        EXPECT_EQ(stored, storedBytes(rows, "user_bill"));
        EXPECT_EQ(plain.queryValue("SELECT remark FROM user_bill WHERE id=23"), "second");
        EXPECT_EQ(plain.queryValue("SELECT time FROM user_bill WHERE id=24"), 10);
    }
}

// A bill refused half way through the page's last statement undoes the statements before it.
TEST_F(BillSyncDaoTest, APageFailingInALaterStatementStoresNothing)
{
    store({ bill(1, 100) });
    failInsertsWhen("user_bill", "NEW.id=" + std::to_string(2 * RowDao::kRowsPerInsert + 5));
    QList<Bill> page;
    for (qint64 id = 1; id <= 2 * qint64(RowDao::kRowsPerInsert) + 10; ++id)
        page.append(withRemark(bill(id, 200), "pulled"));
    EXPECT_THROW(BillSyncDao(dbp()).savePullResult(page, std::nullopt, std::nullopt), DbError);
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill"), 1);
    EXPECT_EQ(stored(1)->remark, QString());
}

TEST_F(BillSyncDaoTest, PushVerdictsMarkMoveAndDelete)
{
    store({
        withStatus(bill(1, 100), Bill::kStatusChanged),
        withStatus(bill(2, 100), Bill::kStatusChanged),
        withStatus(bill(3, 100), Bill::kStatusDeleted),
        withStatus(bill(4, 100), Bill::kStatusChanged), // left out of every list
        withStatus(bill(5, 100), Bill::kStatusChanged), // conflicting
    });
    BillSyncDao dao(dbp());
    qint64 next = 900;
    const auto moves = dao.saveSyncResultV1({ .newIds = QList<qint64> { 1 },
                                                .updateIds = QList<qint64> { 2, 77 },
                                                .confIds = QList<qint64> { 5, 78 },
                                                .delIds = QList<qint64> { 3 } },
        [&next] { return next++; });
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], (std::pair<qint64, qint64> { 5, 900 }));
    EXPECT_EQ(stored(1)->status, Bill::kStatusSynced);
    EXPECT_EQ(stored(2)->status, Bill::kStatusSynced);
    EXPECT_FALSE(stored(3));
    EXPECT_EQ(stored(4)->status, Bill::kStatusChanged);
    EXPECT_FALSE(stored(5));
    EXPECT_EQ(stored(900)->status, Bill::kStatusChanged);
    EXPECT_EQ(ids(dao.listUnSync(kSyncUser, 200)), (QList<qint64> { 900, 4 }));

    // Nothing at all is fine too.
    EXPECT_TRUE(dao.saveSyncResultV1({}).isEmpty());
}

// The verdicts on a pass of more bills than one statement marks (500 ids a statement): every
// bill named is marked synchronised, nobody's taking the pusher as owner, every deletion goes,
// the bills no verdict names keep waiting, and the account day sums of the bills (on an account,
// a third of them nobody's) stay those a build from the bills gives.
TEST_F(BillSyncDaoTest, VerdictsOnALargePassMarkEveryBillNamed)
{
    QList<Bill> bills;
    for (qint64 id = 1; id <= 1300; ++id) {
        Bill b = withStatus(bill(id, 1700000000 + id * 3600),
            id > 1200 ? Bill::kStatusDeleted : Bill::kStatusChanged);
        b.assetid = 1 + id % 3;
        if (id % 3 == 0)
            b.userid = QString("");
        bills << b;
    }
    store(bills);
    // Without the newest and oldest times, which a bill leaving a row may leave unknown.
    const auto sums = [&] {
        std::vector<std::string> rows;
        for (const Json &row : db().query("SELECT userid, accountid, day, type, flag, links,"
                                          " bookid, n, cents, feen, feecents, couponn,"
                                          " couponcents, images FROM account_day_sums"
                                          " ORDER BY 1, 2, 3, 4, 5, 6, 7"))
            rows.push_back(row.dump());
        for (const Json &row : db().query("SELECT * FROM account_day_rest ORDER BY 1, 2, 3"))
            rows.push_back(row.dump());
        return rows;
    };
    ASSERT_FALSE(sums().empty());
    BillSyncDao::PushVerdicts verdicts;
    verdicts.pusher = kSyncUser;
    verdicts.newIds = QList<qint64>();
    verdicts.updateIds = QList<qint64>();
    verdicts.delIds = QList<qint64>();
    for (qint64 id = 1; id <= 1300; ++id) {
        if (id > 1200)
            verdicts.delIds->append(id);
        else if (id % 100 == 7)
            continue; // no verdict: keeps waiting
        else
            (id % 2 == 0 ? *verdicts.newIds : *verdicts.updateIds).append(id);
    }
    BillSyncDao(dbp()).saveSyncResultV1(verdicts);
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill"), 1200);
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill WHERE status=1 AND userid='u1'"), 1188);
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill WHERE status=2"), 12);
    // Of those left waiting, the nobody's keep their owner.
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill WHERE status=2 AND userid=''"), 4);
    const std::vector<std::string> kept = sums();
    Transaction tx(db());
    AccountDaySums::rebuild(db());
    EXPECT_EQ(sums(), kept);
    tx.rollback();
}

TEST_F(BillSyncDaoTest, ConflictingBillTakesItsLinksAlong)
{
    // 10 has two refunds (20 mine, 21 another member's) and a reimbursement record 30; 40 is
    // a bill whose old-style refund is 41. Bill 10 and bill 41 conflict; the new ids clash
    // once with an existing row.
    store({
        withStatus(
            withBaoxiao(withRefunds(bill(10, 100, Bill::kTypeBaoxiao), { { 20, 3 }, { 21, 2 } }),
                { { 30, 5 } }),
            Bill::kStatusChanged),
        refundOf(20, 200, 10), ofUser(refundOf(21, 200, 10), "u2"),
        withStatus(recordOf(30, 300, 10), Bill::kStatusChanged),
        with(bill(40, 100),
            [](Bill &b) {
                extra(b).extra->refundid = 41;
                b.extra->refundv = 4.0;
            }),
        withStatus(refundOf(41, 200, 40), Bill::kStatusChanged),
        bill(500, 100), // stands where the first new id would go
        with(bill(60, 100), [](Bill &b) { extra(b).extra->refundsid = 10; }), // not linked by 10
    });
    BillSyncDao dao(dbp());
    QList<qint64> fresh = { 500, 501, 502 };
    const auto moves = dao.saveSyncResultV1(
        { .newIds = QList<qint64> { 20 }, .confIds = QList<qint64> { 10, 41 } },
        [&fresh] { return fresh.takeFirst(); });
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0], (std::pair<qint64, qint64> { 10, 501 }));
    EXPECT_EQ(moves[1], (std::pair<qint64, qint64> { 41, 502 }));
    EXPECT_EQ(stored(500)->type, Bill::kTypeSpend); // the row in the way is untouched

    EXPECT_EQ(storedExtra(20)["refundsid"], 501);
    EXPECT_EQ(storedExtra(21)["refundsid"], 501);
    EXPECT_EQ(storedExtra(30)["bxsid"], 501);
    EXPECT_EQ(storedExtra(40)["refundid"], 502);
    EXPECT_EQ(storedExtra(60)["refundsid"], 10);
    // My synchronised refund goes to the server again with the new link; another member's
    // bill is not mine to push.
    EXPECT_EQ(stored(20)->status, Bill::kStatusChanged);
    EXPECT_EQ(stored(21)->status, Bill::kStatusSynced);
    EXPECT_EQ(stored(40)->status, Bill::kStatusChanged);

    // Loaded, the moved bill finds its refunds and its record under the links.
    const auto moved
        = BillDao(dbp()).listFromDB(dao.listAllRaw(Where::equals({ "id" }, { 501 })), false);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(ids(*moved[0].refundBills), (QList<qint64> { 20, 21 }));
    EXPECT_EQ(ids(*moved[0].baoxiaoBills), (QList<qint64> { 30 }));
}

// The user edits a bill while its push is under way: the server's verdict is about the bill as
// sent, so the edit stays waiting for the next push.
TEST_F(BillSyncDaoTest, BillEditedDuringItsPushStaysWaiting)
{
    store({ withStatus(bill(1, 100), Bill::kStatusChanged),
        withStatus(bill(2, 200), Bill::kStatusChanged),
        withStatus(bill(3, 300), Bill::kStatusChanged) });
    BillSyncDao dao(dbp());
    const QList<Bill> sent = dao.listUnSync(kSyncUser, 200);
    ASSERT_EQ(sent.size(), 3);
    store({ withStatus(withRemark(bill(1, 100), "edited"), Bill::kStatusChanged) });

    BillSyncDao::PushVerdicts verdicts;
    verdicts.newIds = QList<qint64> { 1, 3 };
    verdicts.updateIds = QList<qint64> { 2 };
    verdicts.pushed = sent;
    dao.saveSyncResultV1(verdicts);
    EXPECT_EQ(stored(1)->status, Bill::kStatusChanged);
    EXPECT_EQ(stored(1)->remark, QStringLiteral("edited"));
    EXPECT_EQ(stored(2)->status, Bill::kStatusSynced);
    EXPECT_EQ(stored(3)->status, Bill::kStatusSynced);
    EXPECT_EQ(dao.getUnSyncCount(kSyncUser), 1);

    // Without the sent bills the verdict is taken as it comes.
    verdicts.pushed.reset();
    dao.saveSyncResultV1(verdicts);
    EXPECT_EQ(stored(1)->status, Bill::kStatusSynced);
}

// The stamps a pass takes with its own read are the ones a later look at the rows gives while
// they stay untouched, for the changed bills only; an edit, even of one column, tells apart.
TEST_F(BillSyncDaoTest, PassStampsMatchTheRowsUntilOneIsEdited)
{
    store({ withStatus(bill(1, 100), Bill::kStatusChanged),
        withStatus(withRemark(bill(2, 200), "kept"), Bill::kStatusChanged),
        withStatus(bill(3, 300), Bill::kStatusDeleted) });
    BillSyncDao dao(dbp());
    QHash<qint64, std::string> stamps;
    const QList<Bill> sent = dao.listUnSync(kSyncUser, 200, &stamps);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(QSet<qint64>(stamps.keyBegin(), stamps.keyEnd()), (QSet<qint64> { 1, 2 }));
    EXPECT_EQ(stamps, dao.rowStamps({ 1, 2 }));

    db().exec("UPDATE user_bill SET remark='kepT' WHERE id=2");
    const QHash<qint64, std::string> now = dao.rowStamps({ 1, 2 });
    EXPECT_EQ(now.value(1), stamps.value(1));
    EXPECT_NE(now.value(2), stamps.value(2));
}

TEST_F(BillSyncDaoTest, VerdictsAreAppliedWholeOrNotAtAll)
{
    store({ withStatus(bill(1, 100), Bill::kStatusChanged),
        withStatus(bill(2, 100), Bill::kStatusChanged) });
    db().exec("CREATE TEMP TRIGGER no_moves BEFORE UPDATE OF id ON user_bill"
              " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    BillSyncDao dao(dbp());
    EXPECT_THROW(
        dao.saveSyncResultV1({ .newIds = QList<qint64> { 1 }, .confIds = QList<qint64> { 2 } }),
        DbError);
    EXPECT_EQ(stored(1)->status, Bill::kStatusChanged);
    EXPECT_TRUE(stored(2));
}

// The reset deletes what a pull from nothing brings back to this user: the synchronised bills of
// his books (also those other members wrote) and his own of the default book. Unpushed bills,
// other users' default-book bills, the bills of books he does not hold and those of a book
// another user of the device holds too (whose pull would not bring them back) stay.
TEST_F(BillSyncDaoTest, ResettingSyncDeletesOnlyThisUsersSynchronisedBills)
{
    const auto inBook = [](Bill b, qint64 book) {
        b.bookId = book;
        return b;
    };
    dbp()->execute("INSERT INTO user_book2 (bookid, userid, memberid) VALUES (7, 'u1', ''),"
                   " (8, 'u9', 'u1'), (9, 'u2', 'u2'), (10, 'u9', 'u1'), (10, 'u9', 'u2')");
    store(
        { inBook(bill(1, 100), -1), inBook(bill(2, 100), 7), inBook(ofUser(bill(3, 100), "u9"), 8),
            inBook(ofUser(bill(4, 100), "u2"), -1), inBook(ofUser(bill(5, 100), "u2"), 9),
            inBook(withStatus(bill(6, 100), Bill::kStatusChanged), 7),
            inBook(withStatus(bill(7, 100), Bill::kStatusDeleted), -1), inBook(bill(8, 100), 10),
            inBook(ofUser(bill(9, 100), "u2"), 10) });
    BillSyncDao dao(dbp());
    EXPECT_EQ(dao.deleteSyncedData(QString()), 0);
    EXPECT_EQ(dao.deleteSyncedData(kSyncUser), 3);
    QList<qint64> left;
    for (const Json &row : dbp()->query("SELECT id FROM user_bill ORDER BY id"))
        left << row["id"].get<qint64>();
    EXPECT_EQ(left, QList<qint64>({ 4, 5, 6, 7, 8, 9 }));
}
