/*
 * Stores unreadable bill texts per user and removes them again by bill, row, book, time span, user
 * or age. Insertion order, read from the rowid, serves as age: `listFor` returns it and `trim`
 * cuts from its low end. `keep` recognises a repeated text by the hash in "bodykey", so rows
 * lacking one must pass through `keyUnkeyedRows` before they can be matched.
 */
#include "base/database/pull_kept_bill_dao.h"

#include "base/database/database.h"
#include "base/database/transaction.h"

#include <QCryptographicHash>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Ids a statement binds at most (well below SQLite's limit on variables).
constexpr qsizetype kIdsPerStatement = 500;

// IS rather than = for "billid", because NULL = NULL is not true in SQL and a text without an id
// would never be found again.
constexpr auto kSameTextSql = "SELECT EXISTS (SELECT 1 FROM pull_kept_bill WHERE userid=? AND "
                              "billid IS ? AND bodykey=?)";
constexpr auto kBillRowsSql = "DELETE FROM pull_kept_bill WHERE userid=? AND billid=?";
constexpr auto kCountSql = "SELECT count(*) FROM pull_kept_bill WHERE userid=?";
// The AS guarantees the name of the result column, which the reading code looks up as "rowid".
constexpr auto kOldestSql = "SELECT rowid AS rowid, billid FROM pull_kept_bill WHERE userid=? "
                            "ORDER BY rowid LIMIT ?";

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

bool PullKeptBillDao::keep(const QString &userId, std::optional<qint64> billId, const QString &body,
    const QString &error, qint64 nowSec)
{
    const QString key = contentKey(body);
    Transaction tx(database());
    // The optional binds as NULL when the bill has no readable id.
    const Json same = database().queryValue(kSameTextSql, { userId, billId, key });
    // Leaves the stored row wholly as it was, including its error and time, and so also its place
    // in the age order.
    if (same.is_number_integer() && same.get<qint64>() > 0)
        return false;
    // A changed text replaces the bill's earlier row and, being inserted anew, counts as the
    // newest for `trim`. Without an id there is nothing to replace, so such texts add up.
    if (billId)
        database().execute(kBillRowsSql, { userId, *billId });
    database().execute("INSERT INTO pull_kept_bill (userid, billid, body, error, keptat, bodykey) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
        { userId, billId, body, error, nowSec, key });
    tx.commit();
    return true;
}

QList<PullKeptBillDao::Kept> PullKeptBillDao::listFor(const QString &userId)
{
    QList<Kept> kept;
    for (const Json &row : database().query("SELECT rowid AS rowid, billid, body, error, keptat "
                                            "FROM pull_kept_bill WHERE userid=? ORDER BY rowid",
             { userId })) {
        Kept k;
        k.rowId = row["rowid"].get<qint64>();
        // A NULL id stays an empty optional, which keeps it apart from a real id of 0.
        if (row["billid"].is_number_integer())
            k.billId = row["billid"].get<qint64>();
        k.body = textOf(row["body"]);
        k.error = textOf(row["error"]);
        k.keptAt = row["keptat"].is_number_integer() ? row["keptat"].get<qint64>() : 0;
        kept.append(std::move(k));
    }
    return kept;
}

int PullKeptBillDao::forget(const QString &userId, const QList<qint64> &billIds)
{
    if (billIds.isEmpty())
        return 0;
    const Json any = database().queryValue(
        "SELECT EXISTS (SELECT 1 FROM pull_kept_bill WHERE userid=?)", { userId });
    if (!any.is_number_integer() || any.get<qint64>() == 0)
        return 0;
    int removed = 0;
    // For 1200 ids this runs three statements, with 500, 500 and 200 ids.
    for (qsizetype from = 0; from < billIds.size(); from += kIdsPerStatement) {
        const qsizetype count = std::min(kIdsPerStatement, billIds.size() - from);
        std::string sql = "DELETE FROM pull_kept_bill WHERE userid=? AND billid IN (?";
        SqlArgs args { userId, billIds.at(from) };
        // Starts at 1 because the SQL above already holds the first id's placeholder and `args`
        // its value.
        for (qsizetype i = 1; i < count; ++i) {
            sql += ",?";
            args.push_back(billIds.at(from + i));
        }
        sql += ")";
        removed += database().execute(sql, args);
    }
    return removed;
}

void PullKeptBillDao::removeRows(const QList<qint64> &rowIds)
{
    for (qint64 rowId : rowIds)
        database().execute("DELETE FROM pull_kept_bill WHERE rowid=?", { rowId });
}

QList<std::optional<qint64>> PullKeptBillDao::trim(const QString &userId, int cap)
{
    QList<std::optional<qint64>> dropped;
    const Json count = database().queryValue(kCountSql, { userId });
    // With 10003 rows and a cap of 10000, `over` is 3. A negative cap counts as 0 and drops all
    // the user's rows.
    const qint64 over = count.is_number_integer() ? count.get<qint64>() - std::max(cap, 0) : 0;
    if (over <= 0)
        return dropped;
    Transaction tx(database());
    // The row ids travel as one JSON array such as "[4,7,9]", a single bound argument, so the
    // number dropped cannot run into SQLite's limit on variables.
    std::string rowIds = "[";
    for (const Json &row : database().query(kOldestSql, { userId, over })) {
        if (rowIds.size() > 1)
            rowIds += ',';
        rowIds += std::to_string(row["rowid"].get<qint64>());
        dropped.append(row["billid"].is_number_integer()
                ? std::optional<qint64>(row["billid"].get<qint64>())
                : std::nullopt);
    }
    rowIds += ']';
    database().execute(
        "DELETE FROM pull_kept_bill WHERE rowid IN (SELECT value FROM json_each(?))", { rowIds });
    tx.commit();
    return dropped;
}

QString PullKeptBillDao::contentKey(const QString &body)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex());
}

int PullKeptBillDao::keyUnkeyedRows(Database &db)
{
    int keyed = 0;
    // Only rows with a NULL key are picked, so a repeated run finds nothing left to do. Until
    // keyed, a row cannot equal any "bodykey" and its text would be kept a second time.
    for (const Json &row :
        db.query("SELECT rowid AS rowid, body FROM pull_kept_bill WHERE bodykey IS NULL")) {
        keyed += db.execute("UPDATE pull_kept_bill SET bodykey=? WHERE rowid=?",
            { contentKey(textOf(row["body"])), row["rowid"].get<qint64>() });
    }
    return keyed;
}

QList<QPair<std::string, int>> PullKeptBillDao::lookupStatements()
{
    return {
        { kSameTextSql, 3 },
        { kBillRowsSql, 2 },
        { "DELETE FROM pull_kept_bill WHERE userid=? AND billid IN (?)", 2 },
        { kCountSql, 1 },
        { kOldestSql, 2 },
    };
}

namespace {

// The kept text's book and time, as integers (NULL when the text names none or is no JSON).
constexpr std::string_view kKeptBook
    = "CAST(CASE WHEN json_valid(body) THEN json_extract(body, '$.bookid') END AS INTEGER)";
// The `json_valid` test comes first because `json_extract` raises an error on malformed text,
// which would fail the whole DELETE. A NULL result satisfies no comparison, so that row stays.
constexpr std::string_view kKeptTime
    = "CAST(CASE WHEN json_valid(body) THEN json_extract(body, '$.time') END AS INTEGER)";

} // namespace

int PullKeptBillDao::forgetBook(qint64 bookId, const std::optional<QString> &userId)
{
    std::string sql = "DELETE FROM pull_kept_bill WHERE " + std::string(kKeptBook) + "=?";
    SqlArgs args { bookId };
    if (userId) {
        sql += " AND userid=?";
        args.emplace_back(*userId);
    }
    return database().execute(sql, args);
}

int PullKeptBillDao::forgetBookSpan(
    qint64 bookId, qint64 start, qint64 end, const std::optional<QString> &userId)
{
    std::string sql = "DELETE FROM pull_kept_bill WHERE " + std::string(kKeptBook) + "=? AND "
        + std::string(kKeptTime) + ">=? AND " + std::string(kKeptTime) + "<?";
    // Bound in the order of the placeholders; the optional user condition goes last in both text
    // and arguments. With start 100 and end 200, a bill at 100 goes and one at 200 stays.
    SqlArgs args { bookId, start, end };
    if (userId) {
        sql += " AND userid=?";
        args.emplace_back(*userId);
    }
    return database().execute(sql, args);
}

int PullKeptBillDao::forgetUser(const QString &userId)
{
    return database().execute("DELETE FROM pull_kept_bill WHERE userid=?", { userId });
}
