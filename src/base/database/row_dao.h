#pragma once

#include "base/database/order_by_col.h"
#include "base/database/sql_value.h"
#include "base/utils/functions.h"
#include "base/utils/json.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Database;
struct TableDef;
struct ColumnInfo;

// The data-access operations over one table of the schema, in rows: a row is a JSON object from
// column name to value (what records give with toDbJson and read with their fromJson).
//
// The table and its key come from the schema (Schema::table), so every operation by key uses
// the table's own primary key (book_member's "pkey", user_budget's "budgetid", ...) and a table
// without key refuses key operations with a DbError instead of matching some other column.
// Column names in conditions, orders, projections and rows are checked against the columns of
// the open file; values always go as bound arguments.
//
// Objects hold no state beyond the table and the database; create one where it is needed.
// Operations are synchronous and throw DbError.
class RowDao
{
public:
    // Makes a new local id (generateId unless a caller or a test gives another source).
    using IdGenerator = std::function<qint64()>;

    // `db` null: the application's database (DBProvider), obtained by each operation.
    explicit RowDao(std::string_view tableName, Database *db = nullptr);
    virtual ~RowDao() = default;

    const std::string &getTableName() const;
    const TableDef &tableDef() const { return *table_; }
    bool hasKey() const;
    // The table's key column; throws DbError for the tables that have none.
    const std::string &getPKName() const;
    Database &database() const;

    // -- Writes --------------------------------------------------------------------------------

    // INSERT OR REPLACE of one row: a row with the same key is replaced whole. NOT NULL columns
    // that the row leaves null get their neutral value (see storableRow). Gives true when the
    // row was written.
    bool insertOrReplaceRow(const Json &row);
    // The same for each row in turn, in the caller's transaction (none of its own). A run of
    // rows with the same columns (a page of bills) goes in statements of up to kRowsPerInsert
    // rows each: inside a transaction SQLite copies every page a statement changes to the
    // statement journal before changing it, and writes that journal to a temporary file once
    // one statement has changed more than 64 KiB; a statement per row copied the same index
    // pages again for every row.
    void insertOrReplaceRows(std::vector<Json> rows);
    static constexpr size_t kRowsPerInsert = 100;
    // Plain INSERT of a new row under a new local id: the key column (an integer key) takes the
    // row's id when it is above 0, else a fresh one; when that id is taken, a fresh id is drawn
    // and the insert tried again, so an existing row is never replaced. Gives the id stored.
    qint64 insertNewRow(Json row, const IdGenerator &newId = generateId);
    // Saves rows (insert or replace each) in one transaction; with clearAllAtFirst the table
    // is emptied inside the same transaction, so a failure leaves the old rows in place.
    void saveAllRows(const std::vector<Json> &rows, bool clearAllAtFirst = false);
    // Saves rows as saveAllRows does, after deleting, in the same transaction, the rows whose
    // "userid" is `userId`: a refresh of one user's list from the server replaces his rows and
    // never another user's. The table needs a "userid" column.
    void replaceUserRowsRaw(const QString &userId, const std::vector<Json> &rows);
    // DELETE by key; true when a row went. A null key deletes nothing.
    bool deleteById(const SqlValue &key);
    // DELETE with conditions (every row without); gives the number of rows deleted.
    int deleteAll(const Where &where = {});
    // Deletes the rows of these keys in one transaction. False for an empty list, else true.
    bool deleteByIds(const std::vector<SqlValue> &keys);
    // UPDATE of some columns of the row with this key (a null value writes NULL, or the
    // column's neutral value when it is NOT NULL). True when a row changed. An empty map throws.
    bool updateFields(const SqlValue &key, const Json &values);
    // UPDATE of the rows that meet the conditions; gives the number changed.
    int updateFieldsBy(const Where &where, const Json &values);
    // Gives the row with integer key `oldId` a fresh local id (drawing again when the new id is
    // taken, never replacing a row). Gives the new id, or nothing when there is no such row.
    std::optional<qint64> moveToNewId(qint64 oldId, const IdGenerator &newId = generateId);

    // -- Reads ---------------------------------------------------------------------------------

    // The row with this key, or nothing (also for a null key, without a query).
    std::optional<Json> findItemById(const SqlValue &key);
    // SELECT * with conditions, order and limit, each left out when empty.
    std::vector<Json> listAllRaw(const Where &where = {},
        const std::vector<OrderByCol> &orderBy = {}, std::optional<qint64> limit = std::nullopt);
    // The same with only some columns ("SELECT id FROM ...").
    std::vector<Json> listColumns(const std::vector<std::string> &columns, const Where &where = {},
        const std::vector<OrderByCol> &orderBy = {}, std::optional<qint64> limit = std::nullopt);
    // The number of rows that meet the conditions.
    qint64 count(const Where &where = {});

    // -- Checked SQL pieces for a subclass's own statements -----------------------------------

    // The column name quoted for SQL; throws DbError when the table has no such column.
    std::string column(const std::string &name) const;
    // " WHERE ..." (or "" for Where()), names checked; free conditions are wrapped in
    // parentheses so that an OR inside one cannot escape it. An empty list of conditions throws
    // (it is a slip, and would otherwise reach every row).
    std::string whereClause(const Where &where) const;
    // " ORDER BY ..." (or ""), names checked.
    std::string orderClause(const std::vector<OrderByCol> &cols) const;
    // The row completed for storing: names checked; a NOT NULL column (other than the key)
    // that is null or absent gets its default, or the neutral value of its type (0 for
    // numbers, "" for texts), so one missing value in a server list does not fail the list.
    Json storableRow(const Json &row) const;
    // The same, in place, against the table's columns (none: the file has no such table).
    void makeStorable(Json &row, const std::vector<ColumnInfo> &columns) const;
    // The same, where `checked` (none: no such row) is a row already completed: when `row` has
    // exactly its columns, they are not looked up again.
    void makeStorable(Json &row, const std::vector<ColumnInfo> &columns, const Json *checked) const;

    // makeStorable's rule worked out once for rows that all name `names`, in this order, any of
    // them possibly null: what a null becomes in each (none: it stays NULL), and the NOT NULL
    // columns without a default that the rows leave out, which makeStorable adds after them with
    // their neutral value. Throws DbError as makeStorable does (no such table, or a name that is
    // not one of its columns).
    struct StorableColumns
    {
        std::vector<std::optional<Json>> nullAs; // one a name
        std::vector<std::pair<std::string, Json>> added; // in the table's column order
        std::string sqlNames; // the quoted names, then the added ones, comma-separated
        size_t count() const { return nullAs.size() + added.size(); }
    };
    StorableColumns storableColumns(const std::vector<std::string_view> &names) const;
    // "INSERT OR REPLACE INTO table (columns) VALUES (?, ...), ..." with `rowCount` groups.
    std::string insertOrReplaceSql(const StorableColumns &columns, size_t rowCount) const;
    // How many rows of `columnCount` values one INSERT OR REPLACE of insertOrReplaceRows takes.
    size_t rowsPerInsert(size_t columnCount) const;

    // -- Text builders -------------------------------------------------------------------------

    // " userid=? AND bookid=? " from column names (whereEquals), or " (c1) AND (c2) " from
    // whole conditions; nothing for no conditions. Unchecked: prefer whereClause.
    static std::optional<std::string> generateWhereAndSQL(
        const std::optional<std::vector<std::string>> &wheres, bool whereEquals = true);
    // " time DESC, packid DESC, id DESC"; nothing for an empty list. Unchecked.
    static std::optional<std::string> buildOrderSQL(const std::vector<OrderByCol> &cols);
    // The ESCAPE clause that goes after every LIKE pattern made with escapeKeyword.
    static std::string escapeValue() { return " ESCAPE '/'"; }
    // The keyword made literal inside a LIKE pattern, with "/" as the escape character.
    static QString escapeKeyword(const QString &keyword);

private:
    // "<verb> INTO table (row's columns) VALUES (?, ...)", with `rowCount` groups of marks.
    std::string insertSql(const Json &row, std::string_view verb, size_t rowCount = 1) const;
    static SqlArgs rowArgs(const Json &row);
    void requireKey() const;
    bool integerKey() const;

    const TableDef *table_;
    Database *db_;
};
