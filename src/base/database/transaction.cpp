#include "base/database/transaction.h"

#include "base/database/database.h"
#include "base/database/db_error.h"

#include <QDebug>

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
