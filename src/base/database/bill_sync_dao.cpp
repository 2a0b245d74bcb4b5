#include "base/database/bill_sync_dao.h"

#include "base/database/account_day_sums.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_log.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"
#include "base/records/built_in_categories.h"
#include "base/records/json_utils.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// One stored value, exactly and unambiguously: its storage class, then its bytes (a text or blob
// with its length before it).
void appendStampOf(std::string &stamp, const Statement &st, int column)
{
    const int type = st.columnType(column);
    const auto appendBytes = [&stamp](const auto &value) {
        stamp.append(reinterpret_cast<const char *>(&value), sizeof value);
    };
    switch (type) {
    case SQLITE_NULL:
        stamp += 'n';
        break;
    case SQLITE_INTEGER:
        stamp += 'i';
        appendBytes(st.columnInt64(column));
        break;
    case SQLITE_FLOAT:
        stamp += 'f';
        appendBytes(st.columnDouble(column));
        break;
    default: {
        stamp += type == SQLITE_BLOB ? 'b' : 't';
        const std::string bytes = st.columnText(column);
        appendBytes(quint32(bytes.size()));
        stamp += bytes;
    }
    }
}

// The stamp of the row on `st`: its columns from `first` on.
std::string rowStampOf(const Statement &st, int first)
{
    std::string stamp;
    const int columns = st.columnCount();
    for (int column = first; column < columns; ++column)
        appendStampOf(stamp, st, column);
    return stamp;
}

// The ids as one JSON array, bound to "id IN (SELECT value FROM json_each(?))": one statement
// text whatever the number of ids, so it is compiled once (with the triggers it runs) and kept in
// the connection's statement cache, which a text per count of ids would fill.
std::string idsJson(const QList<qint64> &ids)
{
    std::string json = "[";
    json.reserve(ids.size() * 14 + 2);
    for (qint64 id : ids) {
        if (json.size() > 1)
            json += ',';
        json += std::to_string(id);
    }
    return json + "]";
}

} // namespace

QList<Bill> BillSyncDao::listUnSync(const QString &userId, qint64 limit,
    QHash<qint64, std::string> *changedStamps, const QList<qint64> &excluding)
{
    // Straight from the push-order index, in its order: SQLite would otherwise pick the counting
    // index and sort the whole queue, every row whole, for every pass. The index is named because
    // without statistics the planner does not see that the sort costs more than the scan; it
    // exists in every file, since the index step runs at every open.
    BillDao::RowSeen stamp;
    if (changedStamps) {
        changedStamps->clear();
        changedStamps->reserve(qsizetype(std::min<qint64>(limit, 4096)));
        // The pass reads every column in table order, as rowStamps does after its id.
        stamp = [changedStamps](const Statement &st, const Bill &bill) {
            if (bill.status == Bill::kStatusChanged)
                changedStamps->insert(bill.id, rowStampOf(st, 0));
        };
    }
    return BillDao(&database())
        .loadListIndexedBy(Schema::kPushOrderIndex, pushPassWhere(userId, excluding),
            BillDao::billOrderCols(), limit, false, {}, stamp);
}

Where BillSyncDao::pushPassWhere(const QString &userId, const QList<qint64> &excluding)
{
    // A bill whose category is built in waits: its category exists only here, and the bill is
    // moved to one of the server's categories (and pushed then) once such a list is stored.
    const std::string notBuiltIn = "IFNULL(cateid,0) NOT BETWEEN "
        + std::to_string(BuiltInCategories::kFirstId) + " AND "
        + std::to_string(BuiltInCategories::kLastId);
    // A bill of a book (not the initial one) that its user does not hold here, while his book
    // list is stored, waits too: the book left his list (deleted or left elsewhere) after the
    // bill was saved, or his list has not brought it yet; it goes once a list holds the book,
    // and his next whole list that does not hold it forgets it (BookListPresenter).
    // Both selects are of the few rows of the books, made once per statement.
    const std::string held = "bookid=-1 OR bookid IN (SELECT bookid FROM user_book2 WHERE "
        + BookDao::heldBy() + ") OR NOT EXISTS (SELECT 1 FROM user_book2 WHERE " + BookDao::heldBy()
        + ")";
    std::vector<std::string> conditions { "userid=? OR userid=''",
        std::string(Schema::kUnsyncedBillCondition), "type!=?", notBuiltIn, held };
    SqlArgs args { userId, Bill::kTypeBaoxiaoPack, userId, userId };
    if (!excluding.isEmpty()) {
        // One statement text whatever the number of ids (see idsJson).
        conditions.emplace_back("id NOT IN (SELECT value FROM json_each(?))");
        args.emplace_back(idsJson(excluding));
    }
    return Where::sql(std::move(conditions), std::move(args));
}

std::string BillSyncDao::pushPassSql(bool excluding) const
{
    return "SELECT * FROM user_bill INDEXED BY " + std::string(Schema::kPushOrderIndex)
        + whereClause(pushPassWhere(QString(), excluding ? QList<qint64> { 0 } : QList<qint64>()))
        + orderClause(BillDao::billOrderCols()) + " LIMIT ?";
}

QHash<qint64, std::string> BillSyncDao::rowStamps(const QList<qint64> &ids)
{
    QHash<qint64, std::string> stamps;
    if (ids.isEmpty())
        return stamps;
    Statement st = database().prepare(
        "SELECT id, * FROM user_bill WHERE id IN (SELECT value FROM json_each(?))");
    st.bind(1, idsJson(ids));
    stamps.reserve(ids.size());
    while (st.step())
        stamps.insert(st.columnInt64(0), rowStampOf(st, 1));
    return stamps;
}

QList<qint64> BillSyncDao::syncedAmong(const QList<qint64> &ids)
{
    QList<qint64> synced;
    if (ids.isEmpty())
        return synced;
    Statement st = database().prepare(
        "SELECT id FROM user_bill WHERE id IN (SELECT value FROM json_each(?)) AND status=?");
    st.bind(1, idsJson(ids));
    st.bindInt64(2, Bill::kStatusSynced);
    while (st.step())
        synced.append(st.columnInt64(0));
    return synced;
}

qint64 BillSyncDao::getUnSyncCount(const QString &userId)
{
    const Json value = database().queryValue("SELECT count(id) FROM user_bill WHERE (userid=? OR "
                                             "userid='') AND "
            + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?",
        { userId, Bill::kTypeBaoxiaoPack });
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

int BillSyncDao::savePullResult(const std::optional<QList<Bill>> &changes,
    const std::optional<QList<qint64>> &deletes, const std::optional<QList<Category>> &categories,
    const std::function<void()> &alsoStore)
{
    std::vector<PulledBill> rows;
    if (changes) {
        rows.reserve(size_t(changes->size()));
        for (const Bill &bill : *changes)
            rows.push_back(PulledBill::of(bill));
    }
    return savePulledPage(std::move(rows), deletes, categories, alsoStore);
}

int BillSyncDao::savePulledPage(std::vector<PulledBill> changes,
    const std::optional<QList<qint64>> &deletes, const std::optional<QList<Category>> &categories,
    const std::function<void()> &alsoStore)
{
    Transaction tx(database());
    // The push queue is small and has its own index: read it once for the whole page, its ids
    // straight from the statement.
    QSet<qint64> waiting;
    Statement queue = database().prepare(
        "SELECT id FROM user_bill WHERE (" + std::string(Schema::kUnsyncedBillCondition) + ")");
    while (queue.step())
        waiting.insert(queue.columnInt64(0));
    std::vector<PulledBill> stored;
    if (waiting.isEmpty()) {
        stored = std::move(changes);
    } else {
        stored.reserve(changes.size());
        for (PulledBill &bill : changes) {
            if (waiting.contains(bill.id)) {
                qCInfo(lcDb) << "pulled bill" << bill.id << "kept back: changed here, not pushed";
                continue;
            }
            stored.push_back(std::move(bill));
        }
    }
    QList<qint64> deleted;
    if (deletes) {
        for (qint64 id : *deletes) {
            if (!waiting.contains(id))
                deleted.append(id);
        }
    }
    // The page's bills leave the account day sums before it is stored and those stored enter
    // them after, each in one pass over the page, with the sums' triggers held meanwhile.
    QList<qint64> storedIds;
    storedIds.reserve(qsizetype(stored.size()));
    for (const PulledBill &bill : stored)
        storedIds.append(bill.id);
    DaySumsBulkWrite sums(database());
    sums.replacing(storedIds + deleted);
    int done = 0;
    if (!stored.empty()) {
        done += int(stored.size());
        BillDao(&database()).storeBills(std::move(stored));
    }
    if (!deleted.isEmpty()) {
        Statement del = database().prepare("DELETE FROM user_bill WHERE id=?");
        for (qint64 id : deleted) {
            del.reset();
            del.bind(1, id);
            done += del.execute();
        }
    }
    sums.entered(storedIds);
    sums.finish();
    if (categories && !categories->isEmpty()) {
        CategoryDao dao(&database());
        for (const Category &category : *categories)
            dao.insertOrReplaceRow(category.toDbJson());
    }
    if (alsoStore)
        alsoStore();
    tx.commit();
    return done;
}

QList<std::pair<qint64, qint64>> BillSyncDao::saveSyncResultV1(
    const PushVerdicts &verdicts, const IdGenerator &newId)
{
    QList<std::pair<qint64, qint64>> moved;
    QHash<qint64, Json> sent;
    if (verdicts.pushed) {
        for (const Bill &bill : *verdicts.pushed)
            sent.insert(bill.id, bill.toDbJson());
    }
    // Outside a caller's transaction: a mark lost in a power cut only sends its bill again.
    const RedoableWriteSettings settings(database());
    Transaction tx(database());
    QList<qint64> synced;
    for (const auto *ids : { &verdicts.newIds, &verdicts.updateIds }) {
        if (!*ids)
            continue;
        for (qint64 id : **ids) {
            if (const auto it = sent.constFind(id); it != sent.cend()) {
                const std::optional<Bill> now = findById(id);
                if (now && now->toDbJson() != *it) {
                    qCInfo(lcDb) << "bill" << id << "edited while being pushed: kept waiting";
                    continue;
                }
            }
            synced.append(id);
        }
    }
    // One statement for the whole pass: a statement that writes bills runs the account day
    // sums' triggers, and SQLite copies every page such a statement changes to its statement
    // journal first, so a statement per bill copied each bill's pages once more. A bill of
    // nobody's ("", saved signed out) that the server took from the pusher is his: the owner is
    // set apart, on those bills only, since a column in the SET list makes SQLite rewrite every
    // index entry holding it (the user's book-time index, the queue's) even in a row whose value
    // stays the same.
    if (!synced.isEmpty()) {
        const std::string ids = idsJson(synced);
        database().execute(
            "UPDATE user_bill SET status=? WHERE id IN (SELECT value FROM json_each(?))",
            { Bill::kStatusSynced, ids });
        if (!verdicts.pusher.isEmpty()) {
            database().execute("UPDATE user_bill SET userid=? WHERE userid='' AND id IN (SELECT"
                               " value FROM json_each(?))",
                { verdicts.pusher, ids });
        }
    }
    if (verdicts.confIds) {
        for (qint64 id : *verdicts.confIds) {
            if (const std::optional<qint64> fresh = moveToNewId(id, newId)) {
                rewriteLinks(id, *fresh);
                moved.append({ id, *fresh });
            }
        }
    }
    if (verdicts.delIds && !verdicts.delIds->isEmpty()) {
        database().execute("DELETE FROM user_bill WHERE id IN (SELECT value FROM json_each(?))",
            { idsJson(*verdicts.delIds) });
    }
    tx.commit();
    return moved;
}

void BillSyncDao::rewriteLinks(qint64 oldId, qint64 newId)
{
    // Links are kept on both sides (a bill's "rfds"/"bxs"/"refundid" name its refunds and
    // reimbursement records, which name it back in "refundsid"/"bxsid"), so the bills that link
    // to the moved bill are the ones its own extra data names.
    const std::optional<Json> moved
        = database().queryFirst("SELECT userid, extra FROM user_bill WHERE id=?", { newId });
    if (!moved || !(*moved)["extra"].is_string())
        return;
    const Json extra = Json::parse((*moved)["extra"].get<std::string>(), nullptr, false);
    if (!extra.is_object())
        return;
    QSet<qint64> linked;
    for (const char *key : { "refundid", "refundsid", "bxsid" }) {
        if (const auto it = extra.find(key); it != extra.end())
            linked.insert(parseAsInt(*it, -1));
    }
    for (const char *key : { "rfds", "bxs" }) {
        if (const auto it = extra.find(key); it != extra.end() && it->is_object()) {
            for (const auto &entry : it->items())
                linked.insert(parseAsInt(Json(entry.key()), -1));
        }
    }
    const Json owner = (*moved)["userid"];
    const std::string oldText = std::to_string(oldId);
    Statement update = database().prepare("UPDATE user_bill SET extra=?, status=CASE WHEN "
                                          "status=? AND (userid=? OR userid='') THEN ? ELSE "
                                          "status END WHERE id=?");
    for (qint64 id : linked) {
        if (id <= 0 || id == newId)
            continue;
        const std::optional<Json> row
            = database().queryFirst("SELECT extra FROM user_bill WHERE id=?", { id });
        if (!row || !(*row)["extra"].is_string())
            continue;
        Json other = Json::parse((*row)["extra"].get<std::string>(), nullptr, false);
        if (!other.is_object())
            continue;
        bool changed = false;
        for (const char *key : { "refundid", "refundsid", "bxsid" }) {
            if (const auto it = other.find(key);
                it != other.end() && parseAsInt(*it, -1) == oldId) {
                *it = it->is_string() ? Json(std::to_string(newId)) : Json(newId);
                changed = true;
            }
        }
        for (const char *key : { "rfds", "bxs" }) {
            const auto it = other.find(key);
            if (it == other.end() || !it->is_object() || !it->contains(oldText))
                continue;
            // Rebuilt in order, so the link keeps its place among the others.
            Json rebuilt = Json::object();
            for (const auto &entry : it->items())
                rebuilt[entry.key() == oldText ? std::to_string(newId) : entry.key()]
                    = entry.value();
            *it = std::move(rebuilt);
            changed = true;
        }
        if (!changed)
            continue;
        update.reset();
        update.bindAll({ other.dump(), Bill::kStatusSynced, owner, Bill::kStatusChanged, id });
        update.execute();
    }
}

std::string BillSyncDao::deleteSyncedSql()
{
    // Two index searches joined by SQLite's OR step: the books through the book time index,
    // the default book through the user's. A book another user of this device holds too keeps
    // its bills: they are his as well, and his pull, past them, would not bring them back; the
    // user's own pull from the beginning stores them again anyway.
    return "DELETE FROM user_bill WHERE status=" + std::to_string(Bill::kStatusSynced)
        + " AND (bookid IN (SELECT bookid FROM user_book2 WHERE bookid!=-1 AND " + BookDao::heldBy()
        + " AND bookid NOT IN (SELECT bookid FROM user_book2 WHERE " + BookDao::kHolder
        + " IS NOT ?)) OR (userid=? AND bookid=-1))";
}

int BillSyncDao::deleteSyncedData(const QString &userId)
{
    if (userId.isEmpty())
        return 0;
    Transaction tx(database());
    // Nearly every bill of the user goes: his account day sums are built again from the bills
    // left once the delete is done, with the triggers held meanwhile; the members' bills of his
    // books leave their users' sums as DaySumsBulkWrite chooses.
    DaySumsBulkWrite sums(database());
    sums.rebuildUser(userId);
    const std::string sql = deleteSyncedSql();
    constexpr std::string_view kWhere = " WHERE ";
    const int deleted = sums.deleteBills(
        sql.substr(sql.find(kWhere) + kWhere.size()), { userId, userId, userId });
    sums.finish();
    // The pull from the beginning reads again what was kept of his unread.
    PullKeptBillDao(&database()).forgetUser(userId);
    tx.commit();
    return deleted;
}
