/*
 * Finds, opens and prepares the application's database file. The first database() call tries to
 * bring over a file from the old location, then openDatabase() checks the schema version, applies
 * the connection settings, and creates or upgrades the tables. Indexes and account day sums are
 * checked on every open, whatever the version. The order matters: the move must come before the
 * open, which would create the target file, and the version number is written last in its
 * transaction.
 */
#include "base/database/db_provider.h"

#include "base/database/account_day_sums.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/remark_index_upkeep.h"
#include "base/database/schema.h"
#include "base/database/schema_upgrade.h"
#include "base/database/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates the indexes the bill queries rely on that the file lacks, in the caller's transaction
// or in one of its own. An index only speeds queries up, so one that cannot be made (a damaged
// table) is logged and the file still opens.
void ensureIndexes(Database &db)
{
    // Differences are collected by reading alone, so a file that already has the right indexes
    // opens without a write transaction.
    std::vector<const IndexDef *> missing;
    for (const IndexDef &index : Schema::indexes()) {
        if (!db.queryFirst(
                "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?", { index.name }))
            missing.push_back(&index);
    }
    std::vector<const std::string *> retired;
    for (const std::string &index : Schema::retiredIndexes()) {
        if (db.queryFirst("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?", { index }))
            retired.push_back(&index);
    }
    const bool remarkIndexMissing = !Schema::hasRemarkIndex(db);
    if (missing.empty() && retired.empty() && !remarkIndexMissing)
        return;
    Transaction tx(db);
    for (const std::string *index : retired)
        db.exec("DROP INDEX IF EXISTS " + *index);
    for (const IndexDef *index : missing) {
        try {
            // Each index gets a nested guard: when its creation throws, only that attempt is
            // rolled back, and the outer transaction goes on with the other indexes.
            Transaction savepoint(db);
            db.exec(index->sql);
            savepoint.commit();
        } catch (const DbError &e) {
            qCWarning(lcDb).noquote()
                << "index" << QString::fromStdString(index->name) << "not created:" << e.what();
        }
    }
    if (remarkIndexMissing) {
        // Without it the search falls back to scanning the remarks.
        try {
            Transaction savepoint(db);
            Schema::createRemarkIndex(db);
            savepoint.commit();
        } catch (const DbError &e) {
            qCWarning(lcDb).noquote() << "remark index not created:" << e.what();
        }
    }
    tx.commit();
}

// The journals go along with the file because SQLite finds them by name: one left behind could be
// taken for the journal of a later file at the same path.
void removeWithJournals(const QString &path)
{
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(path + QLatin1String(suffix));
}

// Makes a rename durable: the directory entry itself is flushed.
void syncDirectory(const QString &dir)
{
    // On POSIX systems a rename lives in the directory, so flushing the file alone would not
    // secure it. A folder that cannot be opened is passed over, as the rename has already taken
    // place.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

DBProvider &DBProvider::instance()
{
    static DBProvider provider;
    return provider;
}

QString DBProvider::databasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(kFileName));
}

QString DBProvider::legacyPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QLatin1String(kFileName));
}

void DBProvider::setUserIdSource(std::function<QString()> source)
{
    userIdSource_ = std::move(source);
}

void DBProvider::close()
{
    db_.reset();
}

Database &DBProvider::database()
{
    if (db_)
        return *db_;
    const QString path = databasePath();
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        if (moveLegacy_)
            moveLegacyFile(legacyPath(), path);
    } catch (const std::exception &e) {
        qCWarning(lcDb).noquote() << "========nelvox db 迁移失败: " << e.what();
    }
    qCInfo(lcDb).noquote() << "打开数据库 version=" << Schema::kVersion << "  path=" << path;
    // Assigned only once openDatabase() returns; if that throws, db_ stays empty and the next call
    // starts over.
    db_ = openDatabase(path, userIdSource_ ? userIdSource_() : QString());
    // Remark index entries a pull left out of date when the last run ended are written now.
    try {
        if (Schema::hasRemarkIndex(*db_) && Schema::remarkIndexBacklog(*db_) > 0)
            RemarkIndexUpkeep::schedule(db_.get());
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "remark index not checked:" << e.what();
    }
    return *db_;
}

std::unique_ptr<Database> DBProvider::openDatabase(const QString &path, const QString &userId)
{
    auto db = std::make_unique<Database>(path);
    const int version = db->userVersion();
    // Checked before the settings are applied, since switching to the write-ahead log would
    // already write to the file that is being refused.
    if (version > Schema::kVersion) {
        throw DbError("the database file " + path.toStdString() + " has schema version "
            + std::to_string(version) + ", newer than this application knows ("
            + std::to_string(Schema::kVersion) + "); it was left untouched");
    }
    db->applyStandardSettings();
    if (version != Schema::kVersion) {
        // Creation or upgrade and the new version number commit together or not at all.
        Transaction tx(*db, Transaction::Mode::Exclusive);
        // Version 0 means a new file: the tables are created directly at the current version and
        // no upgrade steps run.
        if (version == 0) {
            qCInfo(lcDb).noquote() << "创建数据库 version=" << Schema::kVersion;
            for (const TableDef &table : Schema::tables())
                SchemaUpgrade::executeSchemaStatement(*db, Schema::createSql(table));
        } else {
            SchemaUpgrade::run(*db, version, userId);
        }
        // Comes after the tables exist in their final shape, because the indexes refer to their
        // columns.
        ensureIndexes(*db);
        AccountDaySums::ensure(*db);
        db->setUserVersion(Schema::kVersion);
        tx.commit();
    } else {
        // The version says nothing about indexes: one whose creation failed on an earlier open is
        // tried again here.
        ensureIndexes(*db);
        // Built again when the file was last written in another time zone.
        AccountDaySums::ensure(*db);
    }
    return db;
}

bool DBProvider::moveLegacyFile(const QString &from, const QString &to)
{
    // An existing target is never overwritten, so once a move has succeeded later calls end here.
    if (QFile::exists(to) || !QFile::exists(from))
        return false;
    const QString temporary = to + QStringLiteral(".moving");
    // Clears what an interrupted earlier move may have left, so the copy starts from an empty
    // file.
    removeWithJournals(temporary);
    try {
        // Opened for writing so that SQLite can recover an unfinished write, but without the
        // create flag, so a missing source is an error and not a new empty file.
        Database source(from, Database::OpenMode::ReadWrite);
        Database target(temporary);
        sqlite3_backup *backup
            = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!backup)
            throw DbError(std::string("copy failed: ") + sqlite3_errmsg(target.handle()),
                sqlite3_extended_errcode(target.handle()));
        // -1 copies all pages in one step. The backup is finished before the result is checked,
        // because that call frees it on failure as well.
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw DbError(std::string("copy failed: ") + sqlite3_errstr(rc), rc);
    } catch (...) {
        // Both connections are already closed here, as leaving the try block destroyed them, so no
        // open handle is left on the files being removed.
        removeWithJournals(temporary);
        throw;
    }
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces the name in a single step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData())
        != 0) {
        removeWithJournals(temporary);
        throw DbError("cannot rename " + temporary.toStdString() + " to " + to.toStdString());
    }
    // Flushed before the source is deleted; otherwise a power cut could keep the deletion but lose
    // the rename.
    syncDirectory(QFileInfo(to).absolutePath());
    removeWithJournals(from);
    return true;
}
