// A process killed while it writes bills (power cut, the user ending it) leaves bills and
// account day sums that agree: every transaction that wrote bills wrote their sums with them,
// and a rebuild cut short leaves the sums it replaced.
//
// The test executable is its own child process: the parent starts it again with only the
// disabled test AccountDaySumsKillChild.DISABLED_WritesUntilKilled selected and a database file
// named in the environment; the child writes random books there (transactions of several
// writes, writes of many bills at once with the sums' triggers held or dropped, now and then a
// rebuild of the sums, and writes in another time zone) until it is killed. The parent SIGKILLs it
// at a random moment, opens the file as the next start does and checks the sums against the bills;
// four times on the same file.

#include "random_bill_book.h"

#include "base/database/db_provider.h"

#include "support/scoped_time_zone.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace account_day_sums_kill_test {

using randombook::RandomBook;

constexpr auto kFileVariable = "NELVOX_SUMS_CHILD_FILE";
constexpr auto kSeedVariable = "NELVOX_SUMS_CHILD_SEED";
constexpr auto kChildTest = "AccountDaySumsKillChild.DISABLED_WritesUntilKilled";

TEST(AccountDaySumsKillChild, DISABLED_WritesUntilKilled)
{
    const QString path = qEnvironmentVariable(kFileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "run by AccountDaySumsKillTest in a child process";
    std::unique_ptr<Database> db = DBProvider::openDatabase(path, QString());
    RandomBook book(*db, quint32(qEnvironmentVariableIntValue(kSeedVariable)));
    book.continueIds();
    // Writes of many bills from 150 on drop the sums' triggers and make them again at their end
    // (in their transaction): a kill between the two finds them as they were.
    DaySumsBulkWrite::setManyBills(150);
    for (int round = 0;; ++round) {
        if (round % 25 == 24) {
            // A write in another zone (the sums go out of date), or a rebuild.
            if (book.chance(50)) {
                ScopedTimeZone berlin("Europe/Berlin");
                book.step();
            } else {
                Transaction tx(*db);
                AccountDaySums::rebuild(*db);
                tx.commit();
            }
        }
        if (round % 3 == 2) {
            // A write of many bills at once, with the triggers held and the sums kept in one pass
            // or built again for a user, after a batch of new bills to take.
            book.insertMany(int(100 + book.below(300)));
            book.bulkStep();
            continue;
        }
        Transaction tx(*db);
        for (qint64 i = book.below(5); i >= 0; --i)
            book.step();
        tx.commit();
        if (round == 0) {
            std::printf("writing\n");
            std::fflush(stdout);
        }
    }
}

TEST(AccountDaySumsKillTest, KilledWritesLeaveBillsAndSumsAgreeing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("killed.db"));
    QRandomGenerator random(20240601);
    for (int kill = 0; kill < 4; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(QLatin1String("GTEST_")))
                environment.remove(name);
        }
        environment.insert(QString::fromLatin1(kFileVariable), path);
        environment.insert(QString::fromLatin1(kSeedVariable), QString::number(kill + 1));
        environment.insert(QStringLiteral("TMPDIR"), dir.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + QLatin1String(kChildTest) });
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray output;
        const bool writing = QTest::qWaitFor(
            [&] {
                output += child.readAll();
                return output.contains("writing") || child.state() == QProcess::NotRunning;
            },
            60000);
        ASSERT_TRUE(writing && child.state() == QProcess::Running) << output.toStdString();
        // Some writes in, then at a random moment.
        QTest::qWait(50 + int(random.bounded(400)));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
        child.kill();
        child.waitForFinished();

        // The next start: the file opens as it is (the sums built again when a write in another
        // zone left them out of date) and the sums are those of its bills.
        std::unique_ptr<Database> db = DBProvider::openDatabase(path, QString());
        EXPECT_EQ(db->queryValue("PRAGMA integrity_check").get<std::string>(), "ok");
        EXPECT_TRUE(AccountDaySums::isCurrent(*db));
        EXPECT_GT(db->queryValue("SELECT count(*) FROM user_bill").get<qint64>(), 0);
        const QStringList faults = RandomBook(*db, 0).check();
        ASSERT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

} // namespace account_day_sums_kill_test
