#include "base/database/transaction.h"

#include "base/database/database.h"
#include "base/database/db_error.h"

#include <sqlite3.h>

#include <QDebug>

#include <string>

Transaction::Transaction(Database &db, Mode mode)
    : db_(db)
    , actionMark_(db.pendingActionCount())
{
    if (db_.inTransaction()) {
        savepoint_ = db_.nextSavepointName();
        db_.exec("SAVEPOINT " + savepoint_);
    } else {
        switch (mode) {
        case Mode::Deferred:
            db_.exec("BEGIN DEFERRED");
            break;
        case Mode::Immediate:
            db_.exec("BEGIN IMMEDIATE");
            break;
        case Mode::Exclusive:
            db_.exec("BEGIN EXCLUSIVE");
            break;
        }
    }
    active_ = true;
}

Transaction::~Transaction()
{
    if (!active_)
        return;
    try {
        rollback();
    } catch (const std::exception &e) {
        qWarning() << "transaction rollback failed:" << e.what();
    }
}

void Transaction::commit()
{
    if (!active_)
        throw DbError("commit of a transaction that is no longer open");
    if (isSavepoint()) {
        db_.exec("RELEASE " + savepoint_);
        active_ = false;
        return;
    }
    db_.exec("COMMIT");
    active_ = false;
    db_.runCommittedActions();
}

void Transaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    // An outermost rollback drops every queued action; a savepoint's, those queued inside it.
    db_.dropActionsFrom(isSavepoint() && db_.inTransaction() ? actionMark_ : 0);
    // SQLite ends a transaction by itself on some errors (a full disk, an I/O error); then there
    // is nothing left to undo and ROLLBACK would only fail.
    if (!db_.inTransaction())
        return;
    if (isSavepoint())
        db_.exec("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_);
    else
        db_.exec("ROLLBACK");
}

namespace {

// In SQLite's terms: a negative page cache size is a size in KiB.
constexpr int kRedoableCacheKib = 16 * 1024;
constexpr int kRedoableCheckpointPages = 8192;

int pragmaInt(Database &db, const char *name, bool &ok)
{
    const Json value = db.queryValue(std::string("PRAGMA ") + name);
    ok = ok && value.is_number_integer();
    return ok ? value.get<int>() : 0;
}

} // namespace

RedoableWriteSettings::RedoableWriteSettings(Database &db)
    : db_(db)
{
    if (db_.inTransaction())
        return;
    bool ok = true;
    synchronous_ = pragmaInt(db_, "synchronous", ok);
    tempStore_ = pragmaInt(db_, "temp_store", ok);
    cacheSize_ = pragmaInt(db_, "cache_size", ok);
    autoCheckpoint_ = pragmaInt(db_, "wal_autocheckpoint", ok);
    if (!ok)
        return;
    // When temp_store changes SQLite drops the temporary database, with every temporary table
    // and trigger in it, and parses the whole schema again: once that database is open (it has
    // a file name then) the setting stays as it is.
    keepTempStore_ = sqlite3_db_filename(db_.handle(), "temp") != nullptr;
    std::string sql = "PRAGMA synchronous=NORMAL;";
    if (!keepTempStore_)
        sql += " PRAGMA temp_store=MEMORY;";
    if (autoCheckpoint_ > 0 && autoCheckpoint_ < kRedoableCheckpointPages)
        sql += " PRAGMA wal_autocheckpoint=" + std::to_string(kRedoableCheckpointPages) + ";";
    // A cache set larger in pages (positive) or in KiB is left as it is.
    if (cacheSize_ < 0 && -cacheSize_ < kRedoableCacheKib)
        sql += " PRAGMA cache_size=-" + std::to_string(kRedoableCacheKib) + ";";
    db_.exec(sql);
    applied_ = true;
}

RedoableWriteSettings::~RedoableWriteSettings()
{
    if (!applied_)
        return;
    try {
        // Numbers read from SQLite itself (PRAGMA takes no bound arguments).
        std::string sql = "PRAGMA synchronous=" + std::to_string(synchronous_)
            + "; PRAGMA cache_size=" + std::to_string(cacheSize_)
            + "; PRAGMA wal_autocheckpoint=" + std::to_string(autoCheckpoint_) + ";";
        if (!keepTempStore_)
            sql += " PRAGMA temp_store=" + std::to_string(tempStore_) + ";";
        db_.exec(sql);
    } catch (const std::exception &e) {
        qWarning() << "write settings not restored:" << e.what();
    }
}
