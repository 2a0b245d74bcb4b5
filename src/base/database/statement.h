#pragma once

#include "base/database/sql_value.h"
#include "base/utils/json.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;
class Database;

// One prepared statement, finalised (or handed back to its database's statement cache) by RAII.
//
// Bind values by 1-based index, step through the rows, read columns by 0-based index:
//     Statement st = db.prepare("SELECT id, money FROM user_bill WHERE bookid=?");
//     st.bind(1, bookId);
//     while (st.step()) { qint64 id = st.columnInt64(0); double money = st.columnDouble(1); }
// Errors throw DbError with SQLite's message and the statement's text. A statement must not
// outlive the Database that prepared it.
class Statement
{
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return stmt_ != nullptr; }
    const std::string &sql() const { return sql_; }

    // Binding (1-based). A bound value stays until reset() with clearing or the next bind.
    void bind(int index, const SqlValue &value);
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view utf8);
    // The same without a copy: the text must stay as it is until the statement is rebound,
    // reset with clearing or destroyed.
    void bindTextInPlace(int index, std::string_view utf8);
    // Binds a pointer that only an SQL function of this program reads (sqlite3_bind_pointer,
    // `type` naming what it points to; a static text). SQL sees it as NULL.
    void bindPointer(int index, void *pointer, const char *type);
    // Binds `args` to the placeholders 1..n; the count must equal the statement's placeholders.
    void bindAll(const SqlArgs &args);
    int parameterCount() const;

    // Runs one step: true while a row is available, false when the statement is done.
    bool step();
    // Runs the statement to its end (for statements without rows) and gives the number of rows
    // that it changed.
    int execute();
    // Rewinds the statement so it can run again; with `clearBindings` also unbinds every value.
    void reset(bool clearBindings = false);

    // Columns of the current row (0-based).
    int columnCount() const;
    std::string columnName(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    // The column's UTF-8 text without a copy; valid until the next step, reset or read of the
    // same column as another kind.
    std::string_view columnView(int column) const;
    QString columnString(int column) const;
    // One column of the current row taken once: its type, then its value without a second
    // look-up by index (a pass that reads every column of a million rows spends less). Valid
    // until the next step or reset; read it as the kind its type gives.
    class Cell
    {
    public:
        int type() const; // as columnType
        qint64 int64() const;
        double real() const;
        std::string_view text() const; // UTF-8, without a copy
        std::string_view blob() const; // a blob's bytes, without a copy

    private:
        friend class Statement;
        explicit Cell(sqlite3_value *value)
            : value_(value)
        { }
        sqlite3_value *value_;
    };
    Cell cell(int column) const;
    // The column as JSON: INTEGER as a 64-bit integer, REAL as a double, TEXT as a string, NULL
    // as null, BLOB as JSON binary.
    Json columnJson(int column) const;
    // The current row as a JSON object from column name to value, in the statement's order.
    Json row() const;

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt, std::string sql, bool changesSchema);
    [[noreturn]] void fail(int rc, const char *what) const;
    void release() noexcept;

    Database *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    std::string sql_;
    bool changesSchema_ = false; // DDL or ROLLBACK: the database forgets cached table layouts
    // The result's column names, read once per statement for row(); empty until then.
    mutable std::vector<std::string> names_;
    mutable bool namesUnique_ = true;
};
