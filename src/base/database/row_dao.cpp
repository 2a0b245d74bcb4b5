/*
 * Builds and runs the SQL for one table, with rows passed in and out as JSON objects. A write
 * first completes the row against the columns of the open database file (`makeStorable`), then
 * derives the column names and the bound values from the same object, so the two line up by its
 * iteration order. Column names are checked by `column` or `makeStorable` before they enter a
 * statement, and values are bound. Operations by key need a table that has one. Without a database
 * of its own, the object asks the provider at each call.
 */
#include "base/database/row_dao.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

// Bounds the retries of `insertNewRow` and `moveToNewId`, so an id generator that keeps giving
// taken ids ends in an error, not an endless loop.
constexpr int kMaxIdAttempts = 8;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool contains(const std::string &text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Binds a row's value as SqlValue(value) would, texts straight from the JSON's own string.
void bindValue(Statement &st, int index, const Json &value)
{
    // The common kinds are bound directly; the rest, such as booleans and unsigned numbers, take
    // the conversion of `SqlValue`.
    switch (value.type()) {
    case Json::value_t::string:
        st.bindText(index, value.get_ref<const std::string &>());
        break;
    case Json::value_t::number_integer:
        st.bindInt64(index, value.get<qint64>());
        break;
    case Json::value_t::number_float:
        st.bindDouble(index, value.get<double>());
        break;
    case Json::value_t::null:
        st.bindNull(index);
        break;
    default:
        st.bind(index, SqlValue(value));
    }
}

// The value that stands in for NULL in a NOT NULL column of this declared type, following
// SQLite's affinity rules.
Json neutralValue(const std::string &declaredType)
{
    // The tests follow SQLite's order, and INT has to come first: a type named "POINT" contains it
    // and counts as an integer type, so it gets 0.
    const std::string type = upper(declaredType);
    if (contains(type, "INT"))
        return 0;
    if (contains(type, "CHAR") || contains(type, "CLOB") || contains(type, "TEXT"))
        return "";
    if (contains(type, "REAL") || contains(type, "FLOA") || contains(type, "DOUB"))
        return 0.0;
    if (type.empty() || contains(type, "BLOB"))
        return "";
    return 0; // NUMERIC affinity ("NUMBER")
}

// The value of a column's DEFAULT clause when it is a plain literal; nothing otherwise.
std::optional<Json> literalDefault(const std::string &sql)
{
    if (sql.size() >= 2 && sql.front() == '\'' && sql.back() == '\'') {
        std::string text;
        // Walks the text between the outer quotes and turns a doubled quote into one: 'it''s'
        // gives it's.
        for (size_t i = 1; i + 1 < sql.size(); ++i) {
            text += sql[i];
            if (sql[i] == '\'' && i + 2 < sql.size() && sql[i + 1] == '\'')
                ++i;
        }
        return Json(text);
    }
    if (upper(sql) == "NULL")
        return std::nullopt;
    // A number counts only when the whole text was consumed. "1.5" stops `stoll` after one
    // character and is then read by `stod`; an expression such as CURRENT_TIMESTAMP makes `stoll`
    // throw and ends as no literal.
    try {
        size_t used = 0;
        const long long integer = std::stoll(sql, &used);
        if (used == sql.size())
            return Json(static_cast<std::int64_t>(integer));
        const double real = std::stod(sql, &used);
        if (used == sql.size())
            return Json(real);
    } catch (const std::exception &) { }
    return std::nullopt;
}

std::string quote(const std::string &name)
{
    return "\"" + name + "\"";
}

// Splits "type!" into the column "type" and the operator "!=".
std::pair<std::string, std::string> splitEqualsTerm(const std::string &term)
{
    if (!term.empty()) {
        // Only the last character is looked at: "time>" gives "time" and ">=", which includes the
        // bound itself.
        switch (term.back()) {
        case '!':
            return { term.substr(0, term.size() - 1), "!=" };
        case '>':
            return { term.substr(0, term.size() - 1), ">=" };
        case '<':
            return { term.substr(0, term.size() - 1), "<=" };
        default:
            break;
        }
    }
    return { term, "=" };
}

// For the debug log: the terms only, for example "[userid, type!]", without the argument values.
std::string describe(const Where &where)
{
    std::string text;
    if (where.terms()) {
        for (const auto &term : *where.terms())
            text += (text.empty() ? "" : ", ") + term;
    }
    return "[" + text + "]";
}

// Whether two rows name the same columns in the same order.
bool sameColumns(const Json &a, const Json &b)
{
    // Equal sizes let the loop below advance `y` without testing it for its end.
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x.key() != y.key())
            return false;
    }
    return true;
}

} // namespace

RowDao::RowDao(std::string_view tableName, Database *db)
    : table_(Schema::table(tableName))
    , db_(db)
{
    // Thrown at construction, so the other methods can use `table_` without a null test.
    if (!table_)
        throw DbError("no table " + std::string(tableName) + " in the schema");
}

const std::string &RowDao::getTableName() const
{
    return table_->name;
}

bool RowDao::hasKey() const
{
    return table_->hasKey();
}

void RowDao::requireKey() const
{
    if (!table_->hasKey())
        throw DbError("table " + table_->name + " has no key: operations by key are refused");
}

const std::string &RowDao::getPKName() const
{
    requireKey();
    return table_->key;
}

bool RowDao::integerKey() const
{
    requireKey();
    // Asks the open file, not the schema description, for the key's declared type; a column the
    // file lacks counts as not an integer key.
    const auto info = database().column(table_->name, table_->key);
    return info && contains(upper(info->declaredType), "INT");
}

Database &RowDao::database() const
{
    // Resolved anew at each call and not stored, so an object without its own database follows the
    // one the provider gives at that moment.
    return db_ ? *db_ : DBProvider::instance().database();
}

std::string RowDao::column(const std::string &name) const
{
    // The check is what allows the name to be put into SQL text, since identifiers cannot be bound
    // as arguments.
    if (!database().column(table_->name, name))
        throw DbError("table " + table_->name + " has no column \"" + name + "\"");
    return quote(name);
}

std::string RowDao::whereClause(const Where &where) const
{
    if (where.isNone())
        return {};
    // An empty list is a slip (a list built from nothing), never "every row": a delete or an
    // update with it would reach the whole table.
    if (where.terms()->empty())
        throw DbError("an empty condition list for " + table_->name + "; use Where() for none");
    std::string sql;
    for (const std::string &term : *where.terms()) {
        sql += sql.empty() ? " WHERE " : " AND ";
        if (where.whereEquals()) {
            // The terms "userid" and "type!" become WHERE "userid"=? AND "type"!=?, with one
            // placeholder per term in the order of the arguments.
            const auto [name, op] = splitEqualsTerm(term);
            sql += column(name) + op + "?";
        } else {
            // The parentheses keep an OR inside one condition from reaching across the ANDs that
            // join it to the others.
            sql += "(" + term + ")";
        }
    }
    return sql;
}

std::string RowDao::orderClause(const std::vector<OrderByCol> &cols) const
{
    std::string sql;
    for (const OrderByCol &col : cols) {
        sql += sql.empty() ? " ORDER BY " : ", ";
        sql += column(col.name) + (col.asc ? " ASC" : " DESC");
    }
    return sql;
}

Json RowDao::storableRow(const Json &row) const
{
    // Works on a copy, so the caller's row stays unchanged.
    Json result = row;
    makeStorable(result, *database().columns(table_->name));
    return result;
}

void RowDao::makeStorable(Json &row, const std::vector<ColumnInfo> &columns) const
{
    makeStorable(row, columns, nullptr);
}

void RowDao::makeStorable(
    Json &row, const std::vector<ColumnInfo> &columns, const Json *checked) const
{
    if (columns.empty())
        throw DbError("no table " + table_->name + " in the database file");
    // Tested before the column check, which walks the row by its keys.
    if (!row.is_object())
        throw DbError("a row for " + table_->name + " must be a JSON object");
    // A row with the columns of one already checked has only known columns.
    if (!checked || !sameColumns(row, *checked)) {
        for (const auto &[key, value] : row.items()) {
            const bool known = std::any_of(
                columns.begin(), columns.end(), [&](const ColumnInfo &c) { return c.name == key; });
            if (!known)
                throw DbError("table " + table_->name + " has no column \"" + key + "\"");
        }
    }
    for (const ColumnInfo &info : columns) {
        // Nullable columns keep their null. Key columns are left alone too: a neutral value would
        // give all rows without a key the same one, and INSERT OR REPLACE would let each overwrite
        // the last.
        if (!info.notNull || info.primaryKeyIndex > 0)
            continue;
        const auto it = row.find(info.name);
        const bool absent = it == row.end();
        if (!absent && !it->is_null())
            continue;
        std::optional<Json> fallback;
        if (info.defaultSql) {
            // SQLite fills an absent column with its default by itself.
            if (absent)
                continue;
            // Reached only for an explicit null. With a default of 5, a null becomes 5 here, while
            // an absent column was skipped above.
            fallback = literalDefault(*info.defaultSql);
        }
        // Also covers a default that is an expression or NULL: `literalDefault` gives nothing for
        // it, and the neutral value steps in.
        row[info.name] = fallback ? *fallback : neutralValue(info.declaredType);
    }
}

// Makes the decisions of `makeStorable` once for a fixed list of columns, so they need not be
// repeated for each row.
RowDao::StorableColumns RowDao::storableColumns(const std::vector<std::string_view> &names) const
{
    const Database::Columns columns = database().columns(table_->name);
    if (columns->empty())
        throw DbError("no table " + table_->name + " in the database file");
    StorableColumns result;
    result.nullAs.reserve(names.size());
    for (const std::string_view name : names) {
        const auto info = std::find_if(
            columns->begin(), columns->end(), [&](const ColumnInfo &c) { return c.name == name; });
        if (info == columns->end())
            throw DbError("table " + table_->name + " has no column \"" + std::string(name) + "\"");
        // Stays empty for nullable and key columns, whose null is to be stored as it is.
        std::optional<Json> nullAs;
        if (info->notNull && info->primaryKeyIndex == 0) {
            // A null given for a column with a default takes the default when it is a literal.
            if (info->defaultSql)
                nullAs = literalDefault(*info->defaultSql);
            if (!nullAs)
                nullAs = neutralValue(info->declaredType);
        }
        result.nullAs.push_back(std::move(nullAs));
        result.sqlNames += (result.sqlNames.empty() ? "" : ", ") + quote(std::string(name));
    }
    for (const ColumnInfo &info : *columns) {
        // An absent column with a default is filled by SQLite itself.
        if (!info.notNull || info.primaryKeyIndex > 0 || info.defaultSql
            || std::find(names.begin(), names.end(), info.name) != names.end())
            continue;
        // Added columns follow the named ones in `sqlNames`; values must be bound in that same
        // order.
        result.added.emplace_back(info.name, neutralValue(info.declaredType));
        result.sqlNames += (result.sqlNames.empty() ? "" : ", ") + quote(info.name);
    }
    return result;
}

std::string RowDao::insertOrReplaceSql(const StorableColumns &columns, size_t rowCount) const
{
    std::string marks;
    for (size_t i = 0; i < columns.count(); ++i)
        marks += marks.empty() ? "?" : ", ?";
    std::string sql = "INSERT OR REPLACE INTO " + quote(table_->name) + " (" + columns.sqlNames
        + ") VALUES (" + marks + ")";
    // One more group of placeholders per further row, so two rows of two columns end in VALUES (?,
    // ?), (?, ?).
    for (size_t i = 1; i < rowCount; ++i)
        sql += ", (" + marks + ")";
    return sql;
}

size_t RowDao::rowsPerInsert(size_t columnCount) const
{
    // The -1 makes `sqlite3_limit` report the limit without changing it. With a limit of 999 and
    // 30 columns, 33 rows fit, unless `kRowsPerInsert` is smaller; a row wider than the limit
    // still gives 1, so callers always advance.
    const int maxArgs = sqlite3_limit(database().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    return columnCount == 0 ? 1
                            : std::clamp<size_t>(size_t(maxArgs) / columnCount, 1, kRowsPerInsert);
}

std::string RowDao::insertSql(const Json &row, std::string_view verb, size_t rowCount) const
{
    std::string names;
    std::string marks;
    // Puts the keys into the SQL unchecked, so rows have to come through `makeStorable` first.
    for (const auto &[key, value] : row.items()) {
        names += (names.empty() ? "" : ", ") + quote(key);
        marks += marks.empty() ? "?" : ", ?";
    }
    // SQL has no VALUES list without columns, and this form inserts a single row whatever
    // `rowCount` says.
    if (names.empty())
        return std::string(verb) + " INTO " + quote(table_->name) + " DEFAULT VALUES";
    std::string sql = std::string(verb) + " INTO " + quote(table_->name) + " (" + names
        + ") VALUES (" + marks + ")";
    for (size_t i = 1; i < rowCount; ++i)
        sql += ", (" + marks + ")";
    return sql;
}

SqlArgs RowDao::rowArgs(const Json &row)
{
    SqlArgs args;
    args.reserve(row.size());
    // Walks the row as `insertSql` does; the values match their placeholders only while both use
    // this order.
    for (const auto &[key, value] : row.items())
        args.emplace_back(value);
    return args;
}

bool RowDao::insertOrReplaceRow(const Json &row)
{
    const Json stored = storableRow(row);
    return database().execute(insertSql(stored, "INSERT OR REPLACE"), rowArgs(stored)) > 0;
}

void RowDao::insertOrReplaceRows(std::vector<Json> rows)
{
    // Completed in place: a page of bills is a thousand rows of some thirty values.
    const Database::Columns columns = database().columns(table_->name);
    // Points to the previous, already completed row, so a run of alike rows compares its keys with
    // that one and skips the search through the table's columns.
    const Json *checked = nullptr;
    for (Json &row : rows) {
        makeStorable(row, *columns, checked);
        checked = &row;
    }
    const std::vector<Json> &stored = rows;
    Database &db = database();
    std::string lastSql;
    Statement insert;
    for (size_t begin = 0; begin < stored.size();) {
        // A run of rows with the same columns, as many as one statement takes.
        const Json &first = stored[begin];
        // A row without columns is its own DEFAULT VALUES statement.
        const size_t most = rowsPerInsert(first.size());
        // Groups neighbours only and never reorders: where two rows share a key, the later one
        // still wins. With A, A, B, A as column sets, three statements run, for two, one and one
        // rows.
        size_t end = begin + 1;
        while (end < stored.size() && end - begin < most && sameColumns(stored[end], first))
            ++end;
        std::string sql = insertSql(first, "INSERT OR REPLACE", end - begin);
        // The text depends on both columns and row count, so full groups of alike rows share one
        // compiled statement, and a shorter last group compiles its own.
        if (sql != lastSql) {
            insert = db.prepare(sql);
            lastSql = std::move(sql);
        } else {
            insert.reset(true);
        }
        // Runs on across the rows of the group, because placeholders are numbered through the
        // whole statement, starting at 1.
        int index = 0;
        for (size_t i = begin; i < end; ++i) {
            for (const auto &[key, value] : stored[i].items())
                bindValue(insert, ++index, value);
        }
        insert.execute();
        begin = end;
    }
}

qint64 RowDao::insertNewRow(Json row, const IdGenerator &newId)
{
    if (!integerKey())
        throw DbError("table " + table_->name + " has no integer key for new local ids");
    const std::string &key = table_->key;
    // A reference into `row`: assigning a new id below changes the row that the next attempt
    // stores. An absent key is created here as null.
    Json &id = row[key];
    // A positive id given by the caller is tried first; a missing, zero or negative one is
    // replaced.
    if (!id.is_number_integer() || id.get<qint64>() <= 0)
        id = newId();
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        const Json stored = storableRow(row);
        try {
            // A plain INSERT, because OR REPLACE would overwrite the row that holds the id and
            // report no conflict.
            database().execute(insertSql(stored, "INSERT"), rowArgs(stored));
            return id.get<qint64>();
        } catch (const DbError &e) {
            // Only a key or uniqueness conflict is worth another id; other errors would come back
            // with any id.
            if (e.code() != SQLITE_CONSTRAINT_PRIMARYKEY && e.code() != SQLITE_CONSTRAINT_UNIQUE)
                throw;
            qCInfo(lcDb) << "id" << id.get<qint64>() << "taken in" << table_->name.c_str()
                         << ", drawing another";
            id = newId();
        }
    }
    throw DbError("no free id found for a new row of " + table_->name);
}

void RowDao::replaceUserRowsRaw(const QString &userId, const std::vector<Json> &rows)
{
    if (!table_->hasColumn("userid"))
        throw DbError("table " + table_->name + " has no userid column to replace rows by");
    Database &db = database();
    // Covers the delete and the inserts together, so the user's old rows do not go without the new
    // ones. `saveAllRows` opens its own `Transaction` within this one.
    Transaction tx(db);
    db.execute("DELETE FROM " + quote(table_->name) + " WHERE userid=?", { userId });
    saveAllRows(rows);
    tx.commit();
}

void RowDao::saveAllRows(const std::vector<Json> &rows, bool clearAllAtFirst)
{
    Database &db = database();
    Transaction tx(db);
    if (clearAllAtFirst)
        db.execute("DELETE FROM " + quote(table_->name));
    // Rows of one record kind share their keys: one compiled statement serves them all.
    std::string lastSql;
    Statement insert;
    for (const Json &row : rows) {
        // Null entries are skipped, where `insertOrReplaceRows` would throw on them.
        if (row.is_null())
            continue;
        const Json stored = storableRow(row);
        std::string sql = insertSql(stored, "INSERT OR REPLACE");
        // Compares the completed row's SQL, so rows that differ only in columns filled in by
        // `storableRow` still share a statement.
        if (sql != lastSql) {
            insert = db.prepare(sql);
            lastSql = std::move(sql);
        } else {
            insert.reset();
        }
        insert.bindAll(rowArgs(stored));
        insert.execute();
    }
    tx.commit();
}

bool RowDao::deleteById(const SqlValue &key)
{
    requireKey();
    // A comparison with NULL matches no row, so the statement is not run at all.
    if (key.isNull())
        return false;
    return database().execute(
               "DELETE FROM " + quote(table_->name) + " WHERE " + column(table_->key) + "=?",
               { key })
        > 0;
}

int RowDao::deleteAll(const Where &where)
{
    // A default `Where` empties the table, while an empty condition list throws in `whereClause`
    // before anything is deleted.
    return database().execute(
        "DELETE FROM " + quote(table_->name) + whereClause(where), where.args());
}

bool RowDao::deleteByIds(const std::vector<SqlValue> &keys)
{
    requireKey();
    if (keys.empty())
        return false;
    Database &db = database();
    Transaction tx(db);
    Statement del
        = db.prepare("DELETE FROM " + quote(table_->name) + " WHERE " + column(table_->key) + "=?");
    for (const SqlValue &key : keys) {
        del.reset();
        del.bind(1, key);
        del.execute();
    }
    tx.commit();
    // Tells that the deletes ran, not that rows were found: ids without a row also end in true.
    return true;
}

bool RowDao::updateFields(const SqlValue &key, const Json &values)
{
    requireKey();
    // One condition on the key, so at most one row changes; false means that no row has this key.
    const Where where = Where::equals({ table_->key }, { key });
    return updateFieldsBy(where, values) > 0;
}

int RowDao::updateFieldsBy(const Where &where, const Json &values)
{
    if (!values.is_object() || values.empty())
        throw DbError("an update of " + table_->name + " needs at least one column");
    // Only the named columns change, so only they get neutral values for NULL.
    const Json complete = storableRow(values);
    std::string sets;
    SqlArgs args;
    // Goes over `values`, not `complete`: the latter also holds neutral values for NOT NULL
    // columns the caller did not name, and writing those would wipe stored data.
    for (const auto &[key, value] : values.items()) {
        sets += (sets.empty() ? "" : ", ") + quote(key) + "=?";
        args.emplace_back(complete[key]);
    }
    // The SET placeholders stand before those of the WHERE clause, so the condition's arguments
    // come last.
    for (const SqlValue &arg : where.args())
        args.push_back(arg);
    return database().execute(
        "UPDATE " + quote(table_->name) + " SET " + sets + whereClause(where), args);
}

std::optional<qint64> RowDao::moveToNewId(qint64 oldId, const IdGenerator &newId)
{
    if (!integerKey())
        throw DbError("table " + table_->name + " has no integer key for new local ids");
    // The new id is bound first and the old one second. The key is changed in place, so the row's
    // other columns stay as they are.
    const std::string sql = "UPDATE " + quote(table_->name) + " SET " + column(table_->key)
        + "=? WHERE " + column(table_->key) + "=?";
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        const qint64 id = newId();
        try {
            // No row changed means that none has `oldId`; another id would not help, so the search
            // ends here.
            if (database().execute(sql, { id, oldId }) == 0)
                return std::nullopt;
            return id;
        } catch (const DbError &e) {
            // A taken id makes the UPDATE fail and leaves the row under `oldId`, ready for the
            // next attempt.
            if (e.code() != SQLITE_CONSTRAINT_PRIMARYKEY && e.code() != SQLITE_CONSTRAINT_UNIQUE)
                throw;
        }
    }
    throw DbError("no free id found to move a row of " + table_->name);
}

std::optional<Json> RowDao::findItemById(const SqlValue &key)
{
    requireKey();
    if (key.isNull())
        return std::nullopt;
    return database().queryFirst(
        "SELECT * FROM " + quote(table_->name) + " WHERE " + column(table_->key) + "=? LIMIT 1",
        { key });
}

std::vector<Json> RowDao::listAllRaw(
    const Where &where, const std::vector<OrderByCol> &orderBy, std::optional<qint64> limit)
{
    return listColumns({}, where, orderBy, limit);
}

std::vector<Json> RowDao::listColumns(const std::vector<std::string> &columns, const Where &where,
    const std::vector<OrderByCol> &orderBy, std::optional<qint64> limit)
{
    std::string projection;
    for (const std::string &name : columns)
        projection += (projection.empty() ? "" : ", ") + column(name);
    // An empty column list selects all columns, which is how `listAllRaw` uses this method.
    if (projection.empty())
        projection = "*";
    const std::string order = orderClause(orderBy);
    std::string sql
        = "SELECT " + projection + " FROM " + quote(table_->name) + whereClause(where) + order;
    SqlArgs args = where.args();
    if (limit) {
        // LIMIT is the last clause, so its argument goes behind those of the condition.
        sql += " LIMIT ?";
        args.emplace_back(*limit);
    }
    qCDebug(lcDb).noquote() << "====listAll " << table_->name.c_str()
                            << " where=" << describe(where).c_str() << " args=" << args.size()
                            << " orderSQL=" << order.c_str();
    return database().query(sql, args);
}

qint64 RowDao::count(const Where &where)
{
    const Json value = database().queryValue(
        "SELECT count(*) FROM " + quote(table_->name) + whereClause(where), where.args());
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

std::optional<std::string> RowDao::generateWhereAndSQL(
    const std::optional<std::vector<std::string>> &wheres, bool whereEquals)
{
    // No conditions at all give no text, whereas an empty list gives an empty string.
    if (!wheres)
        return std::nullopt;
    std::string sql;
    bool first = true;
    for (const std::string &term : *wheres) {
        // Gives the text without the WHERE keyword: "userid" and "bookid" become " userid=? AND
        // bookid=? ". Unlike `whereClause`, it neither quotes the names nor checks them against
        // the table.
        sql += first ? " " : "AND ";
        if (whereEquals) {
            const auto [name, op] = splitEqualsTerm(term);
            sql += name + op + "? ";
        } else {
            sql += "(" + term + ") ";
        }
        first = false;
    }
    return sql;
}

std::optional<std::string> RowDao::buildOrderSQL(const std::vector<OrderByCol> &cols)
{
    if (cols.empty())
        return std::nullopt;
    std::string sql;
    // Joins without the ORDER BY keyword: time descending and sort ascending give " time DESC,
    // sort ASC".
    for (size_t i = 0; i < cols.size(); ++i) {
        sql += ' ';
        sql += cols[i].toString();
        if (i + 1 < cols.size())
            sql += ",";
    }
    return sql;
}

QString RowDao::escapeKeyword(const QString &keyword)
{
    if (keyword.isEmpty())
        return {};
    QString result = keyword;
    // The slash has to be first, or the slashes put before the other characters would be doubled
    // in turn: "5%/" becomes "5%//" and then "5/%//". In a LIKE pattern they act as escapes only
    // with ESCAPE '/'.
    for (const QChar c : { u'/', u'\'', u'%', u'&', u'_', u'(', u')', u'[', u']' })
        result.replace(c, QStringLiteral("/") + c);
    return result;
}
