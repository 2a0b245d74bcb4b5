/*
 * Brings a database file of an older version up to the current layout by walking one ordered list
 * of steps and running those whose threshold lies above the file's old version. Most steps create
 * a table or append a column through executeSchemaStatement, which passes over a table or column
 * that is already there, because tables are created from today's declarations and can be ahead of
 * the steps that follow. The other steps repair or move rows, rebuild the table of books, or hand
 * over to the classes that own derived data. A step may rely on what the steps before it did, so
 * their order matters.
 */
#include "base/database/schema_upgrade.h"

#include "base/database/account_day_sums.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/row_dao.h"
#include "base/database/schema.h"
#include "base/database/transaction.h"
#include "base/records/tag.h"
#include "base/utils/json.h"

#include <functional>
#include <vector>

namespace {

// One upgrade step: runs when the file's old version is below `below`.
struct Step
{
    // Strict bound: a file at version 46 skips the step marked 46 and starts with the one marked
    // 47.
    int below;
    std::function<void(Database &, const QString &userId)> run;
};

// The statement comes from the current schema, not from the layout of the step's version, so the
// new table has its later columns at once. A file at version 40 gets "user_book2" in step 46 with
// "memberid" and "config" included, and steps 48 and 305 then meet a duplicate column, which is
// skipped. The name has to be one of Schema::tables(), since createSql gives an empty string for
// others.
void create(Database &db, std::string_view table)
{
    SchemaUpgrade::executeSchemaStatement(db, Schema::createSql(table));
}

// The default is pasted in as SQL text, so an empty string has to be passed as two quote
// characters. SQLite gives existing rows the default too: "category", "parentid", "INTEGER", "-1"
// makes every category already stored read -1.
void add(Database &db, std::string_view table, std::string_view column, std::string_view type,
    std::string_view defaultSql = "NULL")
{
    SchemaUpgrade::executeSchemaStatement(
        db, Schema::appendColumnSql(table, column, type, defaultSql));
}

// Kept in ascending order of the threshold, because run() takes the list as it stands. A new step
// belongs at the end, with Schema::kVersion raised to its threshold.
const std::vector<Step> &steps()
{
    static const std::vector<Step> kSteps = {
        { 13,
            [](Database &db, const QString &) {
                create(db, "asset_type");
                create(db, "user_asset");
                create(db, "bank");
            } },
        { 18,
            [](Database &db, const QString &) {
                // No step creates "user_bill" or "category", so both must already be in the file:
                // SQLite's error for a missing table is not one of those passed over, and it ends
                // the upgrade.
                add(db, "user_bill", "fromact", "TEXT");
                add(db, "user_bill", "targetact", "TEXT");
            } },
        { 23, [](Database &db, const QString &) { add(db, "user_asset", "loan", "TEXT"); } },
        { 24, [](Database &db, const QString &) { create(db, "user_card"); } },
        { 26,
            [](Database &db, const QString &) {
                add(db, "category", "parentid", "INTEGER", "-1");
                add(db, "category", "level", "INTEGER", "1");
            } },
        { 38,
            [](Database &db, const QString &) {
                add(db, "category", "editable", "INTEGER", "1");
                add(db, "user_bill", "packid", "INTEGER", "-1");
                add(db, "user_asset", "sort", "INTEGER", "0");
            } },
        { 39,
            [](Database &db, const QString &) {
                add(db, "user_asset", "lastpaytime", "INTEGER", "-1");
            } },
        { 44, [](Database &db, const QString &) { create(db, "book_type"); } },
        { 45, [](Database &db, const QString &) { create(db, "key_value"); } },
        { 46,
            [](Database &db, const QString &) {
                create(db, "user_book2");
                add(db, "user_bill", "bookid", "INTEGER", "-1");
                add(db, "category", "bookid", "INTEGER", "-1");
            } },
        { 47, [](Database &db, const QString &) { create(db, "user_budget"); } },
        { 48, [](Database &db, const QString &) { add(db, "user_book2", "memberid", "TEXT"); } },
        { 49, [](Database &db, const QString &) { add(db, "user_bill", "images", "TEXT"); } },
        { 50, [](Database &db, const QString &) { create(db, "user_installment"); } },
        { 51,
            [](Database &db, const QString &) {
                add(db, "user_bill", "platform", "INTEGER", "0");
            } },
        { 54, [](Database &db, const QString &) { create(db, "user_repeattask"); } },
        { 55, [](Database &db, const QString &) { add(db, "user_bill", "username", "TEXT"); } },
        { 304,
            [](Database &db, const QString &) { add(db, "user_card", "sort", "INTEGER", "0"); } },
        { 305, [](Database &db, const QString &) { add(db, "user_book2", "config", "TEXT"); } },
        { 306, [](Database &db, const QString &) { create(db, "book_member"); } },
        { 307,
            [](Database &db, const QString &) { add(db, "user_budget", "sort", "INTEGER", "0"); } },
        { 312,
            [](Database &db, const QString &) {
                add(db, "user_asset", "currency", "TEXT");
                create(db, "currency3");
            } },
        { 313,
            [](Database &db, const QString &) {
                add(db, "bank", "name2", "TEXT");
                add(db, "bank", "name3", "TEXT");
            } },
        { 315, [](Database &db, const QString &) { add(db, "user_bill", "bookname", "TEXT"); } },
        { 736, [](Database &db, const QString &) { create(db, "user_log"); } },
        { 737, [](Database &db, const QString &) { add(db, "book_type", "icon", "TEXT"); } },
        { 740, [](Database &db, const QString &) { create(db, "common_question"); } },
        { 801, [](Database &db, const QString &) { create(db, "asset_snapshot"); } },
        { 803, [](Database &db, const QString &) { add(db, "user_log", "tag", "TEXT"); } },
        { 900,
            [](Database &db, const QString &userId) {
                // The one step that uses the user id; the others work on the rows of all users.
                const int count = SchemaUpgrade::deleteWrongDeletedImportBills(db, userId);
                qCDebug(lcDb).noquote() << "deleteWrongDeletedImportBills count=" << count;
            } },
        { 903, [](Database &db, const QString &) { add(db, "user_asset", "remark", "TEXT"); } },
        { 910, [](Database &db, const QString &) { create(db, "grace_period_disable"); } },
        { 913, [](Database &db, const QString &) { add(db, "bank", "type2", "TEXT", "''"); } },
        { 914, [](Database &db, const QString &) { add(db, "book_type", "range", "TEXT"); } },
        { 938,
            [](Database &db, const QString &) {
                create(db, "bill_tag_groups");
                create(db, "bill_tags8");
                // After the two creates, since the tags are written into "bill_tags8". The result
                // is not looked at, so a move that reports false does not stop the later steps.
                SchemaUpgrade::migrateTags(db);
            } },
        { 939,
            [](Database &db, const QString &) {
                const int count = SchemaUpgrade::ownNobodysBills(db);
                qCInfo(lcDb).noquote() << "bills without owner given the owner \"\":" << count;
            } },
        // Derived from the bills: a failure leaves the file without them (readers walk the
        // bills) and the next opening tries again.
        { 940, [](Database &db, const QString &) { AccountDaySums::ensure(db); } },
        { 941, [](Database &db, const QString &) { create(db, "pull_kept_bill"); } },
        // The users' own currency marks moved to each user's settings: those earlier versions
        // wrote into the shared list are whoever's set them, so none is kept (the next fetch
        // brings the server's values back).
        { 942,
            [](Database &db, const QString &) {
                // An UPDATE of a missing table fails with an error that executeSchemaStatement
                // throws on, hence the check first.
                if (db.hasTable("currency3"))
                    SchemaUpgrade::executeSchemaStatement(db, "UPDATE currency3 SET iscommon = 0");
            } },
        { 943, [](Database &db, const QString &) { SchemaUpgrade::keyBooksByOwner(db); } },
        { 944,
            [](Database &db, const QString &) {
                if (!db.hasTable("pull_kept_bill"))
                    return;
                // A file from before version 941 has just received the table with this column, so
                // the add is skipped; one at 941 to 943 gets the column here. Either way it exists
                // before the rows are keyed.
                add(db, "pull_kept_bill", "bodykey", "TEXT");
                PullKeptBillDao::keyUnkeyedRows(db);
            } },
        { 945, [](Database &db, const QString &) { SchemaUpgrade::keyBooksByHolder(db); } },
    };
    return kSteps;
}

// Recognises the two cases by SQLite's message text, so other failures, such as a missing table or
// a syntax error, are not mistaken for a repeated step.
bool isRepeatedStepError(const DbError &e)
{
    const std::string_view message = e.what();
    return message.find("duplicate column name") != std::string_view::npos
        || message.find("already exists") != std::string_view::npos;
}

} // namespace

// Rebuilds the table under the current declaration and copies the rows over, which leaves
// uniqueness to the index on the table instead of the column declaration. The statements go
// straight to db.exec, so an "already exists" error is not passed over here.
void SchemaUpgrade::keyBooksByOwner(Database &db)
{
    if (!db.hasTable("user_book2"))
        return;
    const TableDef &books = *Schema::table("user_book2");
    std::string names;
    // Both sides of the copy name their columns, because the order can differ: a column appended
    // by an earlier step stands last in the old table but not in the declaration.
    for (const ColumnDef &column : books.columns)
        names += (names.empty() ? "\"" : ", \"") + column.name + "\"";
    // The old table has to give up its name first: createSql says IF NOT EXISTS and would
    // otherwise do nothing.
    db.exec("ALTER TABLE user_book2 RENAME TO user_book2_942");
    db.exec(Schema::createSql(books));
    db.exec("INSERT INTO user_book2 (" + names + ") SELECT " + names + " FROM user_book2_942");
    // Indexes follow a renamed table and go with it when it is dropped; Schema::createIndexes
    // makes the current ones.
    db.exec("DROP TABLE user_book2_942");
}

// Prepares the rows for the unique index that Schema::createIndexes makes. The holder is the
// member id, or the owner when that is NULL or empty. Two rows of book 5 with member "x", at rowid
// 3 under owner "a" and rowid 8 under owner "b", form one group, and only rowid 8 stays.
void SchemaUpgrade::keyBooksByHolder(Database &db)
{
    if (!db.hasTable("user_book2"))
        return;
    // Rows the key by book and owner let through but the key by book and holder does not (one
    // user named as the member of a book under two owners) would keep the new key from being
    // made: the newest of them stays, as a later store would have replaced the others.
    db.exec("DELETE FROM user_book2 WHERE rowid NOT IN (SELECT max(rowid) FROM user_book2"
            " GROUP BY bookid, ifnull(nullif(memberid, ''), userid))");
    db.exec("DROP INDEX IF EXISTS idx_user_book2_book_user");
}

void SchemaUpgrade::executeSchemaStatement(Database &db, const std::string &sql)
{
    qCDebug(lcDb).noquote() << "=======SQL========== " << QString::fromStdString(sql);
    try {
        db.exec(sql);
    } catch (const DbError &e) {
        if (!isRepeatedStepError(e))
            throw;
        // SQLite undoes only the failed statement here, so the surrounding transaction goes on
        // with the next one.
        qCDebug(lcDb).noquote() << "skipped:" << e.what();
    }
}

// The old version is compared as passed in and the new one is not stored here. An exception from a
// step leaves the loop, and the steps after it do not run.
void SchemaUpgrade::run(Database &db, int oldVersion, const QString &userId)
{
    qCInfo(lcDb).noquote() << "升级数据库 old=" << oldVersion << " new=" << Schema::kVersion;
    for (const Step &step : steps()) {
        if (oldVersion < step.below)
            step.run(db, userId);
    }
}

// Touches one user's bills only. Rows with a NULL status or "packid" never match, nor do those
// with the default "packid" of -1: status 10087 with pack 7 goes, the same status with pack -1
// stays.
int SchemaUpgrade::deleteWrongDeletedImportBills(Database &db, const QString &userId)
{
    return db.execute(
        "DELETE from user_bill WHERE userid=? AND status>? and packid>0", { userId, 10086 });
}

// In SQL a comparison "userid=?" is never true for NULL, so such bills escape every query by
// owner; an empty string can be matched. A second run finds nothing to change.
int SchemaUpgrade::ownNobodysBills(Database &db)
{
    return db.execute("UPDATE user_bill SET userid='' WHERE userid IS NULL");
}

// Copies the tags of "bill_tags" into "bill_tags8" and leaves the old table as it is. Standard
// exceptions end here as a warning and false, so they do not abort the upgrade.
bool SchemaUpgrade::migrateTags(Database &db)
{
    try {
        // A savepoint: the upgrade's own transaction is already open.
        Transaction savepoint(db);
        const std::vector<Json> rows = db.query("SELECT * FROM bill_tags");
        // The tag record's own reader: rows that hold no tag are skipped, a value of the wrong
        // kind fails the move.
        std::vector<Tag> tags;
        // All rows are read before the first is written, so a value the reader rejects stops the
        // move with nothing inserted.
        for (const Json &row : rows) {
            if (auto tag = Tag::fromJson(row))
                tags.push_back(std::move(*tag));
        }
        RowDao tagTable("bill_tags8", &db);
        for (const Tag &tag : tags)
            tagTable.insertOrReplaceRow(tag.toJson());
        savepoint.commit();
        // Counts the tags taken over, which is less than the rows read when some held no tag.
        qCInfo(lcDb).noquote() << "======迁移 user_tag 表成功,count=" << tags.size();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcDb).noquote() << "tag move failed:" << e.what();
        return false;
    }
}
