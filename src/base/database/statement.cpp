/*
 * Wraps one prepared SQLite statement: values are bound, step() moves through the rows, and the
 * column readers take values from the current row. A failed bind or step becomes a DbError that
 * carries the SQL text. The object owns its sqlite3_stmt until release() gives it back to the
 * Database or finalises it, so a move must leave its source empty. Statements marked as changing
 * the schema also notify the Database on each step.
 */
#include "base/database/statement.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/utils/utf8_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

Statement::Statement(Database *db, sqlite3_stmt *stmt, std::string sql, bool changesSchema)
    : db_(db)
    , stmt_(stmt)
    , sql_(std::move(sql))
    , changesSchema_(changesSchema)
{ }

// The source's pointers become null, so its destructor releases nothing. The cached column names
// are not taken over; row() reads them again when first called on the new object.
Statement::Statement(Statement &&other) noexcept
    : db_(std::exchange(other.db_, nullptr))
    , stmt_(std::exchange(other.stmt_, nullptr))
    , sql_(std::move(other.sql_))
    , changesSchema_(other.changesSchema_)
{ }

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far must be released before its pointers are overwritten, or it
        // would leak; the self-check above keeps an object from releasing what it is about to
        // take.
        release();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
        changesSchema_ = other.changesSchema_;
        names_ = std::move(other.names_);
        namesUnique_ = other.namesUnique_;
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release() noexcept
{
    if (!stmt_)
        return;
    // The SQL text is moved out along with the handle, so sql_ must not be relied on after this
    // call.
    if (db_)
        db_->recycle(std::move(sql_), stmt_);
    else
        sqlite3_finalize(stmt_);
    // Cleared so that a second release() returns at once and isValid() gives false.
    stmt_ = nullptr;
    db_ = nullptr;
}

// With a database, the connection's message and extended code replace the given rc, so this must
// run before another SQLite call on that connection changes them. Without one, only the general
// text for rc is available.
void Statement::fail(int rc, const char *what) const
{
    std::string message = std::string(what) + " failed";
    if (db_) {
        message += ": ";
        message += sqlite3_errmsg(db_->handle());
        rc = sqlite3_extended_errcode(db_->handle());
    } else {
        message += ": ";
        message += sqlite3_errstr(rc);
    }
    message += " [" + sql_ + "]";
    throw DbError(message, rc);
}

void Statement::bind(int index, const SqlValue &value)
{
    std::visit(
        [&](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            // The branch follows the kind stored in the variant; the last one can only be
            // std::string, as the other three are handled before it.
            if constexpr (std::is_same_v<V, std::monostate>)
                bindNull(index);
            else if constexpr (std::is_same_v<V, qint64>)
                bindInt64(index, v);
            else if constexpr (std::is_same_v<V, double>)
                bindDouble(index, v);
            else
                bindText(index, v);
        },
        value.storage());
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK)
        fail(rc, "bind");
}

void Statement::bindPointer(int index, void *pointer, const char *type)
{
    // The null destructor means SQLite never frees the pointer: the caller keeps ownership and
    // must keep the object alive while the statement can read it.
    if (const int rc = sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr); rc != SQLITE_OK)
        fail(rc, "bind");
}

void Statement::bindInt64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK)
        fail(rc, "bind");
}

void Statement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK)
        fail(rc, "bind");
}

void Statement::bindTextInPlace(int index, std::string_view utf8)
{
    // SQLITE_STATIC makes SQLite keep the caller's address instead of copying the bytes.
    const int rc
        = sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        fail(rc, "bind");
}

void Statement::bindText(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // passed.
    const int rc = sqlite3_bind_text64(
        stmt_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        fail(rc, "bind");
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(stmt_);
}

void Statement::bindAll(const SqlArgs &args)
{
    const int expected = parameterCount();
    // Checked before binding anything: SQLite treats an unbound placeholder as NULL, and a reused
    // statement would keep its earlier value there, so too few arguments would otherwise go
    // unnoticed.
    if (static_cast<int>(args.size()) != expected) {
        throw DbError("statement expects " + std::to_string(expected) + " arguments, got "
            + std::to_string(args.size()) + " [" + sql_ + "]");
    }
    // SQLite counts placeholders from 1 and the vector from 0: with three arguments, args[0] goes
    // to 1 and args[2] to 3.
    for (int i = 0; i < expected; ++i)
        bind(i + 1, args[static_cast<size_t>(i)]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    // Done before the result is examined, so the database is told even when the step fails.
    if (changesSchema_ && db_)
        db_->schemaChanged();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Read the message first, then leave the statement ready to run again.
    std::string message = std::string("step failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_));
    const int code = sqlite3_extended_errcode(sqlite3_db_handle(stmt_));
    // The reset comes after the message and code are saved, and lets the statement be bound and
    // run again once the caller has caught the error.
    sqlite3_reset(stmt_);
    throw DbError(message + " [" + sql_ + "]", code);
}

// Any rows are stepped over and dropped. The count is SQLite's for the latest INSERT, UPDATE or
// DELETE on the connection; another kind of statement, such as CREATE TABLE, leaves the earlier
// count in place.
int Statement::execute()
{
    while (step()) { }
    return sqlite3_changes(sqlite3_db_handle(stmt_));
}

void Statement::reset(bool clearBindings)
{
    // The return value only repeats the error of the last step, which step() has already thrown.
    sqlite3_reset(stmt_);
    if (clearBindings)
        sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int column) const
{
    const char *name = sqlite3_column_name(stmt_, column);
    return name ? std::string(name) : std::string();
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(stmt_, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::columnText(int column) const
{
    // The text is fetched before its size, because fetching may convert the value to UTF-8 and
    // change the byte count. Using the size keeps embedded zero bytes. NULL gives an empty string,
    // so only isNull() tells the two apart.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::string_view Statement::columnView(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string_view(text, static_cast<size_t>(size)) : std::string_view();
}

Statement::Cell Statement::cell(int column) const
{
    return Cell(sqlite3_column_value(stmt_, column));
}

int Statement::Cell::type() const
{
    return sqlite3_value_type(value_);
}

qint64 Statement::Cell::int64() const
{
    return sqlite3_value_int64(value_);
}

double Statement::Cell::real() const
{
    return sqlite3_value_double(value_);
}

std::string_view Statement::Cell::text() const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value_));
    const int size = sqlite3_value_bytes(value_);
    return text ? std::string_view(text, static_cast<size_t>(size)) : std::string_view();
}

std::string_view Statement::Cell::blob() const
{
    // SQLite gives a null pointer for a blob of length zero, which becomes an empty view.
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value_));
    const int size = sqlite3_value_bytes(value_);
    return bytes ? std::string_view(bytes, static_cast<size_t>(size)) : std::string_view();
}

QString Statement::columnString(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    // NULL gives a null QString, while stored empty text goes through utf8Text().
    return text ? utf8Text(std::string_view(text, static_cast<size_t>(size))) : QString();
}

Json Statement::columnJson(int column) const
{
    // The type of the value in this row decides, not the column's declared type, so one column can
    // give different JSON types from row to row.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT:
        return columnText(column);
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const std::uint8_t *>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return Json::binary(std::vector<std::uint8_t>(bytes, bytes + size));
    }
    default:
        return nullptr;
    }
}

Json Statement::row() const
{
    const int count = columnCount();
    // The names are read on the first row only; later rows have a matching count and reuse them,
    // along with the result of the duplicate check.
    if (names_.size() != static_cast<size_t>(count)) {
        names_.clear();
        for (int i = 0; i < count; ++i) {
            std::string name = columnName(i);
            if (std::find(names_.begin(), names_.end(), name) != names_.end())
                namesUnique_ = false;
            names_.push_back(std::move(name));
        }
    }
    Json result = Json::object();
    if (namesUnique_) {
        // Distinct names: append in order without looking each key up first.
        auto &members = result.get_ref<Json::object_t &>();
        members.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            members.emplace_back(names_[static_cast<size_t>(i)], columnJson(i));
    } else {
        // A repeated name (a join): the last column of that name wins, as with a map.
        for (int i = 0; i < count; ++i)
            result[names_[static_cast<size_t>(i)]] = columnJson(i);
    }
    return result;
}
