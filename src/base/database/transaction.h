#pragma once

#include <cstddef>
#include <string>

class Database;

// A transaction guard: rolls back unless commit() was called.
//
// On a connection without an open transaction it runs BEGIN (IMMEDIATE by default, so the write
// lock is taken at once and a busy file is reported at the start, not half way). Inside an open
// transaction it becomes a SAVEPOINT, so a guarded piece of work can run on its own or as part
// of a caller's larger transaction and still undo only itself on failure:
//     Transaction tx(db);
//     ... statements ...
//     tx.commit();           // leaving the scope without it (an exception) rolls back
//
// Actions queued with Database::afterCommit while a guard is open run after the outermost guard
// commits; a rollback drops those queued inside the work it undoes.
class Transaction
{
public:
    enum class Mode { Deferred, Immediate, Exclusive };

    explicit Transaction(Database &db, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Makes the work permanent (or, for a savepoint, part of the enclosing transaction).
    // Throws DbError when the commit fails; the guard then still rolls back on destruction.
    void commit();
    // Undoes the work now. Safe when SQLite already rolled the transaction back by itself.
    void rollback();

    bool isSavepoint() const { return !savepoint_.empty(); }
    bool isActive() const { return active_; }

private:
    Database &db_;
    std::string savepoint_;
    // The number of after-commit actions queued before this guard began.
    size_t actionMark_ = 0;
    bool active_ = false;
};
