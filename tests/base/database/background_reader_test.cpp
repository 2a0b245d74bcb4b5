// Reads run off the owner's thread on a connection of their own and come back on the owner's
// thread; only the latest read's answer is handed on; a database without a file reads inline.

#include "base/database/background_reader.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Runs the event loop until `until` holds or 10 s have passed.
bool turnUntil(const std::function<bool()> &until)
{
    QElapsedTimer t;
    t.start();
    while (!until() && t.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return until();
}

// What became of one read.
struct Outcome
{
    bool ended = false;
    std::optional<qint64> value;
    QString error;
};

// Starts `read` on `reader` and records its end into `out`.
void startRead(BackgroundReader &reader, std::function<qint64(Database &)> read,
    const std::shared_ptr<Outcome> &out)
{
    whenDone(
        reader.read<qint64>(std::move(read)), &reader,
        [out](std::optional<qint64> value) {
            out->ended = true;
            out->value = value;
        },
        [out](const TaskFailure &failure) {
            out->ended = true;
            out->error = failure.message;
        });
}

qint64 countBills(Database &db)
{
    return db.queryValue("SELECT COUNT(*) FROM bills").get<qint64>();
}

class BackgroundReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<Database>(dir.filePath(QStringLiteral("reads.db")));
        db->applyStandardSettings();
        db->exec("CREATE TABLE bills(id INTEGER PRIMARY KEY, money REAL);"
                 "INSERT INTO bills(money) VALUES (1), (2), (3);");
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

// On a file, the read runs on another thread with a connection of its own that sees what is
// committed, and its answer comes back on the owner's thread; without a file it runs on the
// owner's connection, on a later turn of the event loop.
TEST_F(BackgroundReaderTest, ReadsOnItsThreadOrInlineWithoutAFile)
{
    for (const bool onFile : { true, false }) {
        std::unique_ptr<Database> memory;
        if (!onFile) {
            memory = std::make_unique<Database>(QStringLiteral(":memory:"));
            memory->exec("CREATE TABLE bills(id INTEGER PRIMARY KEY); INSERT INTO bills "
                         "DEFAULT VALUES;");
        }
        BackgroundReader reader(onFile ? *db : *memory);
        EXPECT_EQ(reader.threaded(), onFile);
        std::atomic<QThread *> readOn = nullptr;
        Database *readWith = nullptr;
        auto out = std::make_shared<Outcome>();
        startRead(
            reader,
            [&](Database &conn) {
                readOn = QThread::currentThread();
                readWith = &conn;
                return countBills(conn);
            },
            out);
        EXPECT_FALSE(out->ended); // never inside the call
        ASSERT_TRUE(turnUntil([&] { return out->ended; })) << onFile;
        EXPECT_EQ(out->value, onFile ? 3 : 1);
        EXPECT_EQ(readOn.load() != QThread::currentThread(), onFile);
        EXPECT_EQ(readWith != (onFile ? db.get() : memory.get()), onFile);
    }
}

// A reader given a size for its page cache opens its connection with it; without one the
// connection keeps SQLite's default, as the owner's has it.
TEST_F(BackgroundReaderTest, ItsConnectionTakesThePageCacheItWasGiven)
{
    const qint64 ownerCache = db->queryValue("PRAGMA cache_size").get<qint64>();
    for (const int kib : { 0, 256 }) {
        BackgroundReader reader(*db, nullptr, kib);
        auto out = std::make_shared<Outcome>();
        startRead(
            reader,
            [](Database &conn) { return conn.queryValue("PRAGMA cache_size").get<qint64>(); }, out);
        ASSERT_TRUE(turnUntil([&] { return out->ended; })) << kib;
        EXPECT_EQ(out->value, kib > 0 ? -qint64(kib) : ownerCache) << kib;
    }
}

// A newer read started while an older one runs on the thread: only the newer answer is handed
// on; the older ends without one, also when it ran to its end.
TEST_F(BackgroundReaderTest, ANewerReadDropsTheAnswerOfAnOlderOneUnderWay)
{
    BackgroundReader reader(*db);
    std::atomic<bool> olderStarted = false;
    std::atomic<bool> release = false;
    auto older = std::make_shared<Outcome>();
    auto newer = std::make_shared<Outcome>();
    startRead(
        reader,
        [&](Database &conn) {
            olderStarted = true;
            while (!release)
                QThread::msleep(1);
            return countBills(conn) * 100;
        },
        older);
    ASSERT_TRUE(turnUntil([&] { return olderStarted.load(); }));
    db->execute("INSERT INTO bills(money) VALUES (4)");
    startRead(reader, countBills, newer);
    release = true;
    ASSERT_TRUE(turnUntil([&] { return older->ended && newer->ended; }));
    EXPECT_EQ(older->value, std::nullopt);
    EXPECT_TRUE(older->error.isEmpty());
    EXPECT_EQ(newer->value, 4);
}

// Reads overtaken before they started never run; a long query under way is stopped by a newer
// read rather than run to its end.
TEST_F(BackgroundReaderTest, OvertakenReadsAreSkippedAndAQueryUnderWayIsStopped)
{
    BackgroundReader reader(*db);
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    std::atomic<int> skippedRuns = 0;
    auto blocking = std::make_shared<Outcome>();
    auto skipped = std::make_shared<Outcome>();
    auto last = std::make_shared<Outcome>();
    startRead(
        reader,
        [&](Database &conn) {
            started = true;
            while (!release)
                QThread::msleep(1);
            return countBills(conn);
        },
        blocking);
    ASSERT_TRUE(turnUntil([&] { return started.load(); }));
    startRead(
        reader,
        [&](Database &conn) {
            ++skippedRuns;
            return countBills(conn);
        },
        skipped);
    startRead(
        reader, [](Database &conn) { return countBills(conn) + 10; }, last);
    release = true;
    ASSERT_TRUE(turnUntil([&] { return blocking->ended && skipped->ended && last->ended; }));
    EXPECT_EQ(skippedRuns.load(), 0);
    EXPECT_EQ(skipped->value, std::nullopt);
    EXPECT_EQ(last->value, 13);

    started = false;
    auto endless = std::make_shared<Outcome>();
    startRead(
        reader,
        [&](Database &conn) {
            started = true;
            // Far more than the test's time limit, unless stopped.
            return conn
                .queryValue("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 100000000000) SELECT COUNT(*) FROM n")
                .get<qint64>();
        },
        endless);
    ASSERT_TRUE(turnUntil([&] { return started.load(); }));
    QElapsedTimer stopped;
    stopped.start();
    auto after = std::make_shared<Outcome>();
    startRead(reader, countBills, after);
    ASSERT_TRUE(turnUntil([&] { return endless->ended && after->ended; }));
    EXPECT_LT(stopped.elapsed(), 5'000);
    EXPECT_EQ(endless->value, std::nullopt);
    EXPECT_TRUE(endless->error.isEmpty()); // its interruption is not reported
    EXPECT_EQ(after->value, 3);
}

// A read's error reaches the caller, on the thread and inline; the reader deleted while reads
// wait ends them without an answer.
TEST_F(BackgroundReaderTest, ErrorsReachTheCallerAndADeletedReaderEndsItsReads)
{
    for (const bool onFile : { true, false }) {
        Database memory(QStringLiteral(":memory:"));
        BackgroundReader reader(onFile ? *db : memory);
        auto failed = std::make_shared<Outcome>();
        startRead(
            reader,
            [](Database &conn) {
                return conn.queryValue("SELECT nothing FROM nowhere").get<qint64>();
            },
            failed);
        ASSERT_TRUE(turnUntil([&] { return failed->ended; }));
        EXPECT_EQ(failed->value, std::nullopt);
        EXPECT_TRUE(failed->error.contains(QStringLiteral("nowhere")))
            << failed->error.toStdString();
    }

    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    auto running = std::make_shared<Outcome>();
    auto waiting = std::make_shared<Outcome>();
    {
        auto reader = std::make_unique<BackgroundReader>(*db);
        // The answers are taken by a context that outlives the reader.
        QObject context;
        whenDone(reader->read<qint64>([&](Database &conn) {
            started = true;
            while (!release)
                QThread::msleep(1);
            return countBills(conn);
        }),
            &context, [running](std::optional<qint64> value) {
                running->ended = true;
                running->value = value;
            });
        ASSERT_TRUE(turnUntil([&] { return started.load(); }));
        whenDone(
            reader->read<qint64>(countBills), &context, [waiting](std::optional<qint64> value) {
                waiting->ended = true;
                waiting->value = value;
            });
        release = true;
        reader.reset();
        EXPECT_TRUE(running->ended);
        EXPECT_TRUE(waiting->ended);
    }
    EXPECT_EQ(running->value, std::nullopt);
    EXPECT_EQ(waiting->value, std::nullopt);
}
