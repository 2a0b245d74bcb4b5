#include "base/database/schema.h"

#include "base/database/database.h"

#include <algorithm>

bool TableDef::hasColumn(std::string_view column) const
{
    return std::any_of(
        columns.begin(), columns.end(), [&](const ColumnDef &c) { return c.name == column; });
}

const std::vector<TableDef> &Schema::tables()
{
    static const std::vector<TableDef> kTables = {
        { "user_bill",
            {
                { "id", "INTEGER PRIMARY KEY" },
                { "userid", "TEXT" },
                { "type", "INTEGER DEFAULT 0" },
                { "remark", "TEXT" },
                { "money", "NUMBER NOT NULL" },
                { "status", "INTEGER" },
                { "cateid", "INTEGER" },
                { "time", "INTEGER" },
                { "createtime", "INTEGER" },
                { "updatetime", "INTEGER" },
                { "assetid", "INTEGER" },
                { "fromid", "INTEGER" },
                { "targetid", "INTEGER" },
                { "descinfo", "TEXT" },
                { "extra", "TEXT" },
                { "fromact", "TEXT" },
                { "targetact", "TEXT" },
                { "packid", "INTEGER DEFAULT -1" },
                { "bookid", "INTEGER DEFAULT -1" },
                { "images", "TEXT" },
                { "platform", "INTEGER DEFAULT 0" },
                { "username", "TEXT" },
                { "bookname", "TEXT" },
                { "tags", "TEXT DEFAULT NULL" },
            },
            "id" },
        { "category",
            {
                { "id", "INTEGER PRIMARY KEY" },
                { "name", "TEXT" },
                { "type", "INTEGER DEFAULT 0" },
                { "sort", "INTEGER DEFAULT 0" },
                { "icon", "TEXT" },
                { "userid", "TEXT" },
                { "parentid", "INTEGER DEFAULT -1" },
                { "level", "INTEGER DEFAULT 1" },
                { "editable", "INTEGER DEFAULT 1" },
                { "bookid", "INTEGER DEFAULT -1" },
            },
            "id" },
        { "category_icon",
            {
                { "id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT" },
                { "groupname", "TEXT" },
                { "name", "TEXT" },
                { "icon", "TEXT" },
            },
            "id" },
        { "asset_type",
            {
                { "name", "TEXT" },
                { "type", "TEXT" },
            },
            "" },
        { "user_asset",
            {
                { "id", "INTEGER NOT NULL PRIMARY KEY" },
                { "userid", "TEXT NOT NULL" },
                { "name", "TEXT NOT NULL" },
                { "icon", "TEXT NOT NULL" },
                { "color", "TEXT" },
                { "money", "NUMBER NOT NULL" },
                { "incount", "INTEGER DEFAULT 1" },
                { "type", "INTEGER NOT NULL" },
                { "stype", "INTEGER NOT NULL" },
                { "credit", "TEXT" },
                { "createtime", "INTEGER" },
                { "status", "INTEGER DEFAULT 0" },
                { "extra", "TEXT DEFAULT NULL" },
                { "loan", "TEXT DEFAULT NULL" },
                { "sort", "INTEGER DEFAULT 0" },
                { "lastpaytime", "INTEGER DEFAULT -1" },
                { "currency", "TEXT DEFAULT NULL" },
                { "remark", "TEXT DEFAULT NULL" },
            },
            "id" },
        { "bank",
            {
                { "name", "TEXT" },
                { "icon", "TEXT" },
                { "c", "TEXT" },
                { "name2", "TEXT DEFAULT NULL" },
                { "name3", "TEXT DEFAULT NULL" },
                { "type2", "TEXT DEFAULT ''" },
            },
            "" },
        { "user_card",
            {
                { "id", "INTEGER PRIMARY KEY" },
                { "userid", "TEXT" },
                { "type", "INTEGER DEFAULT 0" },
                { "cardno", "TEXT" },
                { "bank", "TEXT" },
                { "owner", "TEXT" },
                { "remark", "TEXT" },
                { "createtime", "INTEGER" },
                { "sort", "INTEGER DEFAULT 0" },
            },
            "id" },
        // One row per book and holder (idx_user_book2_book_holder), not per book: every user
        // of the device whose list holds a book has his own row of it (BookDao::kHolder: the
        // member id of a book shared with him, else the owner), with his member id,
        // visibility, order and configuration; so every user's initial book of id -1, and a
        // book that two users of the device share, are rows of their own.
        { "user_book2",
            {
                { "bookid", "INTEGER NOT NULL" },
                { "userid", "TEXT" },
                { "name", "TEXT" },
                { "cover", "TEXT" },
                { "createtime", "INTEGER DEFAULT 0" },
                { "status", "INTEGER DEFAULT 0" },
                { "sort", "INTEGER DEFAULT 0" },
                { "type", "INTEGER DEFAULT 0" },
                { "visible", "INTEGER DEFAULT 1" },
                { "membercount", "INTEGER DEFAULT 1" },
                { "typename", "TEXT" },
                { "memberid", "TEXT" },
                { "config", "TEXT" },
            },
            "bookid" },
        { "book_type",
            {
                { "type", "INTEGER PRIMARY KEY" },
                { "name", "TEXT" },
                { "desc", "TEXT" },
                { "icon", "TEXT DEFAULT NULL" },
                { "range", "TEXT DEFAULT NULL" },
            },
            "type" },
        { "key_value",
            {
                { "key", "TEXT PRIMARY KEY" },
                { "value", "TEXT" },
            },
            "key" },
        { "user_budget",
            {
                { "budgetid", "INTEGER PRIMARY KEY" },
                { "userid", "TEXT NOT NULL" },
                { "bookid", "INTEGER NOT NULL" },
                { "type", "INTEGER NOT NULL" },
                { "typeinfo", "TEXT NOT NULL" },
                { "flag", "INTEGER NOT NULL" },
                { "cateid", "INTEGER" },
                { "money", "NUMBER NOT NULL" },
                { "createtime", "INTEGER DEFAULT 0" },
                { "sort", "INTEGER DEFAULT 0" },
            },
            "budgetid" },
        { "user_installment",
            {
                { "id", "INTEGER PRIMARY KEY" },
                { "name", "TEXT" },
                { "userid", "TEXT" },
                { "assetid", "INTEGER" },
                { "type", "INTEGER" },
                { "starttime", "INTEGER" },
                { "updatetime", "INTEGER" },
                { "createtime", "INTEGER" },
                { "totalcount", "INTEGER" },
                { "count", "INTEGER" },
                { "totalmoney", "NUMBER NOT NULL" },
                { "totalfee", "NUMBER NOT NULL" },
                { "money", "NUMBER NOT NULL" },
                { "fee", "NUMBER NOT NULL" },
                { "status", "INTEGER" },
                { "packid", "INTEGER" },
                { "incount", "INTEGER" },
                { "data", "TEXT NOT NULL" },
            },
            "id" },
        { "user_repeattask",
            {
                { "id", "INTEGER PRIMARY KEY" },
                { "userid", "TEXT" },
                { "updatetime", "INTEGER" },
                { "createtime", "INTEGER" },
                { "type", "INTEGER" },
                { "count", "INTEGER" },
                { "status", "INTEGER" },
                { "packid", "INTEGER" },
                { "data", "TEXT NOT NULL" },
            },
            "id" },
        { "book_member",
            {
                { "pkey", "TEXT PRIMARY KEY" },
                { "id", "TEXT" },
                { "name", "TEXT" },
                { "avatar", "TEXT" },
                { "bookid", "INTEGER" },
            },
            "pkey" },
        { "currency3",
            {
                { "symbol", "TEXT NOT NULL PRIMARY KEY" },
                { "name", "TEXT" },
                { "sign", "TEXT" },
                { "iscommon", "INTEGER NOT NULL DEFAULT 0" },
                { "type", "INTEGER NOT NULL" },
                { "baseprice", "REAL NOT NULL" },
                { "pricetime", "INTEGER NOT NULL" },
                { "logo", "TEXT" },
            },
            "symbol" },
        { "user_log",
            {
                { "logid", "int NOT NULL PRIMARY KEY" },
                { "userid", "TEXT" },
                { "time", "INTEGER NOT NULL" },
                { "tag", "TEXT DEFAULT NULL" },
                { "message", "TEXT" },
            },
            "logid" },
        { "common_question",
            {
                { "title", "TEXT NOT NULL" },
                { "answer", "TEXT" },
                { "steps", "TEXT" },
                { "keywords", "TEXT" },
                { "url", "TEXT" },
            },
            "" },
        { "asset_snapshot",
            {
                { "dataid", "TEXT NOT NULL PRIMARY KEY" },
                { "time", "INTEGER NOT NULL" },
                { "assetid", "INTEGER NOT NULL" },
                { "userid", "TEXT NOT NULL" },
                { "value", "NUMBER NOT NULL" },
                { "curr", "TEXT DEFAULT NULL" },
            },
            "dataid" },
        { "grace_period_disable",
            {
                { "id", "INTEGER NOT NULL PRIMARY KEY" },
            },
            "id" },
        { "bill_tag_groups",
            {
                { "id", "TEXT PRIMARY KEY" },
                { "name", "TEXT" },
                { "sort", "INTEGER DEFAULT 0" },
                { "userid", "TEXT" },
                { "bookid", "INTEGER DEFAULT -1" },
                { "createtime", "INTEGER DEFAULT 0" },
            },
            "id" },
        { "bill_tags8",
            {
                { "id", "TEXT PRIMARY KEY" },
                { "groupid", "TEXT" },
                { "name", "TEXT" },
                { "sort", "INTEGER DEFAULT 0" },
                { "bookid", "INTEGER DEFAULT -1" },
                { "userid", "TEXT" },
                { "color", "TEXT DEFAULT NULL" },
                { "status", "INTEGER DEFAULT 1" },
                { "createtime", "INTEGER DEFAULT 0" },
                { "updatetime", "INTEGER DEFAULT 0" },
            },
            "id" },
        // Bills of pulled pages that this version could not read, by the user whose pull took
        // them: "billid" their id (NULL when unreadable), "body" the bill as the service sent it
        // (JSON text), "error" the reader's reason, "keptat" seconds, "bodykey" the content key
        // the text is found by (PullKeptBillDao::contentKey).
        { "pull_kept_bill",
            {
                { "userid", "TEXT NOT NULL" },
                { "billid", "INTEGER" },
                { "body", "TEXT NOT NULL" },
                { "error", "TEXT" },
                { "keptat", "INTEGER NOT NULL" },
                { "bodykey", "TEXT" },
            },
            "" },
    };
    return kTables;
}

const TableDef *Schema::table(std::string_view name)
{
    const auto &all = tables();
    auto it
        = std::find_if(all.begin(), all.end(), [&](const TableDef &t) { return t.name == name; });
    return it == all.end() ? nullptr : &*it;
}

std::string Schema::createSql(const TableDef &table)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + table.name + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        // "desc", "range", "key" and "value" are column names here; quoting keeps every
        // name an identifier whatever SQLite reserves.
        sql += "\"" + table.columns[i].name + "\" " + table.columns[i].declaration;
    }
    sql += ")";
    return sql;
}

std::string Schema::createSql(std::string_view tableName)
{
    const TableDef *def = table(tableName);
    return def ? createSql(*def) : std::string();
}

std::string Schema::appendColumnSql(std::string_view table, std::string_view column,
    std::string_view type, std::string_view defaultSql)
{
    return "ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(column) + " "
        + std::string(type) + " DEFAULT " + std::string(defaultSql) + ";";
}

const std::vector<IndexDef> &Schema::indexes()
{
    // The rowid (the bill id) ends every index entry, so an index on (bookid, time, packid)
    // also gives the bill order "time, packid, id" without a sort.
    static const std::vector<IndexDef> kIndexes = {
        { "idx_user_bill_book_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_book_time"
            " ON user_bill(bookid, time, packid)" },
        { "idx_user_bill_user_book_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_user_book_time"
            " ON user_bill(userid, bookid, time, packid)" },
        { "idx_user_bill_cate_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_cate_time ON user_bill(cateid, time)" },
        { "idx_user_bill_pack",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_pack ON user_bill(packid)" },
        // The bills of one import batch in the bill order, so a page of a large batch reads its
        // own rows only, without sorting the batch.
        { "idx_user_bill_pack_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_pack_time ON user_bill(packid, time)" },
        // Bills of one type: the reimbursable expenses of a book (the reimbursement page, in
        // the bill order for one status) and the user's reimbursement records, without reading
        // the book's or the user's other bills.
        { "idx_user_bill_type_book",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_type_book"
            " ON user_bill(type, bookid, status, time, packid)" },
        // The bills of one account (its detail list, a group of it, deleting the account): one
        // index per link column, so "assetid=? OR fromid=? OR targetid=?" reads only that
        // account's bills, and with the time only those of a span (a statement cycle of a card
        // with 100,000 bills reads its own).
        { "idx_user_bill_asset_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_asset_time ON user_bill(assetid, time)" },
        { "idx_user_bill_from_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_from_time ON user_bill(fromid, time)" },
        { "idx_user_bill_target_time",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_target_time ON user_bill(targetid, time)" },
        // Only the few bills waiting to be pushed are in this index; it holds every column
        // that counting them looks at, so the count never reads the table.
        { "idx_user_bill_unsync",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_unsync"
            " ON user_bill(status, userid, type, time) WHERE status IN (0, 2)" },
        // The push queue in push order (newest first: time, packid, then the bill id that ends
        // every entry), so a pass of the push reads its first rows without sorting the queue.
        // The planner would rather take the index above and sort; the push names this one.
        { "idx_user_bill_push_order",
            "CREATE INDEX IF NOT EXISTS idx_user_bill_push_order"
            " ON user_bill(time, packid) WHERE status IN (0, 2)" },
        // The key of the books: storing a book replaces the row of the same book and holder
        // only (another user's initial book, also of id -1, and another member's row of a
        // shared book stay). The expression is BookDao::kHolder, written the same way so that
        // the holder's lookups use the index.
        { "idx_user_book2_book_holder",
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_user_book2_book_holder"
            " ON user_book2(bookid, ifnull(nullif(memberid, ''), userid))" },
        // A user's kept pulled bills by bill, a text without an id by its content key: keeping a
        // page of them looks each up without reading the others.
        { "idx_pull_kept_bill_user_bill",
            "CREATE INDEX IF NOT EXISTS idx_pull_kept_bill_user_bill"
            " ON pull_kept_bill(userid, billid, bodykey)" },
    };
    return kIndexes;
}

const std::vector<std::string> &Schema::retiredIndexes()
{
    // The link indexes without the time, which the indexes on (link, time) replaced.
    // The key of the books by book and owner, which the key by book and holder replaced.
    static const std::vector<std::string> kRetired = { "idx_user_bill_asset", "idx_user_bill_from",
        "idx_user_bill_target", "idx_user_book2_book_user" };
    return kRetired;
}

void Schema::createTables(Database &db)
{
    for (const TableDef &table : tables())
        db.exec(createSql(table));
}

void Schema::createIndexes(Database &db)
{
    for (const IndexDef &index : indexes())
        db.exec(index.sql);
    for (const std::string &index : retiredIndexes())
        db.exec("DROP INDEX IF EXISTS " + index);
    createRemarkIndex(db);
}

namespace {

// The triggers that note which bills' index entries are out of date, by name. Writing an FTS5
// entry from a trigger makes FTS5 flush its pending data at every row (each trigger statement
// opens a savepoint), which costs about ten times what the same entries cost when written by one
// statement; so a write only notes the bill id, and Schema::updateRemarkIndex rewrites the noted
// entries in id order, many at a time.
//
// A bill replaced by INSERT OR REPLACE fires no delete trigger (recursive triggers are off), so
// the insert trigger compares the new remark with the index entry: one that is the same (a bill
// pulled again mostly is) needs nothing, and a remark shorter than three characters has no entry
// (no keyword the index is asked for can be found in it).
struct RemarkTrigger
{
    const char *name;
    const char *sql;
};

const RemarkTrigger kRemarkTriggers[] = {
    { "bill_remark_note_insert",
        "CREATE TRIGGER bill_remark_note_insert AFTER INSERT ON user_bill BEGIN"
        " INSERT OR IGNORE INTO bill_remark_fts_pending(id) SELECT new.id"
        " WHERE (SELECT remark FROM bill_remark_fts WHERE rowid=new.id)"
        " IS NOT (CASE WHEN length(new.remark)>=3 THEN new.remark END);"
        " END" },
    { "bill_remark_note_delete",
        "CREATE TRIGGER bill_remark_note_delete AFTER DELETE ON user_bill BEGIN"
        " INSERT OR IGNORE INTO bill_remark_fts_pending(id) VALUES (old.id);"
        " END" },
    { "bill_remark_note_update",
        "CREATE TRIGGER bill_remark_note_update AFTER UPDATE OF id, remark ON user_bill"
        " WHEN old.id IS NOT new.id OR old.remark IS NOT new.remark BEGIN"
        " INSERT OR IGNORE INTO bill_remark_fts_pending(id) VALUES (old.id), (new.id);"
        " END" },
};

// The triggers of earlier versions, which wrote the index entries themselves. An index that still
// has all three is complete: it only needs the new triggers.
const char *const kOldRemarkTriggers[]
    = { "bill_remark_fts_insert", "bill_remark_fts_delete", "bill_remark_fts_update" };

bool schemaHas(Database &db, const char *type, std::string_view name)
{
    return db
        .queryFirst(
            "SELECT 1 FROM sqlite_master WHERE type=? AND name=?", { type, std::string(name) })
        .has_value();
}

} // namespace

bool Schema::hasRemarkIndex(Database &db)
{
    if (!schemaHas(db, "table", kRemarkIndex) || !schemaHas(db, "table", kRemarkIndexPending))
        return false;
    for (const RemarkTrigger &trigger : kRemarkTriggers) {
        if (!schemaHas(db, "trigger", trigger.name))
            return false;
    }
    return true;
}

void Schema::createRemarkIndex(Database &db)
{
    if (hasRemarkIndex(db))
        return;
    const std::string table(kRemarkIndex);
    const std::string pending(kRemarkIndexPending);
    bool complete = schemaHas(db, "table", kRemarkIndex);
    for (const char *old : kOldRemarkTriggers)
        complete = complete && schemaHas(db, "trigger", old);
    for (const char *old : kOldRemarkTriggers)
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + old);
    for (const RemarkTrigger &trigger : kRemarkTriggers)
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger.name);
    db.exec("DROP TABLE IF EXISTS " + pending);
    if (!complete) {
        // A partial index (a trigger lost) may have missed changes: it is built again from the
        // rows.
        db.exec("DROP TABLE IF EXISTS " + table);
        db.exec("CREATE VIRTUAL TABLE " + table + " USING fts5(remark, tokenize='trigram')");
        db.exec("INSERT INTO " + table
            + "(rowid, remark) SELECT id, remark FROM user_bill WHERE length(remark)>=3");
        // One segment, so the first writes afterwards do not start merging the many segments a
        // bulk fill leaves.
        db.exec("INSERT INTO " + table + "(" + table + ") VALUES('optimize')");
    }
    db.exec("CREATE TABLE " + pending + " (id INTEGER PRIMARY KEY)");
    for (const RemarkTrigger &trigger : kRemarkTriggers)
        db.exec(trigger.sql);
}

std::int64_t Schema::remarkIndexBacklog(Database &db)
{
    const std::optional<Json> row
        = db.queryFirst("SELECT count(*) AS n FROM " + std::string(kRemarkIndexPending));
    return row ? (*row)["n"].get<std::int64_t>() : 0;
}

std::int64_t Schema::updateRemarkIndex(Database &db, std::int64_t limit)
{
    const std::string table(kRemarkIndex);
    const std::string pending(kRemarkIndexPending);
    // The noted ids up to the limit-th smallest: every statement below takes the same ones.
    const std::optional<Json> last = limit > 0
        ? db.queryFirst(
            "SELECT id FROM " + pending + " ORDER BY id LIMIT 1 OFFSET ?", { limit - 1 })
        : std::nullopt;
    const bool all = !last;
    const SqlArgs bound = all ? SqlArgs {} : SqlArgs { (*last)["id"].get<std::int64_t>() };
    const std::string upTo = all ? std::string() : std::string(" WHERE id<=?");
    const std::string upToP = all ? std::string() : std::string(" WHERE p.id<=?");
    db.execute(
        "DELETE FROM " + table + " WHERE rowid IN (SELECT id FROM " + pending + upTo + ")", bound);
    db.execute("INSERT INTO " + table + "(rowid, remark) SELECT b.id, b.remark FROM " + pending
            + " p JOIN user_bill b ON b.id=p.id" + upToP + (all ? " WHERE" : " AND")
            + " length(b.remark)>=3 ORDER BY p.id",
        bound);
    return db.execute("DELETE FROM " + pending + upTo, bound);
}
