// The account day sums that the database keeps as bills are written are always what a build
// from the bills gives, and the groups read from them are those of the accounts' whole lists:
// over random books written by every path that writes bills, across users, a change of time
// zone, an older file's upgrade, and a kill half way (account_day_sums_kill_test.cpp).
//
// CI runs a few seeds. Any others: NELVOX_SUMS_SEEDS="1-500" (or "4711", "3,10-12").

#include "random_bill_book.h"

#include "base/database/db_provider.h"
#include "base/database/schema.h"

#include "support/dao_fixture.h"
#include "support/scoped_time_zone.h"
#include "support/test_seeds.h"

#include <functional>

namespace account_day_sums_test {

using randombook::RandomBook;

constexpr int kSteps = 120;

class AccountDaySumsSeedTest : public DaoTest, public ::testing::WithParamInterface<quint32>
{ };

TEST_P(AccountDaySumsSeedTest, SumsAndRunsAreThoseOfTheBillsAfterEveryWrite)
{
    RandomBook book(db(), GetParam());
    QStringList steps;
    for (int i = 0; i < kSteps; ++i) {
        QString what;
        const QStringList others = book.leavingOthersAlone(what);
        steps << QStringLiteral("%1: ").arg(i) + what;
        ASSERT_TRUE(others.isEmpty()) << "seed " << GetParam() << ", step " << i << ": "
                                      << others.join(u'\n').toStdString() << "\nsteps:\n"
                                      << steps.join(QLatin1Char('\n')).toStdString();
        // The whole check every few steps (it reads every account's list three ways).
        if (i % 10 != 9 && i != kSteps - 1)
            continue;
        const QStringList faults = book.check();
        ASSERT_TRUE(faults.isEmpty())
            << "seed " << GetParam() << ", step " << i << ":\n"
            << faults.join(QLatin1Char('\n')).toStdString() << "\nsteps:\n"
            << steps.join(QLatin1Char('\n')).toStdString();
    }
    // Enough of the book went into the sums, and into the rest, for the check to mean much.
    EXPECT_GT(countRows("SELECT count(*) FROM account_day_sums"), 20);
    EXPECT_GT(countRows("SELECT count(*) FROM account_day_rest"), 5);
}

// A setting of the writes of many bills (DaySumsBulkWrite's setters: the number of bills from
// which they drop the sums' triggers, the rows a walk may pass), for a scope.
class ScopedBulkSetting
{
public:
    ScopedBulkSetting(qint64 (*set)(qint64), qint64 value)
        : set_(set)
        , kept_(set(value))
    { }
    ~ScopedBulkSetting() { set_(kept_); }
    ScopedBulkSetting(const ScopedBulkSetting &) = delete;
    ScopedBulkSetting &operator=(const ScopedBulkSetting &) = delete;

private:
    qint64 (*set_)(qint64);
    qint64 kept_;
};

// The writes of many bills at once (which keep the sums in one pass, or build a user's again,
// with the triggers held, or in every other round dropped and made again; the rows of the sums
// they change written by walks over an account's days, or one statement a row, in turns of two
// rounds) between batches of new bills and other writes: the sums stay those of the bills, and
// the users whose bills a write left alone keep their rows as they were.
TEST_P(AccountDaySumsSeedTest, WritesOfManyBillsKeepThemAndLeaveOtherUsersAlone)
{
    RandomBook book(db(), GetParam() + 1000);
    QStringList steps;
    for (int round = 0; round < 12; ++round) {
        const ScopedBulkSetting dropping(
            DaySumsBulkWrite::setManyBills, round % 2 == 0 ? 1 : 1'000'000);
        const ScopedBulkSetting walking(
            DaySumsBulkWrite::setRowsWalkedPerRow, round % 4 < 2 ? 1'000'000 : 0);
        steps << QStringLiteral("triggers %1, rows %2")
                     .arg(round % 2 == 0 ? "dropped" : "held")
                     .arg(round % 4 < 2 ? "walked" : "one by one");
        steps << book.insertMany(int(20 + book.below(60)));
        for (qint64 i = book.below(4); i >= 0; --i)
            steps << book.step();
        QString what;
        const QStringList others = book.leavingOthersAlone(what, [&] { return book.bulkStep(); });
        steps << what;
        QStringList faults = others + book.check();
        ASSERT_TRUE(faults.isEmpty())
            << "seed " << GetParam() << ", round " << round << ":\n"
            << faults.join(QLatin1Char('\n')).toStdString() << "\nsteps:\n"
            << steps.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AccountDaySumsSeedTest,
    ::testing::ValuesIn(seedsFromEnvironment("NELVOX_SUMS_SEEDS", { 1, 2, 3 })), SeedParamName());

class AccountDaySumsTest : public DaoTest
{ };

// A bill written while the process is in another zone leaves the sums out of date (readers
// walk the bills, and the lists stay right); the next opening builds them in the zone of then.
TEST_F(AccountDaySumsTest, AWriteInAnotherZoneLeavesThemToTheNextOpening)
{
    RandomBook book(db(), 7);
    for (int i = 0; i < 30; ++i)
        book.step();
    ASSERT_TRUE(AccountDaySums::isCurrent(db()));
    {
        ScopedTimeZone berlin("Europe/Berlin");
        EXPECT_FALSE(AccountDaySums::isCurrent(db())); // another zone: readers walk
        for (int i = 0; i < 10; ++i)
            book.step();
        for (qint64 account = 1; account <= randombook::kAccounts; ++account) {
            const QStringList faults = book.checkRuns(QStringLiteral("u1"), account, 0);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    // Back in the sums' zone, they stay out of date: bills were written meanwhile.
    EXPECT_FALSE(AccountDaySums::isCurrent(db()));
    const QString path = db().path();
    db_.reset();
    db_ = DBProvider::openDatabase(path, QString());
    EXPECT_TRUE(AccountDaySums::isCurrent(db()));
    RandomBook reopened(db(), 8);
    const QStringList faults = reopened.check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A file of the version before the sums gets them, built from its bills, when it opens; the
// sums hold each user's bills under that user only.
TEST_F(AccountDaySumsTest, AnOlderFileGetsThemFromItsBills)
{
    RandomBook book(db(), 11);
    for (int i = 0; i < 40; ++i)
        book.step();
    const std::vector<std::string> kept = randombook::sumsRows(db(), false);
    // As version 939 left it: no sums, no triggers.
    for (const Json &row : db().query("SELECT name FROM sqlite_master WHERE type='trigger'"
                                      " AND name LIKE 'account_day_sums%'"))
        db().exec("DROP TRIGGER " + row["name"].get<std::string>());
    for (const char *table : { "account_day_sums", "account_day_rest", "account_day_meta" })
        db().exec(std::string("DROP TABLE ") + table);
    db().setUserVersion(939);
    const QString path = db().path();
    db_.reset();
    db_ = DBProvider::openDatabase(path, QString());
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_TRUE(AccountDaySums::isCurrent(db()));
    const QStringList faults = RandomBook(db(), 0).check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Each user's rows hold bills of that user alone.
    const qint64 foreign
        = countRows("SELECT count(*) FROM account_day_rest r JOIN user_bill b ON b.id=r.billid"
                    " WHERE b.userid IS NOT r.userid");
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(randombook::sumsRows(db(), false), kept);
}

// A file whose sums were kept by the triggers of earlier rules: from the rules whose rows are
// those of today's, it gets today's triggers and keeps its rows (a row's newest time left unknown
// by a deletion stays unknown: nothing was built again); from older rules, its sums are built
// again from its bills. Either way the sums are those of the bills, and later writes keep them.
TEST_F(AccountDaySumsTest, AFileOfEarlierRulesGetsTodaysTriggers)
{
    struct Case
    {
        int rules;
        bool rowsKept;
    };
    // Rules whose rows are today's but whose triggers are older exist only while the two
    // versions differ.
    std::vector<Case> cases { { AccountDaySums::kSameRowsSince - 1, false } };
    if (AccountDaySums::kSameRowsSince < AccountDaySums::kRulesVersion)
        cases.push_back({ AccountDaySums::kSameRowsSince, true });
    const auto triggerSql = [&] {
        std::vector<std::string> sql;
        for (const Json &row : db().query("SELECT sql FROM sqlite_master WHERE type='trigger'"
                                          " AND name LIKE 'account_day_sums%' ORDER BY name"))
            sql.push_back(row["sql"].get<std::string>());
        return sql;
    };
    const std::vector<std::string> today = triggerSql();
    ASSERT_EQ(today.size(), 7u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rules);
        RandomBook book(db(), 20 + quint32(c.rules));
        book.continueIds();
        for (int i = 0; i < 30; ++i)
            book.step();
        ASSERT_TRUE(AccountDaySums::isCurrent(db()));
        // A row whose newest time is unknown, as a deletion leaves it; a build fills it in.
        db().exec("UPDATE account_day_sums SET newest=NULL WHERE (userid, accountid, day, type,"
                  " flag, links, bookid) IN (SELECT userid, accountid, day, type, flag, links, "
                  "bookid FROM"
                  " account_day_sums WHERE newest IS NOT NULL LIMIT 1)");
        const qint64 unknown
            = countRows("SELECT count(*) FROM account_day_sums WHERE newest IS NULL");
        ASSERT_GT(unknown, 0);
        // The triggers of those rules (here one that does nothing, under the same name).
        db().exec("DROP TRIGGER account_day_sums_update");
        db().exec("CREATE TRIGGER account_day_sums_update AFTER UPDATE OF money ON user_bill"
                  " BEGIN SELECT 1; END");
        db().execute("UPDATE account_day_meta SET rules=?", { c.rules });
        const QString path = db().path();
        db_.reset();
        db_ = DBProvider::openDatabase(path, QString());
        EXPECT_TRUE(AccountDaySums::isCurrent(db()));
        EXPECT_EQ(countRows("SELECT rules FROM account_day_meta"), AccountDaySums::kRulesVersion);
        EXPECT_EQ(triggerSql(), today);
        EXPECT_EQ(countRows("SELECT count(*) FROM account_day_sums WHERE newest IS NULL"),
            c.rowsKept ? unknown : 0);
        RandomBook reopened(db(), 40 + quint32(c.rules));
        reopened.continueIds();
        for (int i = 0; i < 20; ++i)
            reopened.step();
        const QStringList faults = reopened.check();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// A write of many bills that drops the triggers and is committed without its end leaves the
// sums out of date and the triggers missing: readers walk the bills, and the next opening makes
// the triggers and the sums again, which then keep up with later writes.
TEST_F(AccountDaySumsTest, AWriteCommittedWithoutItsEndLeavesThemToTheNextOpening)
{
    RandomBook book(db(), 5);
    book.insertMany(300);
    ASSERT_TRUE(AccountDaySums::isCurrent(db()));
    const auto triggers = [&](const char *like) {
        return countRows(std::string("SELECT count(*) FROM sqlite_master WHERE type='trigger'"
                                     " AND name LIKE '")
            + like + "'");
    };
    const qint64 made = triggers("account_day_sums%");
    ASSERT_GT(triggers("account_day_sums%delete"), 0);
    {
        const ScopedBulkSetting dropping(DaySumsBulkWrite::setManyBills, 10);
        Transaction tx(db());
        DaySumsBulkWrite sums(db());
        ASSERT_GT(sums.deleteBills("userid=?", { QStringLiteral("u1") }), 10);
        EXPECT_EQ(triggers("account_day_sums%delete"), 0); // those of the deletes
        tx.commit();
    }
    EXPECT_EQ(triggers("account_day_sums%delete"), 0);
    EXPECT_FALSE(AccountDaySums::isCurrent(db()));
    for (qint64 account = 1; account <= randombook::kAccounts; ++account) {
        const QStringList faults = book.checkRuns(QStringLiteral("u2"), account, 0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    const QString path = db().path();
    db_.reset();
    db_ = DBProvider::openDatabase(path, QString());
    EXPECT_EQ(triggers("account_day_sums%"), made);
    EXPECT_TRUE(AccountDaySums::isCurrent(db()));
    RandomBook reopened(db(), 6);
    reopened.continueIds();
    for (int i = 0; i < 20; ++i)
        reopened.step();
    const QStringList faults = reopened.check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A deletion of the newest bill of a day leaves that row's newest time unknown; the runs look
// it up, so the span of a group stays that of its bills.
TEST_F(AccountDaySumsTest, ATimeLostToADeletionIsLookedUp)
{
    RandomBook book(db(), 3);
    QList<Bill> bills;
    const qint64 day = localSeconds(2024, 2, 10);
    for (int i = 0; i < 4; ++i) {
        Bill b = book.makeBill(book.nextId());
        b.userid = QStringLiteral("u1");
        b.bookId = 11;
        b.type = Bill::kTypeSpend;
        b.status = Bill::kStatusSynced;
        b.assetid = 1;
        b.fromid = b.targetid = -1;
        b.money = 10;
        b.extra.reset();
        b.images.reset();
        b.time = day + 3600 * (8 + i);
        bills << b;
    }
    BillDao(dbp()).saveAll(bills);
    BillDao(dbp()).deleteById(bills.last().id); // the newest
    BillDao(dbp()).deleteById(bills.first().id); // the oldest
    EXPECT_EQ(countRows("SELECT count(*) FROM account_day_sums WHERE newest IS NULL"
                        " AND oldest IS NULL"),
        1);
    const QStringList faults = book.check();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A write of many bills keeps the sums in one pass instead of bill by bill through the
// triggers: over a book dense in days (2,000 bills of one user on five days and two accounts, so
// ten rows of sums), each write of many of them writes each row it changes once or twice (a
// temporary trigger counts the rows of the sums written), where through the triggers every bill
// wrote its row. The sums after each write are those of its bills; each runs in a transaction
// rolled back after it.
TEST_F(AccountDaySumsTest, AWriteOfManyBillsWritesEachRowOfTheSumsOnce)
{
    constexpr int kBills = 2000;
    const qint64 first = localSeconds(2024, 3, 4);
    QList<Bill> bills;
    for (int i = 0; i < kBills; ++i) {
        Bill b;
        b.id = i + 1;
        b.userid = QStringLiteral("u1");
        b.bookId = i % 2 == 0 ? 11 : -1;
        b.type = Bill::kTypeSpend;
        b.status = Bill::kStatusSynced;
        b.assetid = 1 + i % 2;
        b.money = 1 + i % 7;
        b.time = first + (i % 5) * 86400 + 3600 + i;
        bills << b;
    }
    BillDao(dbp()).saveAll(bills);
    ASSERT_EQ(countRows("SELECT count(*) FROM account_day_sums"), 10);
    db().exec("CREATE TEMP TABLE sums_written (n INTEGER NOT NULL)");
    db().exec("INSERT INTO sums_written VALUES (0)");
    for (const std::string event : { "INSERT", "UPDATE", "DELETE" })
        db().exec("CREATE TEMP TRIGGER sums_written_" + event + " AFTER " + event
            + " ON main.account_day_sums BEGIN UPDATE sums_written SET n=n+1; END");
    QList<Bill> page = bills.mid(0, 500);
    for (Bill &b : page) {
        b.money += 1;
        b.time += 86400;
    }
    struct Case
    {
        const char *name;
        std::function<int()> write;
    };
    const Case cases[] = {
        { "a span of a book cleared",
            [&] {
                return BillDao(dbp()).clearBook(QStringLiteral("u1"), 11, first, first + 3 * 86400);
            } },
        { "a book forgotten", [&] { return BillDao(dbp()).deleteBookBills(11); } },
        { "the synchronisation reset",
            [&] { return BillSyncDao(dbp()).deleteSyncedData(QStringLiteral("u1")); } },
        { "a pulled page",
            [&] {
                return BillSyncDao(dbp()).savePullResult(
                    page, QList<qint64> { 1001, 1002 }, std::nullopt);
            } },
    };
    RandomBook book(db(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx(db());
        db().exec("UPDATE sums_written SET n=0");
        EXPECT_GE(c.write(), 500);
        EXPECT_LE(countRows("SELECT n FROM sums_written"), 20);
        EXPECT_TRUE(AccountDaySums::isCurrent(db()));
        const QStringList faults = book.checkSumsAreBuiltOnes();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        tx.rollback();
    }
}

// Sums that lack what a write of many bills takes out (a row gone, or fewer bills in it than
// go) are left out of date by a write that takes the bills' figures out, whichever way it writes
// the rows: the bills go all the same, and the next opening builds the sums from the bills that
// stay. A whole book's deletion takes the book's rows as they are, wrong ones with them, and
// leaves the other books' rows right.
TEST_F(AccountDaySumsTest, AWriteOfManyBillsFindingTheSumsWrongLeavesThemOutOfDate)
{
    const qint64 first = localSeconds(2024, 3, 4);
    QList<Bill> bills;
    for (int i = 0; i < 60; ++i) {
        Bill b;
        b.id = i + 1;
        b.userid = QStringLiteral("u1");
        b.bookId = i % 2 == 0 ? 11 : -1;
        b.type = Bill::kTypeSpend;
        b.status = Bill::kStatusSynced;
        // Book 11's bills on three accounts, the other book's on the first of them.
        b.assetid = i % 2 == 0 ? 1 + (i / 2) % 3 : 1;
        b.money = 1 + i % 7;
        b.time = first + (i % 5) * 86400 + 3600 + i;
        bills << b;
    }
    BillDao(dbp()).saveAll(bills);
    // A row of one of book 11's days that the book's bills alone fill.
    const std::string row = "userid='u1' AND accountid=2 AND day=(SELECT min(day) FROM"
                            " account_day_sums WHERE accountid=2)";
    struct Case
    {
        const char *name;
        std::string wrong;
        qint64 rowsWalked;
    };
    const Case cases[] = {
        { "a row gone, walked", "DELETE FROM account_day_sums WHERE " + row, 1'000'000 },
        { "a row gone, one by one", "DELETE FROM account_day_sums WHERE " + row, 0 },
        { "fewer bills, walked", "UPDATE account_day_sums SET n=n-1 WHERE " + row, 1'000'000 },
        { "fewer bills, one by one", "UPDATE account_day_sums SET n=n-1 WHERE " + row, 0 },
    };
    RandomBook book(db(), 0);
    for (const bool wholeBook : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wholeBook ? ", the whole book" : ", its days"));
            const ScopedBulkSetting walking(DaySumsBulkWrite::setRowsWalkedPerRow, c.rowsWalked);
            Transaction tx(db());
            db().exec(c.wrong);
            ASSERT_TRUE(AccountDaySums::isCurrent(db()));
            EXPECT_EQ(wholeBook
                    ? BillDao(dbp()).deleteBookBills(11)
                    : BillDao(dbp()).clearBook(QStringLiteral("u1"), 11, first, first + 10 * 86400),
                30);
            EXPECT_EQ(AccountDaySums::isCurrent(db()), wholeBook);
            EXPECT_EQ(countRows("SELECT count(*) FROM user_bill"), 30);
            AccountDaySums::ensure(db());
            const QStringList faults = book.checkSumsAreBuiltOnes();
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            tx.rollback();
        }
    }
}

// One account's bills of the same day in several books, of two users: each book has the day's
// rows of its own, the account's groups add them together, and deleting one whole book (with
// the triggers held or dropped) leaves exactly the other books' rows and rest entries, those of
// a build from the bills that stay.
TEST_F(AccountDaySumsTest, ABooksRowsGoWithItAndTheOtherBooksStay)
{
    RandomBook book(db(), 9);
    const qint64 day = localSeconds(2024, 5, 6);
    QList<Bill> bills;
    for (int i = 0; i < 36; ++i) {
        Bill b = book.makeBill(book.nextId());
        b.userid = i % 4 == 3 ? QStringLiteral("u2") : QStringLiteral("u1");
        b.bookId = randombook::kBooks[i % 3];
        b.type = i % 6 == 5 ? Bill::kTypeIncome : Bill::kTypeSpend;
        b.status = Bill::kStatusSynced;
        b.assetid = 1 + (i / 3) % 2;
        b.fromid = b.targetid = -1;
        b.money = 1 + i;
        b.extra.reset();
        b.images.reset();
        if (i % 5 == 0)
            b.extra.emplace().transfee = 0.5; // a fee, summed
        if (i % 7 == 0)
            b.extra.emplace().transfee = 0.125; // not in whole cents: read whole
        if (i % 4 == 1)
            b.images = QStringList { QStringLiteral("img/1.jpg") };
        b.time = day + 3600 * (1 + i % 20) + i; // the newest and oldest of the day in each book
        bills << b;
    }
    BillDao(dbp()).saveAll(bills);
    const auto rows = [&](const std::string &where) {
        return countRows("SELECT count(*) FROM account_day_sums WHERE " + where);
    };
    ASSERT_EQ(rows("userid='u1' AND accountid=1 AND type=" + std::to_string(Bill::kTypeSpend)
                  + " AND day=(SELECT min(day) FROM account_day_sums)"),
        3);
    ASSERT_GT(countRows("SELECT count(*) FROM account_day_rest r JOIN user_bill b ON b.id=r.billid"
                        " WHERE b.bookid=11"),
        0);
    QStringList faults = book.check();
    ASSERT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    for (const qint64 many : { qint64(1), qint64(1'000'000) }) {
        SCOPED_TRACE(many == 1 ? "triggers dropped" : "triggers held");
        const ScopedBulkSetting dropping(DaySumsBulkWrite::setManyBills, many);
        Transaction tx(db());
        EXPECT_EQ(BillDao(dbp()).deleteBookBills(11), 12);
        EXPECT_TRUE(AccountDaySums::isCurrent(db()));
        EXPECT_EQ(rows("bookid=11"), 0);
        EXPECT_GT(rows("bookid=12"), 0);
        EXPECT_EQ(countRows("SELECT count(*) FROM account_day_rest r LEFT JOIN user_bill b"
                            " ON b.id=r.billid WHERE b.id IS NULL"),
            0);
        faults = book.check();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        tx.rollback();
    }
}

} // namespace account_day_sums_test
