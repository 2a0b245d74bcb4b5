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
        steps << QStringLiteral("%1: ").arg(i) + book.step();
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

} // namespace account_day_sums_test
