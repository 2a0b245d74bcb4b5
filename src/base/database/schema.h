#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Database;

// One column of the current schema: its name and its declaration as written after the name.
struct ColumnDef
{
    std::string name;
    std::string declaration; // "INTEGER PRIMARY KEY", "TEXT DEFAULT NULL", ...
};

// One table of the current schema. `key` is the table's own primary-key column, empty for the
// tables that have none (rows told apart only by SQLite's hidden row id).
struct TableDef
{
    std::string name;
    std::vector<ColumnDef> columns;
    std::string key;

    bool hasKey() const { return !key.empty(); }
    bool hasColumn(std::string_view column) const;
};

// One index that the bill queries rely on. Indexes are not part of the versioned layout: they
// are created with IF NOT EXISTS on every open, so files made by any earlier version get them.
// An index whose columns change needs a new name (files keep an index of the old name).
struct IndexDef
{
    std::string name;
    std::string sql;
};

// The current layout of the database file "nelvoxapp.db": 22 tables at version 941, besides the
// derived ones that are built from the bills (the remark index, the account day sums of
// account_day_sums.h; version 940 brought the latter, whose triggers need this program's SQL
// functions, so an earlier version, which lacks them, does not open the file). Version 941
// brought "pull_kept_bill", the pulled bills this version could not read (PullKeptBillDao).
// Version 943 keys "user_book2" by book and owner, so each user keeps his own initial book (-1).
// Version 944 gives "pull_kept_bill" the content key of each text ("bodykey"). Version 945 keys
// "user_book2" by book and holder, so each user keeps his own row of a book shared with him.
class Schema
{
public:
    static constexpr int kVersion = 945;

    // The tables in the order in which a new file creates them (user_bill first).
    static const std::vector<TableDef> &tables();
    // The table of that name, or nullptr.
    static const TableDef *table(std::string_view name);
    // "CREATE TABLE IF NOT EXISTS <name> (<column> <declaration>, ...)".
    static std::string createSql(const TableDef &table);
    static std::string createSql(std::string_view tableName);
    // "ALTER TABLE t ADD COLUMN c <type> DEFAULT <default>;" ("NULL" for an absent default).
    static std::string appendColumnSql(std::string_view table, std::string_view column,
        std::string_view type, std::string_view defaultSql = "NULL");

    static const std::vector<IndexDef> &indexes();
    // Indexes of earlier versions that others replaced: dropped where a file has them.
    static const std::vector<std::string> &retiredIndexes();

    // The full-text index of bill remarks (FTS5, trigram tokenizer, case folded): one row per
    // bill whose remark has three or more characters, its rowid the bill id. The search asks it
    // for keywords of three or more characters (a trigram index cannot find shorter ones).
    // Triggers on user_bill note in kRemarkIndexPending the id of every bill whose entry an
    // insert (REPLACE included), delete or remark change puts out of date; updateRemarkIndex
    // brings those entries up to date in bulk (the search does before it reads the index).
    static constexpr std::string_view kRemarkIndex = "bill_remark_fts";
    static constexpr std::string_view kRemarkIndexPending = "bill_remark_fts_pending";
    // Whether the file holds the remark index, its table of noted ids and all of its triggers.
    static bool hasRemarkIndex(Database &db);
    // Creates the remark index and its triggers, replacing a partial one, and fills it from the
    // existing bills; nothing when it is complete. An index of an earlier version that kept
    // itself in step is kept and only gets the new triggers. Runs inside the caller's
    // transaction; a failing statement throws.
    static void createRemarkIndex(Database &db);
    // The number of bills whose remark index entry is out of date.
    static std::int64_t remarkIndexBacklog(Database &db);
    // Rewrites the out-of-date entries of the `limit` smallest noted bill ids (all of them when
    // `limit` is 0 or less) from the bills as they are now, and gives how many ids it took off
    // the list. Runs inside the caller's transaction; a failing statement throws.
    static std::int64_t updateRemarkIndex(Database &db, std::int64_t limit = 0);

    // The condition that selects the bills waiting to be pushed (deleted or changed and not yet
    // sent). Queries of the push queue use this exact text so that SQLite can use the partial
    // index kept for it.
    static constexpr std::string_view kUnsyncedBillCondition = "status IN (0, 2)";
    // The partial index of that queue in push order (newest first), which a pass of the push
    // reads without a sort.
    static constexpr std::string_view kPushOrderIndex = "idx_user_bill_push_order";

    // Creates every table (on a new file). Runs inside the caller's transaction; a failing
    // statement throws.
    static void createTables(Database &db);
    // Creates the indexes that are missing, the remark index too, and drops the retired ones;
    // needs the tables.
    static void createIndexes(Database &db);
};
