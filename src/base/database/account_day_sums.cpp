#include "base/database/account_day_sums.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/transaction.h"
#include "base/records/bill_extra.h"
#include "base/utils/json.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fees and amounts from this size on are left to the whole bill: the sums of a row stay far
// from the 64-bit limit of their cents.
constexpr double kLargestSummed = 1e12;

bool wholeCents(double value)
{
    return std::isfinite(value) && std::fabs(value) < kLargestSummed
        && std::fabs(value * 100 - std::round(value * 100)) < 1e-6;
}

} // namespace

std::optional<BillExtraShape> BillExtraShape::of(std::optional<std::string_view> extra)
{
    // As the bill loader reads the column: NULL, "null" and "[]" are no extra data.
    if (!extra || *extra == "null" || *extra == "[]")
        return BillExtraShape {};
    const Json map = Json::parse(extra->begin(), extra->end(), nullptr, false);
    if (!map.is_object())
        return std::nullopt;
    try {
        const BillExtra e = BillExtra::fromJson(map);
        if (e.baoxiaoed != 0 || e.curr || (e.rfds && !e.rfds->isEmpty())
            || (e.bxs && !e.bxs->isEmpty()) || !wholeCents(e.transfee))
            return std::nullopt;
        return BillExtraShape { e.flag, std::llround(e.transfee * 100) };
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<qint64> billImageCount(std::optional<std::string_view> images)
{
    if (!images || *images == "[]" || *images == "null")
        return 0;
    const Json list = Json::parse(images->begin(), images->end(), nullptr, false);
    if (!list.is_array())
        return std::nullopt;
    // Only names: the loader's two readers agree on such a list.
    for (const Json &entry : list) {
        if (!entry.is_string())
            return std::nullopt;
    }
    return qint64(list.size());
}

// -- SQL functions --------------------------------------------------------------------------

namespace {

std::optional<std::string_view> textArg(sqlite3_value *value, bool &other)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return std::string_view(text, size_t(sqlite3_value_bytes(value)));
    }
    default:
        other = true;
        return std::nullopt;
    }
}

BillSqlFunctions *functionsOf(sqlite3_context *context)
{
    return static_cast<BillSqlFunctions *>(sqlite3_user_data(context));
}

void nxZone(sqlite3_context *context, int, sqlite3_value **)
{
    const quint64 fingerprint = functionsOf(context)->zone().fingerprint();
    if (fingerprint == 0)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, sqlite3_int64(fingerprint));
}

void nxDay(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
        sqlite3_result_null(context);
        return;
    }
    const std::optional<int> day
        = functionsOf(context)->zone().dayKey(sqlite3_value_int64(argv[0]));
    if (day)
        sqlite3_result_int64(context, *day);
    else
        sqlite3_result_null(context);
}

// The bill's extra data as a shape, or none (also for a column that is neither text nor NULL).
const std::optional<BillExtraShape> *shapeArg(sqlite3_context *context, sqlite3_value *value)
{
    bool other = false;
    const std::optional<std::string_view> text = textArg(value, other);
    if (other)
        return nullptr;
    const std::optional<BillExtraShape> &shape = functionsOf(context)->extraShape(text);
    return shape ? &shape : nullptr;
}

void nxBillFlag(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (const auto *shape = shapeArg(context, argv[0]))
        sqlite3_result_int64(context, (*shape)->flag);
    else
        sqlite3_result_null(context);
}

void nxBillFee(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (const auto *shape = shapeArg(context, argv[0]))
        sqlite3_result_int64(context, (*shape)->feeCents);
    else
        sqlite3_result_null(context);
}

void nxBillImages(sqlite3_context *context, int, sqlite3_value **argv)
{
    bool other = false;
    const std::optional<std::string_view> text = textArg(argv[0], other);
    const std::optional<qint64> count
        = other ? std::nullopt : functionsOf(context)->imageCount(text);
    if (count)
        sqlite3_result_int64(context, *count);
    else
        sqlite3_result_null(context);
}

int onCommit(void *functions)
{
    static_cast<BillSqlFunctions *>(functions)->transactionEnded();
    return 0; // the commit goes ahead
}

void onRollback(void *functions)
{
    static_cast<BillSqlFunctions *>(functions)->transactionEnded();
}

} // namespace

BillSqlFunctions::BillSqlFunctions(sqlite3 *db)
{
    struct Function
    {
        const char *name;
        int args;
        bool deterministic;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    const Function functions[] = {
        { "nx_zone", 0, false, nxZone },
        { "nx_day", 1, false, nxDay },
        { "nx_bill_flag", 1, true, nxBillFlag },
        { "nx_bill_fee", 1, true, nxBillFee },
        { "nx_bill_images", 1, true, nxBillImages },
    };
    for (const Function &f : functions) {
        // Innocuous: the triggers of the file may call them whatever the schema's trust.
        const int flags
            = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(
            db, f.name, f.args, flags, this, f.call, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(std::string("cannot install the SQL function ") + f.name, rc);
    }
    sqlite3_commit_hook(db, onCommit, this);
    sqlite3_rollback_hook(db, onRollback, this);
}

// The connection is closed before this goes (Database's members outlive its handle).
BillSqlFunctions::~BillSqlFunctions() = default;

const LocalZone::Snapshot &BillSqlFunctions::zone()
{
    if (!zone_)
        zone_ = LocalZone::snapshot();
    return *zone_;
}

const std::optional<BillExtraShape> &BillSqlFunctions::extraShape(
    std::optional<std::string_view> extra)
{
    if (!extra) {
        noExtra_ = BillExtraShape {};
        return noExtra_;
    }
    // A bill's three account slots ask for the same text in a row.
    if (lastExtra_ && lastExtraText_ == *extra)
        return *lastExtra_;
    lastExtraText_.assign(*extra);
    auto it = extras_.find(lastExtraText_);
    if (it == extras_.end()) {
        // Most extra texts repeat (no tags, the same flags); a book of distinct ones is not
        // kept.
        constexpr size_t kMaxKept = 4096;
        if (extras_.size() >= kMaxKept)
            extras_.clear();
        it = extras_.emplace(lastExtraText_, BillExtraShape::of(extra)).first;
    }
    lastExtra_ = &it->second;
    return it->second;
}

std::optional<qint64> BillSqlFunctions::imageCount(std::optional<std::string_view> images)
{
    if (!images || *images == "[]")
        return 0;
    if (!hasLastImages_ || lastImages_ != *images) {
        lastImages_.assign(*images);
        lastImageCount_ = billImageCount(images);
        hasLastImages_ = true;
    }
    return lastImageCount_;
}

// -- The tables and their triggers ----------------------------------------------------------

namespace {

// The bill columns the sums read.
constexpr const char *kBillColumns[] = { "id", "userid", "status", "time", "type", "money",
    "assetid", "fromid", "targetid", "extra", "images" };

// The names of the triggers, each with its statement.
struct Trigger
{
    const char *name;
    std::string sql;
};

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A piece of SQL over a bill row "b." and its account slot "k.k" (1 assetid, 2 fromid, 3
// targetid); "ACCT" stands for the slot's account id.
std::string piece(std::string_view sql)
{
    return replaceAll(std::string(sql), "ACCT",
        "(CASE k.k WHEN 1 THEN b.assetid WHEN 2 THEN b.fromid ELSE b.targetid END)");
}

// The three account slots of a bill, each account once, for accounts above 0.
const std::string &slotsSql()
{
    static const std::string sql
        = piece("(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) AS k"
                " WHERE (k.k=1 OR (k.k=2 AND b.fromid IS NOT b.assetid)"
                " OR (k.k=3 AND b.targetid IS NOT b.assetid AND b.targetid IS NOT b.fromid))"
                " AND typeof(ACCT)='integer' AND ACCT>0");
    return sql;
}

// Whether the bill's figures go into the sums (plain, with a local day).
std::string summedSql()
{
    return "coalesce((" + AccountDaySums::plainSql("b.")
        + " AND typeof(b.time)='integer' AND b.time>0 AND nx_day(b.time) IS NOT NULL), 0)";
}

const char *const kKeyColumns = "userid, accountid, day, type, flag, links";

// The key of the bill's row for its slot's account.
std::string keyValuesSql()
{
    return piece("b.userid, ACCT, nx_day(b.time), b.type, nx_bill_flag(b.extra),"
                 " ((ACCT=b.assetid) | ((ACCT=b.fromid) << 1) | ((ACCT=b.targetid) << 2))");
}

// Adds (`sign` 1) or takes away (-1) the bills of `source` ("... AS b") to or from the sums.
// A row taken down to no bill is deleted; a row whose newest or oldest bill goes forgets that
// time.
std::string changeSumsSql(const std::string &source, int sign)
{
    const std::string s = sign > 0 ? "" : "-";
    const std::string fee = "nx_bill_fee(b.extra)";
    return "INSERT INTO " + std::string(AccountDaySums::kTable) + " (" + kKeyColumns
        + ", n, cents, feen, feecents, couponn, couponcents, images, newest, oldest) SELECT "
        + keyValuesSql() + ", " + s + "1, " + s + "CAST(round(b.money*100) AS INTEGER), " + s + "("
        + fee + ">0), " + s + "max(" + fee + ", 0), " + s + "(" + fee + "<0), " + s + "max(-" + fee
        + ", 0), " + s + "nx_bill_images(b.images), b.time, b.time FROM " + source + ", "
        + slotsSql() + " AND " + AccountDaySums::scopeSql("b.") + " AND " + summedSql()
        + " ON CONFLICT (" + kKeyColumns
        + ") DO UPDATE SET n=n+excluded.n, cents=cents+excluded.cents, feen=feen+excluded.feen,"
          " feecents=feecents+excluded.feecents, couponn=couponn+excluded.couponn,"
          " couponcents=couponcents+excluded.couponcents, images=images+excluded.images,"
        + (sign > 0 ? " newest=max(newest, excluded.newest), oldest=min(oldest, excluded.oldest)"
                    : " newest=CASE WHEN newest=excluded.newest THEN NULL ELSE newest END,"
                      " oldest=CASE WHEN oldest=excluded.oldest THEN NULL ELSE oldest END");
}

// A column of the bill a trigger takes out, as SQL: "old.time", or a read of the row an insert
// replaces. The deletions below name the key columns one by one, so SQLite finds the rows
// through their primary keys (a row value IN a subquery would search by the user alone).
using BillColumn = std::function<std::string(std::string_view)>;

BillColumn columnOf(std::string prefix)
{
    return [prefix = std::move(prefix)](
               std::string_view column) { return prefix + std::string(column); };
}

// The bill's three account ids. The deletions below take each in a statement of its own, with
// the account equal to it: an IN list of the row's values makes SQLite build a temporary table at
// every row, which made a DELETE of many bills through an index cost milliseconds per bill. An
// account named twice finds its row gone the second time.
constexpr const char *kAccountColumns[] = { "assetid", "fromid", "targetid" };

std::string dropEmptySql(const BillColumn &b)
{
    std::string sql;
    for (const char *account : kAccountColumns) {
        sql += (sql.empty() ? "" : "; ") + std::string("DELETE FROM ")
            + std::string(AccountDaySums::kTable) + " WHERE n<=0 AND userid=" + b("userid")
            + " AND accountid=" + b(account) + " AND day=nx_day(" + b("time")
            + ") AND type=" + b("type") + " AND flag=nx_bill_flag(" + b("extra")
            + ") AND links=((accountid=" + b("assetid") + ") | ((accountid=" + b("fromid")
            + ") << 1) | ((accountid=" + b("targetid") + ") << 2))";
    }
    return sql;
}

std::string addRestSql(const std::string &source)
{
    return "INSERT OR IGNORE INTO " + std::string(AccountDaySums::kRestTable)
        + " (userid, accountid, billid) SELECT b.userid, " + piece("ACCT") + ", b.id FROM " + source
        + ", " + slotsSql() + " AND " + AccountDaySums::scopeSql("b.") + " AND NOT " + summedSql();
}

std::string removeRestSql(const BillColumn &b)
{
    std::string sql;
    for (const char *account : kAccountColumns) {
        sql += (sql.empty() ? "" : "; ") + std::string("DELETE FROM ")
            + std::string(AccountDaySums::kRestTable) + " WHERE userid=" + b("userid")
            + " AND accountid=" + b(account) + " AND billid=" + b("id");
    }
    return sql;
}

// The row of a trigger (`prefix` "new." or "old.") as a source "(SELECT ...) AS b".
std::string rowSource(std::string_view prefix)
{
    std::string sql = "(SELECT ";
    bool first = true;
    for (const char *column : kBillColumns) {
        sql += (first ? "" : ", ") + std::string(prefix) + column + " AS " + column;
        first = false;
    }
    return sql + ") AS b";
}

std::string addBody(const std::string &source)
{
    return changeSumsSql(source, 1) + "; " + addRestSql(source) + "; ";
}

std::string removeBody(const std::string &source, const BillColumn &column)
{
    return changeSumsSql(source, -1) + "; " + dropEmptySql(column) + "; " + removeRestSql(column)
        + "; ";
}

// The condition of the triggers that keep the sums: they are in this transaction's zone.
const char *const kInZone = "nx_zone()=(SELECT zone FROM account_day_meta)";

// An update changes what the sums hold only through these columns (the status only between
// deleted and not).
std::string changedSql()
{
    std::string sql = "(old.status!=0) IS NOT (new.status!=0)";
    for (const char *column : kBillColumns) {
        if (std::string_view(column) != "status")
            sql += std::string(" OR old.") + column + " IS NOT new." + column;
    }
    return "(" + sql + ")";
}

std::string updateOfColumns()
{
    std::string sql;
    for (const char *column : kBillColumns)
        sql += (sql.empty() ? "" : ", ") + std::string(column);
    return sql;
}

const std::vector<Trigger> &triggers()
{
    static const std::vector<Trigger> kTriggers = [] {
        const std::string existing
            = "(SELECT " + updateOfColumns() + " FROM user_bill WHERE id=new.id) AS b";
        const BillColumn replaced = [](std::string_view column) {
            return "(SELECT " + std::string(column) + " FROM user_bill WHERE id=new.id)";
        };
        const std::string stale = "UPDATE account_day_meta SET zone=NULL WHERE zone IS NOT NULL;";
        return std::vector<Trigger> {
            // INSERT OR REPLACE deletes the row it replaces without a delete trigger (recursive
            // triggers are off): its bill is taken out before the new one goes in.
            { "account_day_sums_replace",
                "CREATE TRIGGER account_day_sums_replace BEFORE INSERT ON user_bill WHEN "
                    + std::string(kInZone)
                    + " AND EXISTS (SELECT 1 FROM user_bill WHERE id=new.id) BEGIN "
                    + removeBody(existing, replaced) + "END" },
            { "account_day_sums_insert",
                "CREATE TRIGGER account_day_sums_insert AFTER INSERT ON user_bill WHEN "
                    + std::string(kInZone) + " BEGIN " + addBody(rowSource("new.")) + "END" },
            { "account_day_sums_delete",
                "CREATE TRIGGER account_day_sums_delete AFTER DELETE ON user_bill WHEN "
                    + std::string(kInZone) + " BEGIN "
                    + removeBody(rowSource("old."), columnOf("old.")) + "END" },
            { "account_day_sums_update",
                "CREATE TRIGGER account_day_sums_update AFTER UPDATE OF " + updateOfColumns()
                    + " ON user_bill WHEN " + kInZone + " AND " + changedSql() + " BEGIN "
                    + removeBody(rowSource("old."), columnOf("old.")) + addBody(rowSource("new."))
                    + "END" },
            // A write in another zone than the sums' leaves them out of date.
            { "account_day_sums_stale_insert",
                "CREATE TRIGGER account_day_sums_stale_insert AFTER INSERT ON user_bill WHEN NOT "
                    + std::string("coalesce(") + kInZone + ", 0) BEGIN " + stale + " END" },
            { "account_day_sums_stale_delete",
                "CREATE TRIGGER account_day_sums_stale_delete AFTER DELETE ON user_bill WHEN NOT "
                    + std::string("coalesce(") + kInZone + ", 0) BEGIN " + stale + " END" },
            { "account_day_sums_stale_update",
                "CREATE TRIGGER account_day_sums_stale_update AFTER UPDATE OF " + updateOfColumns()
                    + " ON user_bill WHEN NOT coalesce(" + kInZone + ", 0) BEGIN " + stale
                    + " END" },
        };
    }();
    return kTriggers;
}

bool hasSchemaObject(Database &db, const char *type, std::string_view name)
{
    return db
        .queryFirst(
            "SELECT 1 FROM sqlite_master WHERE type=? AND name=?", { type, std::string(name) })
        .has_value();
}

bool hasEverything(Database &db)
{
    for (std::string_view table :
        { AccountDaySums::kTable, AccountDaySums::kRestTable, AccountDaySums::kMetaTable }) {
        if (!hasSchemaObject(db, "table", table))
            return false;
    }
    for (const Trigger &trigger : triggers()) {
        if (!hasSchemaObject(db, "trigger", trigger.name))
            return false;
    }
    return true;
}

struct Meta
{
    std::optional<qint64> zone;
    qint64 rules = 0;
};

std::optional<Meta> readMeta(Database &db)
{
    const std::optional<Json> row = db.queryFirst("SELECT zone, rules FROM account_day_meta");
    if (!row)
        return std::nullopt;
    Meta meta;
    if ((*row)["zone"].is_number_integer())
        meta.zone = (*row)["zone"].get<qint64>();
    meta.rules = (*row)["rules"].is_number_integer() ? (*row)["rules"].get<qint64>() : 0;
    return meta;
}

qint64 asStored(quint64 fingerprint)
{
    return qint64(fingerprint);
}

} // namespace

std::string AccountDaySums::scopeSql(std::string_view p)
{
    const std::string q(p);
    return "coalesce(typeof(" + q + "userid)='text' AND " + q + "status!=0, 0)";
}

std::string AccountDaySums::plainSql(std::string_view p)
{
    const std::string q(p);
    return replaceAll(
        "coalesce((typeof(Q.type)='integer' AND typeof(Q.assetid)='integer'"
        " AND typeof(Q.fromid)='integer' AND typeof(Q.targetid)='integer'"
        " AND typeof(Q.money) IN ('integer', 'real') AND Q.money>0 AND Q.money<1e12"
        " AND abs(Q.money*100-round(Q.money*100))<1e-6 AND nx_bill_flag(Q.extra) IS NOT NULL"
        " AND nx_bill_images(Q.images) IS NOT NULL), 0)",
        "Q.", q);
}

bool AccountDaySums::isCurrent(Database &db)
{
    try {
        const std::optional<Meta> meta = readMeta(db);
        const quint64 zone = LocalZone::fingerprint();
        return meta && meta->rules == kRulesVersion && meta->zone && zone != 0
            && *meta->zone == asStored(zone);
    } catch (const DbError &) {
        return false;
    }
}

void AccountDaySums::create(Database &db)
{
    for (const Trigger &trigger : triggers())
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger.name);
    for (std::string_view table : { kTable, kRestTable, kMetaTable })
        db.exec("DROP TABLE IF EXISTS " + std::string(table));
    db.exec("CREATE TABLE " + std::string(kTable)
        + " (userid TEXT NOT NULL, accountid INTEGER NOT NULL, day INTEGER NOT NULL,"
          " type INTEGER NOT NULL, flag INTEGER NOT NULL,"
          " links INTEGER NOT NULL, n INTEGER NOT NULL, cents INTEGER NOT NULL,"
          " feen INTEGER NOT NULL, feecents INTEGER NOT NULL, couponn INTEGER NOT NULL,"
          " couponcents INTEGER NOT NULL, images INTEGER NOT NULL, newest INTEGER,"
          " oldest INTEGER, PRIMARY KEY ("
        + kKeyColumns + ")) WITHOUT ROWID");
    db.exec("CREATE TABLE " + std::string(kRestTable)
        + " (userid TEXT NOT NULL, accountid INTEGER NOT NULL, billid INTEGER NOT NULL,"
          " PRIMARY KEY (userid, accountid, billid)) WITHOUT ROWID");
    db.exec("CREATE TABLE " + std::string(kMetaTable) + " (zone INTEGER, rules INTEGER NOT NULL)");
    db.execute("INSERT INTO " + std::string(kMetaTable) + " (zone, rules) VALUES (NULL, ?)",
        { qint64(kRulesVersion) });
    for (const Trigger &trigger : triggers())
        db.exec(trigger.sql);
    rebuild(db);
}

void AccountDaySums::rebuild(Database &db)
{
    db.exec("DELETE FROM " + std::string(kTable));
    db.exec("DELETE FROM " + std::string(kRestTable));
    // The zone of this transaction, which the triggers use from now on too.
    const Json zone = db.queryValue("SELECT nx_zone()");
    if (zone.is_null()) {
        // No zone to count days in: readers walk the bills.
        db.execute("UPDATE " + std::string(kMetaTable) + " SET zone=NULL, rules=?",
            { qint64(kRulesVersion) });
        return;
    }
    const std::string fee = "nx_bill_fee(b.extra)";
    db.exec("INSERT INTO " + std::string(kTable) + " (" + kKeyColumns
        + ", n, cents, feen, feecents, couponn, couponcents, images, newest, oldest) SELECT "
        + keyValuesSql() + ", count(*), sum(CAST(round(b.money*100) AS INTEGER)), sum(" + fee
        + ">0), sum(max(" + fee + ", 0)), sum(" + fee + "<0), sum(max(-" + fee
        + ", 0)), sum(nx_bill_images(b.images)), max(b.time), min(b.time) FROM user_bill AS b, "
        + slotsSql() + " AND " + scopeSql("b.") + " AND " + summedSql()
        + " GROUP BY 1, 2, 3, 4, 5, 6");
    db.exec("INSERT INTO " + std::string(kRestTable) + " (userid, accountid, billid) SELECT"
        + " b.userid, " + piece("ACCT") + ", b.id FROM user_bill AS b, " + slotsSql() + " AND "
        + scopeSql("b.") + " AND NOT " + summedSql());
    db.execute("UPDATE " + std::string(kMetaTable) + " SET zone=?, rules=?",
        { zone.get<qint64>(), qint64(kRulesVersion) });
}

void AccountDaySums::ensure(Database &db)
{
    try {
        if (!hasEverything(db)) {
            Transaction tx(db);
            create(db);
            tx.commit();
            return;
        }
        const std::optional<Meta> meta = readMeta(db);
        if (!meta || meta->rules != kRulesVersion) {
            Transaction tx(db);
            create(db);
            tx.commit();
        } else if (!isCurrent(db)) {
            qCInfo(lcDb).noquote() << "account day sums built again for this time zone";
            Transaction tx(db);
            rebuild(db);
            tx.commit();
        }
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "account day sums not kept:" << e.what();
    }
}
