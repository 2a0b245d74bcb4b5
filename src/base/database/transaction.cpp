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
    const int synchronous = pragmaInt(db_, "synchronous", ok);
    const int tempStore = pragmaInt(db_, "temp_store", ok);
    const int cacheSize = pragmaInt(db_, "cache_size", ok);
    const int autoCheckpoint = pragmaInt(db_, "wal_autocheckpoint", ok);
    if (!ok)
        return;
    apply("synchronous", synchronous, "NORMAL");
    // When temp_store changes SQLite drops the temporary database, with every temporary table
    // and trigger in it, and parses the whole schema again: once that database is open (it has
    // a file name then) the setting stays as it is.
    if (sqlite3_db_filename(db_.handle(), "temp") == nullptr)
        apply("temp_store", tempStore, "MEMORY");
    if (autoCheckpoint > 0 && autoCheckpoint < kRedoableCheckpointPages)
        apply("wal_autocheckpoint", autoCheckpoint, std::to_string(kRedoableCheckpointPages));
    // A cache set larger in pages (positive) or in KiB is left as it is.
    if (cacheSize < 0 && -cacheSize < kRedoableCacheKib)
        apply("cache_size", cacheSize, std::to_string(-kRedoableCacheKib));
}

void RedoableWriteSettings::apply(const char *name, int before, const std::string &value)
{
    try {
        db_.exec(std::string("PRAGMA ") + name + "=" + value);
        changed_.push_back({ name, before });
    } catch (const std::exception &e) {
        // The work runs with that setting as it was: slower, never less safe.
        qWarning() << "write setting not made:" << name << e.what();
    }
}

RedoableWriteSettings::~RedoableWriteSettings()
{
    // Last made, first given back; one that fails leaves the others to be given back.
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) {
        try {
            // Numbers read from SQLite itself (PRAGMA takes no bound arguments).
            db_.exec(std::string("PRAGMA ") + it->name + "=" + std::to_string(it->before));
        } catch (const std::exception &e) {
            qWarning() << "write setting not given back:" << it->name << e.what();
        }
    }
}
