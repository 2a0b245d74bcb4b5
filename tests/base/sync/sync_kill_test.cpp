// A synchronisation whose process is killed half way (power cut, the user ending the process)
// loses nothing, duplicates nothing and brings no deleted bill back: the next run completes it.
//
// The test executable is its own child process. The parent starts it again with only the
// disabled test SyncKillChild.DISABLED_SyncsUntilKilled selected and the device's folder (its
// database file and settings store) and the address of the parent's fake service (127.0.0.1) in
// the environment; the child runs one full synchronisation of that device. The parent SIGKILLs
// it when a chosen request of the pull or of the push arrives at the service (before the service
// applies it), or a random few milliseconds later (while the child reads or stores the answer).
// After several such kills the parent opens the same files, as the next start of the
// application does, runs a clean synchronisation and compares the device and the service with
// what the user did.
//
// Kill points are drawn from a seed (CI runs one). Any others:
//   NELVOX_SYNC_SEEDS="1-50" build/test/tests/sync_tests --gtest_filter='Seeds/SyncKillTest.*'

#include "sync_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <sstream>

using namespace synctest;

namespace {

constexpr auto kFolderVariable = "NELVOX_SYNC_CHILD_FOLDER";
constexpr auto kHostVariable = "NELVOX_SYNC_CHILD_HOST";
constexpr auto kChildTest = "SyncKillChild.DISABLED_SyncsUntilKilled";

// The child: one full synchronisation of the device in the folder the parent names.
class SyncKillChild : public SyncTest
{ };

TEST_F(SyncKillChild, DISABLED_SyncsUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QUrl host(qEnvironmentVariable(kHostVariable));
    if (folder.isEmpty() || !host.isValid())
        GTEST_SKIP() << "run by SyncKillTest in a child process";
    Device device(host, folder);
    EXPECT_TRUE(device.sync(clock));
}

// Where the parent kills the child: when the `call`-th request of `path` arrives, or `delayMs`
// after that.
struct KillPoint
{
    const char *path;
    int call;
    int delayMs;
};

std::ostream &operator<<(std::ostream &out, const KillPoint &point)
{
    return out << point.path << " #" << point.call << " +" << point.delayMs << " ms";
}

class SyncKillTest : public SyncTest, public ::testing::WithParamInterface<quint32>
{
protected:
    QUrl host() const { return api.service.baseUrl(); }
    QString folder() const { return root_.filePath(QStringLiteral("device")); }

    // Runs the child on the device's folder and kills it at a point drawn from `random`: at the
    // arrival of one of the first `calls` requests of `path`, or up to the longest time seen so
    // far between two such requests after it (while the child reads and stores the answer, or
    // prepares the next request). Whether it was killed (it may end before the point).
    bool runChildKilledDuring(const char *path, int calls, QRandomGenerator &random)
    {
        const KillPoint point { path, int(random.bounded(1, calls + 1)),
            random.bounded(3) == 0 ? 0 : int(random.bounded(1, longestGapMs_ + 1)) };
        SCOPED_TRACE(testing::Message() << "kill at " << point);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(QLatin1String("GTEST_")))
                environment.remove(name);
        }
        environment.insert(QString::fromLatin1(kFolderVariable), folder());
        environment.insert(QString::fromLatin1(kHostVariable), host().toString());
        // The child's temporary home is left behind when it is killed: keep it in ours.
        environment.insert(QStringLiteral("TMPDIR"), root_.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);

        bool killed = false;
        const auto kill = [&child, &killed] {
            if (child.state() == QProcess::NotRunning)
                return;
            killed = true;
            child.kill();
        };
        int arrivals = 0;
        QElapsedTimer sinceArrival;
        server.onArrival(QString::fromLatin1(path), [&](const FakeService::Request &) {
            if (sinceArrival.isValid())
                longestGapMs_ = std::max(longestGapMs_, int(sinceArrival.elapsed()));
            sinceArrival.start();
            if (++arrivals != point.call)
                return;
            if (point.delayMs == 0)
                kill();
            else
                QTimer::singleShot(point.delayMs, &child, kill);
        });
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + QLatin1String(kChildTest) });
        const bool ended
            = QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 60000);
        server.onArrival(QString::fromLatin1(path), nullptr);
        if (!ended) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the child did not end:\n" << child.readAll().toStdString();
            return false;
        }
        if (!killed) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        }
        return killed;
    }

    // After a kill: the file is sound (the next start opens it as it is).
    void expectSoundFile()
    {
        Device probe(host(), folder());
        EXPECT_EQ(probe.db().queryValue("PRAGMA integrity_check").get<std::string>(), "ok");
    }

    QTemporaryDir root_;
    int longestGapMs_ = 50;
};

// The service's bills as the user's actions made them, as device rows.
class Expected
{
public:
    void put(qint64 id, double money, qint64 book, const QString &remark = QString())
    {
        rows_[id] = Row { Bill::kStatusSynced, money, remark, book };
    }
    void remove(qint64 id)
    {
        rows_.erase(id);
        deleted_.insert(id);
    }
    bool has(qint64 id) const { return rows_.count(id) > 0; }

    // The device and the service hold exactly the expected bills, nothing waits, and no
    // deleted bill is back anywhere.
    void check(Device &device, const FakeSyncService &server) const
    {
        EXPECT_EQ(device.unsynced(), 0);
        expectRows(serverRows(server), "the service");
        expectRows(device.rows(), "the device");
        for (qint64 id : deleted_) {
            EXPECT_FALSE(server.bill(id)) << "bill " << id << " is back on the service";
            EXPECT_FALSE(device.row(id)) << "bill " << id << " is back on the device";
        }
    }

private:
    // Names the bills `where` lacks, holds besides the expected ones, or holds otherwise.
    void expectRows(const std::map<qint64, Row> &actual, const char *where) const
    {
        std::ostringstream lost;
        std::ostringstream extra;
        std::ostringstream changed;
        for (const auto &[id, row] : rows_) {
            const auto it = actual.find(id);
            if (it == actual.end())
                lost << ' ' << id;
            else if (!(it->second == row))
                changed << "\n  " << id << ": " << it->second << " instead of " << row;
        }
        for (const auto &[id, row] : actual) {
            if (rows_.count(id) == 0)
                extra << ' ' << id;
        }
        EXPECT_EQ(lost.str(), "") << where << " lacks these bills";
        EXPECT_EQ(extra.str(), "") << where << " holds these bills besides the expected";
        EXPECT_EQ(changed.str(), "") << where << " holds these bills otherwise";
    }

    std::map<qint64, Row> rows_;
    QSet<qint64> deleted_;
};

qint64 billId(qint64 book, int index)
{
    return book * 100000 + index;
}

// The device holds three books; then it edits, deletes and adds bills here while other devices
// change, delete and add others (some the same) on the service. Killed during the pull of all
// that, several times over, the device completes the sync on its next run.
TEST_P(SyncKillTest, AKillDuringThePullLosesNothing)
{
    QRandomGenerator random(GetParam());
    server.setPageSize(40);
    Expected expected;
    for (qint64 book = 1; book <= 3; ++book) {
        for (int i = 0; i < 60; ++i) {
            server.putBill(serverBill(billId(book, i), i + 1.0, book));
            expected.put(billId(book, i), i + 1.0, book);
        }
    }
    {
        Device device(host(), folder());
        ASSERT_TRUE(device.sync(clock));
        for (int i = 0; i < 10; ++i) {
            device.edit(billId(1, i), 500 + i, QStringLiteral("here"));
            expected.put(billId(1, i), 500 + i, 1, QStringLiteral("here"));
        }
        for (int i = 0; i < 5; ++i) {
            device.remove(billId(2, i));
            expected.remove(billId(2, i));
        }
        for (int i = 0; i < 10; ++i) {
            device.add(newBill(billId(9, i), 900 + i, 1));
            expected.put(billId(9, i), 900 + i, 1);
        }
        ASSERT_EQ(device.unsynced(), 25);
    }
    // Elsewhere: bills 5-24 of book 1 changed (5-9 were also edited here, which is pushed
    // later and wins), 8 and 9 then deleted (a deletion wins), bills 3-14 of book 2 deleted
    // (3 and 4 also here), 150 bills added to book 3.
    for (int i = 5; i < 25; ++i) {
        server.putBill(serverBill(billId(1, i), 700 + i, 1));
        if (i >= 10)
            expected.put(billId(1, i), 700 + i, 1);
    }
    for (int i : { 8, 9 }) {
        server.deleteBill(billId(1, i));
        expected.remove(billId(1, i));
    }
    for (int i = 3; i < 15; ++i) {
        server.deleteBill(billId(2, i));
        expected.remove(billId(2, i));
    }
    for (int i = 60; i < 210; ++i) {
        server.putBill(serverBill(billId(3, i), i + 1.0, 3));
        expected.put(billId(3, i), i + 1.0, 3);
    }

    // A run asks for 6 pages: book 1, book 2, then book 3 in 4 pages of 40.
    int kills = 0;
    for (int i = 0; i < 4; ++i) {
        kills += runChildKilledDuring(FakeSyncService::kPull, 6, random);
        expectSoundFile();
    }
    EXPECT_GE(kills, 1) << "the kill points were meant to lie inside the pull";

    Device device(host(), folder());
    EXPECT_TRUE(device.sync(clock));
    expected.check(device, server);
}

// The device has 530 bills to push (3 passes of at most 200) while the service has changed a
// few others. Killed during the push, several times over (also after the service applied a pass
// the device never heard of), the device completes the sync on its next run.
TEST_P(SyncKillTest, AKillDuringThePushLosesNothing)
{
    QRandomGenerator random(GetParam());
    Expected expected;
    for (int i = 0; i < 40; ++i) {
        server.putBill(serverBill(billId(1, i), i + 1.0, 1));
        expected.put(billId(1, i), i + 1.0, 1);
    }
    {
        Device device(host(), folder());
        ASSERT_TRUE(device.sync(clock));
        for (int i = 0; i < 500; ++i) {
            const qint64 book = 1 + i % 2;
            device.add(newBill(billId(5, i), 1000 + i, book));
            expected.put(billId(5, i), 1000 + i, book);
        }
        for (int i = 0; i < 20; ++i) {
            device.edit(billId(1, i), 300 + i, QStringLiteral("here %1").arg(i));
            expected.put(billId(1, i), 300 + i, 1, QStringLiteral("here %1").arg(i));
        }
        for (int i = 20; i < 30; ++i) {
            device.remove(billId(1, i));
            expected.remove(billId(1, i));
        }
        ASSERT_EQ(device.unsynced(), 530);
    }
    for (int i = 30; i < 35; ++i) {
        server.putBill(serverBill(billId(1, i), 800 + i, 1));
        expected.put(billId(1, i), 800 + i, 1);
    }

    int kills = 0;
    for (int i = 0; i < 4; ++i) {
        qint64 waiting = 0;
        {
            Device probe(host(), folder());
            waiting = probe.unsynced();
        }
        if (waiting == 0)
            break;
        kills += runChildKilledDuring(FakeSyncService::kPush, int((waiting + 199) / 200), random);
        expectSoundFile();
    }
    EXPECT_GE(kills, 1) << "the kill points were meant to lie inside the push";

    Device device(host(), folder());
    EXPECT_TRUE(device.sync(clock));
    expected.check(device, server);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SyncKillTest, ::testing::ValuesIn(syncSeeds({ 1 })), SeedParamName());

} // namespace
