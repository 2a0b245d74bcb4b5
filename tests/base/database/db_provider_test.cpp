/*
 * Checks how the provider picks, moves, creates and opens the one database file the program uses.
 * The tests put files at the current path, the legacy path or neither, then call `database()`,
 * which does the work on first use and hands back the open handle. The provider is a single
 * instance shared by all these tests, so the fixture closes it and deletes the files before and
 * after each one. Files must therefore be in place before the first `database()` call of a test.
 */
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"

#include "db_test_support.h"
#include "old_schemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

using dbtest::count;
using dbtest::writeFile;

namespace {

void removeDatabase(const QString &path)
{
    // The empty suffix is the main file; the others are SQLite's side files and the temporary name
    // used during a move. A missing file just makes `remove` return false, which is ignored.
    for (const char *suffix : { "", "-wal", "-shm", "-journal", ".moving" })
        QFile::remove(path + QLatin1String(suffix));
}

// Each test starts on a machine without any database file and leaves none behind.
class DBProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { clean(); }
    void TearDown() override
    {
        // The source outlives the test inside the shared provider, so without this a later test
        // would open its database as "u1".
        DBProvider::instance().setUserIdSource({});
        clean();
    }
    void clean()
    {
        // Closing comes first: an open handle would keep using the deleted file, and on Windows
        // would block its deletion.
        DBProvider::instance().close();
        removeDatabase(DBProvider::databasePath());
        removeDatabase(DBProvider::legacyPath());
        // Neither SQLite nor QFile creates missing folders, and tests write straight to the legacy
        // path.
        QDir().mkpath(QFileInfo(DBProvider::legacyPath()).absolutePath());
    }
};

} // namespace

TEST_F(DBProviderTest, FreshMachineCreatesTheFileOnFirstUse)
{
    auto &provider = DBProvider::instance();
    EXPECT_FALSE(provider.isOpen());
    EXPECT_TRUE(DBProvider::databasePath().endsWith(QStringLiteral("/nelvoxapp.db")));
    Database &db = provider.database();
    EXPECT_TRUE(QFile::exists(DBProvider::databasePath()));
    EXPECT_EQ(db.userVersion(), Schema::kVersion);
    EXPECT_EQ(&provider.database(), &db); // one handle for the whole run
    EXPECT_FALSE(QFile::exists(DBProvider::legacyPath()));
}

TEST_F(DBProviderTest, FileOfTheDocumentsFolderIsMovedOnceAndUpgraded)
{
    writeFile(DBProvider::legacyPath(), kSchemaV310);
    // Set before `database()`, because the upgrade done while opening needs the user id for its
    // purge.
    DBProvider::instance().setUserIdSource([] { return QStringLiteral("u1"); });
    Database &db = DBProvider::instance().database();
    EXPECT_FALSE(QFile::exists(DBProvider::legacyPath()));
    EXPECT_FALSE(QFile::exists(DBProvider::databasePath() + QStringLiteral(".moving")));
    EXPECT_EQ(db.userVersion(), Schema::kVersion);
    // The purge ran for the signed-in user: bill 102 is gone, the rest kept.
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_bill"), 5);
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_bill WHERE id=102"), 0);
}

TEST_F(DBProviderTest, FileOfTheApplicationFolderWinsOverTheDocumentsFolder)
{
    QDir().mkpath(QFileInfo(DBProvider::databasePath()).absolutePath());
    writeFile(DBProvider::databasePath(), kSchemaV1);
    writeFile(DBProvider::legacyPath(), kSchemaV310);
    Database &db = DBProvider::instance().database();
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_bill"), 2); // the v1 file's bills
    ASSERT_TRUE(QFile::exists(DBProvider::legacyPath()));
    // Opened read-only so that looking at the file cannot change it; version 310 shows it was not
    // upgraded.
    Database legacy(DBProvider::legacyPath(), Database::OpenMode::ReadOnly);
    EXPECT_EQ(legacy.userVersion(), 310);
}

TEST_F(DBProviderTest, MoveKeepsWhatOnlyTheWriteAheadLogHolds)
{
    // A file left with committed bills still in its write-ahead log (the process ended before
    // a checkpoint): a copy of the main file alone would lose them.
    const QString scratch
        = QFileInfo(DBProvider::legacyPath()).absolutePath() + QStringLiteral("/scratch.db");
    removeDatabase(scratch);
    {
        Database writer(scratch);
        writer.applyStandardSettings();
        writer.exec(kSchemaV1);
        // Turns off automatic checkpoints, so bill 77 stays in the log and is not copied into the
        // main file.
        writer.exec("PRAGMA wal_autocheckpoint=0");
        writer.execute("INSERT INTO user_bill (id, money) VALUES (?, ?)", { 77, 7.5 });
        ASSERT_GT(QFileInfo(scratch + QStringLiteral("-wal")).size(), 0);
        // Copied while `writer` is still open, since SQLite checkpoints and deletes the log when
        // the last connection closes.
        ASSERT_TRUE(QFile::copy(scratch, DBProvider::legacyPath()));
        ASSERT_TRUE(QFile::copy(
            scratch + QStringLiteral("-wal"), DBProvider::legacyPath() + QStringLiteral("-wal")));
    }
    removeDatabase(scratch);

    Database &db = DBProvider::instance().database();
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_bill WHERE id=77"), 1);
    // The two bills of the v1 script plus bill 77.
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_bill"), 3);
    EXPECT_FALSE(QFile::exists(DBProvider::legacyPath()));
    EXPECT_FALSE(QFile::exists(DBProvider::legacyPath() + QStringLiteral("-wal")));
}

TEST_F(DBProviderTest, FailedMoveLeavesTheOldFileAndOpensANewOne)
{
    {
        // The inner scope closes the file, so its bytes are flushed before the move reads it.
        QFile garbage(DBProvider::legacyPath());
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    // Called directly to see the error, which `database()` does not pass on below.
    EXPECT_THROW(
        DBProvider::moveLegacyFile(DBProvider::legacyPath(), DBProvider::databasePath()), DbError);
    EXPECT_FALSE(QFile::exists(DBProvider::databasePath()));
    EXPECT_FALSE(QFile::exists(DBProvider::databasePath() + QStringLiteral(".moving")));

    Database &db = DBProvider::instance().database();
    EXPECT_EQ(db.userVersion(), Schema::kVersion);
    EXPECT_EQ(QFileInfo(DBProvider::legacyPath()).size(), 4096);
}

TEST_F(DBProviderTest, FailedOpenIsTriedAgainOnTheNextUse)
{
    QDir().mkpath(QFileInfo(DBProvider::databasePath()).absolutePath());
    // A file of a version newer than this program's.
    const std::string newer
        = "CREATE TABLE x (a); PRAGMA user_version=" + std::to_string(Schema::kVersion + 1) + ";";
    writeFile(DBProvider::databasePath(), newer.c_str());
    auto &provider = DBProvider::instance();
    EXPECT_THROW(provider.database(), DbError);
    EXPECT_FALSE(provider.isOpen());

    removeDatabase(DBProvider::databasePath());
    EXPECT_EQ(provider.database().userVersion(), Schema::kVersion);
    EXPECT_TRUE(provider.isOpen());
}
