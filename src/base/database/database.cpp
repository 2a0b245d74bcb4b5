/*
 * Runs SQL on one SQLite connection and turns SQLite's failures into DbError. Calls that bind
 * arguments go through prepare(), which lends out a compiled statement from the cache or compiles
 * a new one, and recycle() takes a finished one back. After a script that may alter the schema,
 * exec() empties the column cache, so columns() reads the layout from the file again. Actions
 * queued inside a transaction wait for runCommittedActions(), unless dropActionsFrom() cuts them
 * off first.
 */
#include "base/database/database.h"

#include "base/database/account_day_sums.h"
#include "base/database/db_error.h"
#include "base/database/remark_index_upkeep.h"
#include "base/utils/handled_errors.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kBusyTimeoutMs = 5000;

// Whether the word stands on its own in the text (a column such as "createtime" is not
// CREATE; otherwise every write of a bill would drop the column cache).
bool containsWord(const std::string &upper, std::string_view word)
{
    // The cast matters: std::isalnum is undefined for negative values, which the bytes of
    // non-ASCII text can be where char is signed.
    const auto partOfName
        = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The search goes on after a rejected hit: in "CREATETIME, CREATE" the first hit is followed
    // by "T" and is refused, the second ends the text and counts.
    for (size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !partOfName(upper[at - 1]))
            && (end == upper.size() || !partOfName(upper[end])))
            return true;
    }
    return false;
}

// Errs towards true: a keyword inside a text literal counts as well, which costs no more than
// reading the table layouts again, whereas a missed change would leave stale columns in the cache.
// ROLLBACK is listed because it can undo DDL.
bool mayChangeSchema(const std::string &sql)
{
    std::string upper(sql);
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return containsWord(upper, "CREATE") || containsWord(upper, "ALTER")
        || containsWord(upper, "DROP") || containsWord(upper, "ROLLBACK");
}

} // namespace

namespace {

// SQLite counts the memory it holds under one lock of the whole process by default; the counts
// are read nowhere here, and with several reader threads (the search page's figures sum their
// parts side by side) that lock is taken by every allocation of every thread. Set before
// SQLite starts (the first open), once.
void configureSqliteOnce()
{
    // A static local is initialised once even when several threads open their first connection
    // together.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

} // namespace

Database::Database(const QString &path, OpenMode mode)
    : path_(path)
{
    configureSqliteOnce();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == OpenMode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == OpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    // A connection belongs to one thread (the event loop), so SQLite need not lock it on every
    // call.
    flags |= SQLITE_OPEN_NOMUTEX;
    const QByteArray name
        = path == QStringLiteral(":memory:") ? path.toUtf8() : QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the handle holds the
        // detailed error. Message and code are therefore read before it is closed; without a
        // handle only the result code is left to describe.
        std::string message = "cannot open database " + path.toStdString() + ": "
            + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(message, code);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name that matches no column must be an error, never a text literal.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        functions_ = std::make_unique<BillSqlFunctions>(db_);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // has to be closed here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database()
{
    RemarkIndexUpkeep::cancel(this);
    // Cached statements are finalized before the close, since sqlite3_close_v2 keeps a connection
    // alive behind the scenes for as long as a statement of it remains.
    for (auto &[sql, stmt] : statementCache_)
        sqlite3_finalize(stmt);
    statementCache_.clear();
    sqlite3_close_v2(db_);
}

// Must run outside a transaction: SQLite cannot switch to the write-ahead log inside one and
// ignores a change of foreign_keys there. The journal mode is stored in the file, while the other
// two settings last only as long as this connection.
std::string Database::applyStandardSettings()
{
    const Json mode = queryValue("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    return mode.is_string() ? mode.get<std::string>() : std::string();
}

// Reads the error from the connection, so it has to be called before another SQLite call replaces
// that error.
void Database::fail(const std::string &what, std::string_view sql) const
{
    std::string message = what + ": " + sqlite3_errmsg(db_);
    if (!sql.empty())
        message += " [" + std::string(sql) + "]";
    throw DbError(message, sqlite3_extended_errcode(db_));
}

Statement Database::prepare(std::string_view sql)
{
    std::string text(sql);
    const bool changesSchema = mayChangeSchema(text);
    if (auto it = statementCache_.find(text); it != statementCache_.end()) {
        sqlite3_stmt *stmt = it->second;
        // A statement in use is out of the cache. Two live Statements with the same text thus
        // never share one sqlite3_stmt, where stepping or resetting one would disturb the other;
        // the second is compiled anew.
        statementCache_.erase(it);
        return Statement(this, stmt, std::move(text), changesSchema);
    }
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc
        = sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        fail("prepare failed", text);
    // SQLite reports success but gives no statement when the text is empty or holds only comments.
    if (!stmt)
        throw DbError("empty statement [" + text + "]");
    // The tail points into `text` just past the first statement. "SELECT 1; " passes, since only
    // spaces and semicolons follow; "SELECT 1; SELECT 2" is refused at the second S, and so is a
    // comment after the semicolon.
    for (const char *p = tail; p && *p; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            sqlite3_finalize(stmt);
            throw DbError("more than one statement given to prepare [" + text + "]");
        }
    }
    return Statement(this, stmt, std::move(text), changesSchema);
}

void Database::recycle(std::string sql, sqlite3_stmt *stmt) noexcept
{
    // The reset ends a read the statement may still hold open, and clearing the bindings keeps the
    // next user from inheriting old arguments, which a reset alone leaves in place.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Nothing is evicted: with 64 statements cached, or one of the same text already back, the
    // returning one is finalized.
    if (statementCache_.size() >= kStatementCacheSize || statementCache_.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    // Growing the map can throw, which would end the process in a noexcept function; the statement
    // is given up instead.
    try {
        statementCache_.emplace(std::move(sql), stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
    }
}

void Database::exec(std::string_view sql)
{
    const std::string text(sql);
    char *error = nullptr;
    // SQLite stops at the first statement that fails, and outside a transaction the earlier ones
    // stay in effect. That is why the column cache is dropped before the result is looked at.
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    // A script may hold DDL anywhere, and a rollback may undo some.
    if (mayChangeSchema(text))
        schemaChanged();
    if (rc != SQLITE_OK) {
        std::string message = "exec failed: " + std::string(error ? error : sqlite3_errstr(rc));
        // SQLite allocated this text; it is freed only after the message has copied it.
        sqlite3_free(error);
        throw DbError(message + " [" + text + "]", sqlite3_extended_errcode(db_));
    }
}

int Database::execute(std::string_view sql, const SqlArgs &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    return st.execute();
}

std::vector<Json> Database::query(std::string_view sql, const SqlArgs &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    std::vector<Json> rows;
    while (st.step())
        rows.push_back(st.row());
    return rows;
}

// Steps once only; leaving the function ends the statement, so the remaining rows are never read.
std::optional<Json> Database::queryFirst(std::string_view sql, const SqlArgs &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    if (st.step())
        return st.row();
    return std::nullopt;
}

Json Database::queryValue(std::string_view sql, const SqlArgs &args)
{
    Statement st = prepare(sql);
    st.bindAll(args);
    if (st.step() && st.columnCount() > 0)
        return st.columnJson(0);
    return nullptr;
}

// A file just created reports 0, which DBProvider::openDatabase takes as the sign to create the
// tables.
int Database::userVersion()
{
    const Json value = queryValue("PRAGMA user_version");
    return value.is_number_integer() ? value.get<int>() : 0;
}

void Database::setUserVersion(int version)
{
    // PRAGMA takes no bound arguments; the value is an int formatted by us.
    exec("PRAGMA user_version=" + std::to_string(version));
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const
{
    return sqlite3_changes(db_);
}

// Asks SQLite rather than keeping a flag, because some errors, such as a full disk, can make
// SQLite roll back a transaction by itself.
bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

bool Database::hasTable(const std::string &table)
{
    return queryFirst("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", { table })
        .has_value();
}

// Callers share the list, so one they hold stays valid after schemaChanged() empties the cache.
// The empty result for an unknown table is cached too.
Database::Columns Database::columns(const std::string &table)
{
    if (auto it = columnCache_.find(table); it != columnCache_.end())
        return it->second;
    std::vector<ColumnInfo> result;
    // The table-valued form of table_info takes the table name as a bound argument.
    Statement st = prepare(
        "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid");
    st.bind(1, table);
    while (st.step()) {
        ColumnInfo info;
        info.name = st.columnText(0);
        info.declaredType = st.columnText(1);
        info.notNull = st.columnInt64(2) != 0;
        // NULL here means there is no DEFAULT clause; a clause "DEFAULT NULL" arrives as the text
        // "NULL".
        if (!st.isNull(3))
            info.defaultSql = st.columnText(3);
        info.primaryKeyIndex = static_cast<int>(st.columnInt64(4));
        result.push_back(std::move(info));
    }
    auto shared = std::make_shared<const std::vector<ColumnInfo>>(std::move(result));
    columnCache_[table] = shared;
    return shared;
}

// Names are compared exactly, letter case included, although SQLite itself ignores case in column
// names.
std::optional<ColumnInfo> Database::column(const std::string &table, const std::string &name)
{
    const Columns cols = columns(table);
    auto it = std::find_if(
        cols->begin(), cols->end(), [&](const ColumnInfo &c) { return c.name == name; });
    if (it == cols->end())
        return std::nullopt;
    return *it;
}

void Database::schemaChanged()
{
    columnCache_.clear();
}

std::string Database::nextSavepointName()
{
    return "nx_sp_" + std::to_string(++savepointCounter_);
}

void Database::afterCommit(std::function<void()> action)
{
    if (!action)
        return;
    if (!inTransaction()) {
        // Queued first and then run with the rest, so anything still waiting keeps its place ahead
        // of the new action.
        afterCommit_.push_back(std::move(action));
        runCommittedActions();
        return;
    }
    afterCommit_.push_back(std::move(action));
}

void Database::dropActionsFrom(size_t count)
{
    // With three actions queued and a count of 1, the first stays and the later two go. The check
    // keeps resize() from padding the queue with empty functions when the count is larger.
    if (count < afterCommit_.size())
        afterCommit_.resize(count);
}

void Database::runCommittedActions()
{
    // Taken out first: an action may write (and queue) again.
    std::vector<std::function<void()>> actions;
    actions.swap(afterCommit_);
    for (const auto &action : actions) {
        // Each action is guarded on its own: the work is already committed, so a failure here must
        // not reach the writer as if the write had failed.
        try {
            action();
        } catch (const std::exception &e) {
            HandledErrors::report(QStringLiteral("after commit: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            HandledErrors::report(QStringLiteral("after commit: unknown error"));
        }
    }
}

void Database::setCancelCheck(std::function<bool()> cancelled)
{
    // Stored before the handler is installed, since the handler reads it through the connection on
    // every call.
    cancelled_ = std::move(cancelled);
    if (!cancelled_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    constexpr int kStepsBetweenChecks = 10000;
    // A non-zero answer makes SQLite abandon the running statement. The raw `this` stays valid
    // because a Database can be neither copied nor moved. `cancelled` must not throw, as the
    // exception would have to pass through SQLite's C code.
    sqlite3_progress_handler(
        db_, kStepsBetweenChecks,
        [](void *self) -> int {
            const auto *db = static_cast<const Database *>(self);
            return db->cancelled_ && db->cancelled_() ? 1 : 0;
        },
        this);
}
