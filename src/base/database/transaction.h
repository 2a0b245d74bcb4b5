#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The connection's settings for one transaction whose loss in a power cut costs nothing but
// doing its work again, and whose statements each touch few pages (the marks a push's pass
// leaves on the bills the server confirmed: a mark lost leaves the bill waiting, and it is sent
// once more). Made before that transaction begins and given back when this guard goes:
// - synchronous=NORMAL: the commit does not wait for the disk. The write-ahead log keeps the
//   file whole whatever happens; a power cut can only undo the last such commits, never one
//   made with synchronous=FULL (its sync of the log holds everything written before it);
// - temp_store=MEMORY: statement journals (a statement with triggers copies every page it
//   changes there first) stay in memory instead of a temporary file (unless the connection
//   has opened its temporary database, which SQLite drops when that setting changes);
// - a page cache of at least 16 MiB: deleting a few hundred bills reaches each of their indexes
//   at random places, over a thousand pages, and a smaller cache writes its changed pages to
//   the log in the middle of the transaction, to write them again at the commit;
// - the log checkpointed at 8,192 pages rather than 1,000: a checkpoint copies each page once
//   however often it changed, and waits for the disk twice.
// SQLite takes both at the start of a transaction and refuses the safety level inside one, so
// a guard made inside an open transaction changes nothing. Each setting is made and given back
// on its own: one that SQLite refuses (logged) is left as it was and does not keep the others
// from being made or given back.
class RedoableWriteSettings
{
public:
    explicit RedoableWriteSettings(Database &db);
    ~RedoableWriteSettings();
    RedoableWriteSettings(const RedoableWriteSettings &) = delete;
    RedoableWriteSettings &operator=(const RedoableWriteSettings &) = delete;

    // Whether the guard changed any setting.
    bool isApplied() const { return !changed_.empty(); }

private:
    // A setting this guard changed, with its value before.
    struct Changed
    {
        const char *name;
        int before;
    };
    void apply(const char *name, int before, const std::string &value);

    Database &db_;
    std::vector<Changed> changed_;
};
