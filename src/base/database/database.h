#pragma once

#include "base/database/sql_value.h"
#include "base/database/statement.h"
#include "base/utils/json.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One column of a table as the file itself declares it (PRAGMA table_info).
struct ColumnInfo
{
    std::string name;
    std::string declaredType; // as written: "INTEGER", "NUMBER", "int", "TEXT", ...
    bool notNull = false;
    std::optional<std::string> defaultSql; // the DEFAULT clause as SQL text, when there is one
    int primaryKeyIndex = 0; // 1-based position in the primary key, 0 when not part of it
};

// One open SQLite connection, owned by RAII. Not copyable, not movable (statements point at it).
// A connection is used by one thread only (opened without SQLite's per-call locking).
//
// Everything runs synchronously on the calling thread, so statements run strictly in the order
// in which they are issued. Errors throw DbError. Prepared statements are kept in a small cache
// keyed by their text, so the queries that data-access classes issue again and again are
// compiled once.
class Database
{
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Opens the file (":memory:" for a private in-memory database) with extended result codes
    // and a busy timeout. Journal and durability settings are applied by applyStandardSettings().
    explicit Database(const QString &path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The settings of the bookkeeping file: write-ahead log, synchronous=FULL (a committed bill
    // that was never pushed exists nowhere else, so a commit must survive a power cut), foreign
    // keys enforced. Gives the journal mode that SQLite reports (normally "wal").
    std::string applyStandardSettings();

    const QString &path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    // Compiles one statement (its text may end with ";" but hold no second statement).
    Statement prepare(std::string_view sql);

    // Runs a script of statements without arguments (DDL, pragmas).
    void exec(std::string_view sql);
    // Runs one statement with bound arguments and gives the number of rows it changed.
    int execute(std::string_view sql, const SqlArgs &args = {});
    // Runs one query and gives its rows as JSON objects (column name to value).
    std::vector<Json> query(std::string_view sql, const SqlArgs &args = {});
    // The first row of a query, or nothing.
    std::optional<Json> queryFirst(std::string_view sql, const SqlArgs &args = {});
    // The first column of the first row, or null when there is no row.
    Json queryValue(std::string_view sql, const SqlArgs &args = {});

    int userVersion();
    void setUserVersion(int version);
    qint64 lastInsertRowId() const;
    int changes() const;
    // True while a transaction is open (BEGIN ... COMMIT/ROLLBACK).
    bool inTransaction() const;

    bool hasTable(const std::string &table);
    // The columns of a table as the file declares them; empty when the table does not exist.
    // Cached until the schema changes through this connection.
    using Columns = std::shared_ptr<const std::vector<ColumnInfo>>;
    Columns columns(const std::string &table);
    std::optional<ColumnInfo> column(const std::string &table, const std::string &name);
    // Forgets the cached table layouts (called after DDL and after a rollback).
    void schemaChanged();

    // A fresh savepoint name, unique on this connection.
    std::string nextSavepointName();

    // Runs `action` once the work written so far is committed: at once when no transaction is
    // open, else right after the outermost `Transaction` guard commits. Work that is rolled back
    // takes its actions with it (a savepoint's rollback drops those queued inside it). So what
    // announces a change (an event) never runs for a change that was not kept, also when the
    // writer runs inside a caller's larger transaction. Actions run in the order queued; one
    // that throws is reported as a handled error and the others still run.
    void afterCommit(std::function<void()> action);

    // While `cancelled` is set, a statement of this connection that runs long stops with a
    // DbError (SQLite's "interrupted") once `cancelled` gives true, asked every few thousand
    // steps of SQLite's machine (so a read a reader thread no longer needs ends at once). Empty:
    // statements run to their end. `cancelled` runs on the thread that steps the statement.
    void setCancelCheck(std::function<bool()> cancelled);

private:
    friend class Statement;
    friend class Transaction;
    size_t pendingActionCount() const { return afterCommit_.size(); }
    void dropActionsFrom(size_t count);
    void runCommittedActions();
    void recycle(std::string sql, sqlite3_stmt *stmt) noexcept;
    [[noreturn]] void fail(const std::string &what, std::string_view sql = {}) const;

    static constexpr size_t kStatementCacheSize = 64;

    sqlite3 *db_ = nullptr;
    QString path_;
    std::unordered_map<std::string, sqlite3_stmt *> statementCache_;
    std::map<std::string, Columns> columnCache_;
    quint64 savepointCounter_ = 0;
    std::vector<std::function<void()>> afterCommit_;
    std::function<bool()> cancelled_;
};
