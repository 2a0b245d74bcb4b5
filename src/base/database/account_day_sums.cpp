#include "base/database/account_day_sums.h"

#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/records/bill_extra.h"
#include "base/utils/json.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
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

namespace {

// A row of the sums as a write changes it; its user as an index into the write's list of users
// (a pass meets few), so that finding the row compares numbers only.
struct DayKey
{
    qsizetype user = 0;
    qint64 accountid = 0;
    qint64 day = 0;
    qint64 type = 0;
    qint64 flag = 0;
    qint64 links = 0;
    qint64 bookid = 0;
    friend bool operator==(const DayKey &, const DayKey &) = default;
};

struct DayFigures
{
    qint64 n = 0;
    qint64 cents = 0;
    qint64 feen = 0;
    qint64 feecents = 0;
    qint64 couponn = 0;
    qint64 couponcents = 0;
    qint64 images = 0;
    qint64 newest = std::numeric_limits<qint64>::min();
    qint64 oldest = std::numeric_limits<qint64>::max();
};

// A text column as the SQL functions take it: none for NULL, `other` for any other kind.
template<class Cell> std::optional<std::string_view> textOf(const Cell &cell, bool &other)
{
    const int type = cell.type();
    other = type != SQLITE_NULL && type != SQLITE_TEXT;
    if (type != SQLITE_TEXT)
        return std::nullopt;
    return cell.text();
}

} // namespace

// The figures a write of many bills gathers from its bills, one bill at a time, per row of the
// sums, and the rest entries of the bills not summed, from the rows of a read
// (DaySumsBulkWrite::change).
class DaySumsGathering
{
public:
    struct Rest
    {
        qsizetype user;
        qint64 account;
        qint64 bill;
    };

    explicit DaySumsGathering(BillSqlFunctions &functions)
        : functions_(functions)
        , zone_(functions.zone())
    { }

    // A bill in the sums' scope (AccountDaySums::scopeSql) of `user`; `at(i)` gives its
    // columns: 0 assetid, 1 fromid, 2 targetid, 3 type, 4 money, 5 time, 6 extra, 7 images,
    // 8 id, 9 bookid. Which of its accounts count and whether its figures are summed is decided
    // here as AccountDaySums::plainSql and the triggers' slots decide it in SQL; the day, flags,
    // fee and images are worked out by the same code the SQL functions call, in this transaction's
    // zone.
    template<class Cells> void add(std::string_view user, const Cells &at);

    const std::vector<std::string> &users() const { return users_; }
    std::vector<std::pair<DayKey, DayFigures>> &rows() { return rows_; }
    const std::vector<Rest> &rest() const { return rest_; }

private:
    DayFigures &figuresOf(const DayKey &k);

    BillSqlFunctions &functions_;
    const LocalZone::Snapshot zone_;
    std::vector<std::string> users_;
    qsizetype user_ = -1;
    // The rows of the sums as they are found, the current day's last (bills come mostly in the
    // order of their time, so a bill's row is nearly always among the few of its day): looked
    // up among the day's rows, and added as a new entry otherwise. A day met again later gets
    // entries of its own; entries of the same key are added together after the sort.
    std::vector<std::pair<DayKey, DayFigures>> rows_;
    size_t dayFirst_ = 0;
    std::vector<Rest> rest_;
};

DayFigures &DaySumsGathering::figuresOf(const DayKey &k)
{
    constexpr size_t kDayRowsSearched = 48;
    if (rows_.size() > dayFirst_ && rows_[dayFirst_].first.day != k.day)
        dayFirst_ = rows_.size();
    for (size_t at = rows_.size(); at > dayFirst_;) {
        --at;
        if (rows_[at].first == k)
            return rows_[at].second;
    }
    if (rows_.size() - dayFirst_ >= kDayRowsSearched)
        dayFirst_ = rows_.size(); // a day of many rows: its later bills search fewer
    rows_.emplace_back(k, DayFigures {});
    return rows_.back().second;
}

template<class Cells> void DaySumsGathering::add(std::string_view user, const Cells &at)
{
    if (user_ < 0 || users_[size_t(user_)] != user) {
        const auto known = std::find(users_.begin(), users_.end(), user);
        user_ = known - users_.begin();
        if (known == users_.end())
            users_.emplace_back(user);
    }
    // An account id counts when it is an integer above 0, once per bill. Account ids that are
    // not integers are never equal to one: the columns' integer affinity stores every whole
    // number as an integer.
    bool integral[3];
    qint64 accounts[3];
    for (int slot = 0; slot < 3; ++slot) {
        const auto cell = at(slot);
        integral[slot] = cell.type() == SQLITE_INTEGER;
        accounts[slot] = integral[slot] ? cell.int64() : 0;
    }
    const auto same
        = [&](int a, int b) { return integral[a] && integral[b] && accounts[a] == accounts[b]; };
    const bool counts[3]
        = { integral[0] && accounts[0] > 0, integral[1] && accounts[1] > 0 && !same(1, 0),
              integral[2] && accounts[2] > 0 && !same(2, 0) && !same(2, 1) };
    if (!counts[0] && !counts[1] && !counts[2])
        return;
    // nx_bill_flag and nx_bill_fee (none for extra data of another kind than a text),
    // nx_bill_images, nx_day.
    bool otherExtra = false;
    const auto extraCell = at(6);
    const std::optional<std::string_view> extra = textOf(extraCell, otherExtra);
    const std::optional<BillExtraShape> *shape
        = otherExtra ? nullptr : &functions_.extraShape(extra);
    const bool hasShape = shape && shape->has_value();
    bool otherImages = false;
    const auto imagesCell = at(7);
    const std::optional<std::string_view> imageText = textOf(imagesCell, otherImages);
    const std::optional<qint64> images
        = otherImages ? std::nullopt : functions_.imageCount(imageText);
    const auto timeCell = at(5);
    const bool timed = timeCell.type() == SQLITE_INTEGER;
    const qint64 time = timed ? timeCell.int64() : 0;
    const std::optional<int> day = timed ? zone_.dayKey(time) : std::nullopt;
    // Summed: AccountDaySums::plainSql with a time above 0 that has a local day.
    const auto moneyCell = at(4);
    const int moneyType = moneyCell.type();
    const bool moneyNumber = moneyType == SQLITE_INTEGER || moneyType == SQLITE_FLOAT;
    const double money = moneyNumber ? moneyCell.real() : 0;
    const bool moneyInRange = moneyNumber && money > 0 && money < kLargestSummed;
    // As SQLite's round() of a positive number.
    const double hundredths = money * 100;
    const double rounded = moneyInRange ? double(qint64(hundredths + 0.5)) : 0;
    const auto typeCell = at(3);
    const bool typed = typeCell.type() == SQLITE_INTEGER;
    const auto bookCell = at(9);
    const bool booked = bookCell.type() == SQLITE_INTEGER;
    const bool summed = typed && booked && integral[0] && integral[1] && integral[2] && moneyInRange
        && std::fabs(hundredths - rounded) < 1e-6 && hasShape && images && timed && time > 0 && day;
    DayKey key;
    key.user = user_;
    for (int slot = 0; slot < 3; ++slot) {
        if (!counts[slot])
            continue;
        const qint64 account = accounts[slot];
        if (!summed) {
            rest_.push_back({ user_, account, at(8).int64() });
            continue;
        }
        key.accountid = account;
        key.day = *day;
        key.type = typeCell.int64();
        key.flag = (*shape)->flag;
        key.links = (account == accounts[0] ? 1 : 0) | (account == accounts[1] ? 2 : 0)
            | (account == accounts[2] ? 4 : 0);
        key.bookid = bookCell.int64();
        DayFigures &f = figuresOf(key);
        const qint64 feeCents = (*shape)->feeCents;
        f.n += 1;
        f.cents += qint64(rounded);
        f.feen += feeCents > 0 ? 1 : 0;
        f.feecents += std::max<qint64>(feeCents, 0);
        f.couponn += feeCents < 0 ? 1 : 0;
        f.couponcents += std::max<qint64>(-feeCents, 0);
        f.images += *images;
        f.newest = std::max(f.newest, time);
        f.oldest = std::min(f.oldest, time);
    }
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

void nxHeld(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, functionsOf(context)->held() ? 1 : 0);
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

// The key of a row of the sums from the first six arguments; false if any is not an integer.
bool keyArgs(sqlite3_value **argv, qint64 (&key)[DaySumsLeaving::kKeySize])
{
    for (int i = 0; i < DaySumsLeaving::kKeySize; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_INTEGER)
            return false;
        key[i] = sqlite3_value_int64(argv[i]);
    }
    return true;
}

void nxSumsLeaving(sqlite3_context *context, int, sqlite3_value **argv)
{
    DaySumsLeaving *leaving = functionsOf(context)->leaving();
    qint64 key[DaySumsLeaving::kKeySize];
    DaySumsLeaving::Row *row = leaving && keyArgs(argv, key) ? leaving->find(key) : nullptr;
    const qint64 n = sqlite3_value_int64(argv[DaySumsLeaving::kKeySize]);
    const bool all = sqlite3_value_int64(argv[DaySumsLeaving::kKeySize + 1]) == 0;
    const bool chosen = row && (all ? n == row->figures[0] : n > row->figures[0]);
    if (chosen)
        row->met = true;
    sqlite3_result_int(context, chosen ? 1 : 0);
}

void nxSumsLeavingFigure(sqlite3_context *context, int, sqlite3_value **argv)
{
    DaySumsLeaving *leaving = functionsOf(context)->leaving();
    qint64 key[DaySumsLeaving::kKeySize];
    const DaySumsLeaving::Row *row = leaving && keyArgs(argv, key) ? leaving->find(key) : nullptr;
    const qint64 i = sqlite3_value_int64(argv[DaySumsLeaving::kKeySize]);
    if (row && i >= 0 && i < 9)
        sqlite3_result_int64(context, row->figures[i]);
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
        { "nx_held", 0, false, nxHeld },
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
    // The bulk write's own statements only: never from a trigger or view of the file.
    const Function direct[] = {
        { "nx_sums_leaving", DaySumsLeaving::kKeySize + 2, false, nxSumsLeaving },
        { "nx_sums_leaving_figure", DaySumsLeaving::kKeySize + 1, false, nxSumsLeavingFigure },
    };
    for (const Function &f : direct) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args,
            SQLITE_UTF8 | SQLITE_DIRECTONLY, this, f.call, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(std::string("cannot install the SQL function ") + f.name, rc);
    }
    sqlite3_commit_hook(db, onCommit, this);
    sqlite3_rollback_hook(db, onRollback, this);
}

DaySumsLeaving::Row *DaySumsLeaving::find(const qint64 (&key)[kKeySize])
{
    // The statement asks for a row's figures one after the other.
    const auto same = [&key](const Row &row) { return std::equal(key, key + kKeySize, row.key); };
    if (last_ && same(*last_))
        return last_;
    // The walks meet the rows in the order of their key: most often the one after the last.
    if (last_ && last_ + 1 < rows.data() + rows.size() && same(last_[1]))
        return ++last_;
    const auto at = std::lower_bound(
        rows.begin(), rows.end(), key, [](const Row &row, const qint64(&k)[kKeySize]) {
            return std::lexicographical_compare(row.key, row.key + kKeySize, k, k + kKeySize);
        });
    if (at == rows.end() || !same(*at))
        return nullptr;
    last_ = &*at;
    return last_;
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
    "assetid", "fromid", "targetid", "extra", "images", "bookid" };

// The names of the triggers, each with the writes it follows (DaySumsBulkWrite's events) and
// its statement.
struct Trigger
{
    const char *name;
    int event;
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

const char *const kKeyColumns = "userid, accountid, day, type, flag, links, bookid";

// The key of the bill's row for its slot's account.
std::string keyValuesSql()
{
    return piece("b.userid, ACCT, nx_day(b.time), b.type, nx_bill_flag(b.extra),"
                 " ((ACCT=b.assetid) | ((ACCT=b.fromid) << 1) | ((ACCT=b.targetid) << 2)),"
                 " b.bookid");
}

// The account slots of a bill row "P." as the triggers take them, one statement each: the
// account id's column and when the slot counts (each account of the bill once).
struct Slot
{
    const char *column;
    const char *condition;
};
constexpr Slot kSlots[] = {
    { "assetid", "1" },
    { "fromid", "P.fromid IS NOT P.assetid" },
    { "targetid", "P.targetid IS NOT P.assetid AND P.targetid IS NOT P.fromid" },
};

// A row of a trigger's statement: its columns "<prefix>column" ("new.", "old.", or "b." of
// `from`, " FROM user_bill AS b" with `fromCondition` choosing the row).
struct RowRef
{
    std::string prefix;
    std::string from;
    std::string fromCondition;

    std::string col(std::string_view column) const { return prefix + std::string(column); }
    // The WHERE of a statement over this row for one slot: the slot counts, its account is an
    // account, the bill is in scope.
    std::string slotWhere(const Slot &slot) const
    {
        return " WHERE " + (fromCondition.empty() ? std::string() : fromCondition + " AND ")
            + replaceAll(slot.condition, "P.", prefix) + " AND typeof(" + col(slot.column)
            + ")='integer' AND " + col(slot.column) + ">0 AND " + AccountDaySums::scopeSql(prefix);
    }
    std::string summed() const
    {
        return "coalesce((" + AccountDaySums::plainSql(prefix) + " AND typeof(" + col("time")
            + ")='integer' AND " + col("time") + ">0 AND nx_day(" + col("time")
            + ") IS NOT NULL), 0)";
    }
};

const char *const kSumColumns
    = "n, cents, feen, feecents, couponn, couponcents, images, newest, oldest";

// Adds (`sign` 1) or takes away (-1) the bill of `row` to or from the sums, one statement per
// slot. The statements name the row's columns themselves: a subquery in FROM (the row as a
// table, joined with a list of slots) made SQLite build a temporary table at every trigger call,
// which cost about a millisecond per written bill. A row taken down to no bill is deleted by
// `dropEmptySql`; a row whose newest or oldest bill goes forgets that time.
std::string changeSumsSql(const RowRef &row, int sign)
{
    const std::string s = sign > 0 ? "" : "-";
    const std::string fee = "nx_bill_fee(" + row.col("extra") + ")";
    std::string sql;
    for (const Slot &slot : kSlots) {
        const std::string account = row.col(slot.column);
        sql += "INSERT INTO " + std::string(AccountDaySums::kTable) + " (" + kKeyColumns + ", "
            + kSumColumns + ") SELECT " + row.col("userid") + ", " + account + ", nx_day("
            + row.col("time") + "), " + row.col("type") + ", nx_bill_flag(" + row.col("extra")
            + "), ((" + account + "=" + row.col("assetid") + ") | ((" + account + "="
            + row.col("fromid") + ") << 1) | ((" + account + "=" + row.col("targetid")
            + ") << 2)), " + row.col("bookid") + ", " + s + "1, " + s + "CAST(round("
            + row.col("money") + "*100) AS INTEGER), " + s + "(" + fee + ">0), " + s + "max(" + fee
            + ", 0), " + s + "(" + fee + "<0), " + s + "max(-" + fee + ", 0), " + s
            + "nx_bill_images(" + row.col("images") + "), " + row.col("time") + ", "
            + row.col("time") + row.from + row.slotWhere(slot) + " AND " + row.summed()
            + " ON CONFLICT (" + kKeyColumns
            + ") DO UPDATE SET n=n+excluded.n, cents=cents+excluded.cents,"
              " feen=feen+excluded.feen, feecents=feecents+excluded.feecents,"
              " couponn=couponn+excluded.couponn, couponcents=couponcents+excluded.couponcents,"
              " images=images+excluded.images,"
            + (sign > 0
                    ? " newest=max(newest, excluded.newest), oldest=min(oldest, excluded.oldest)"
                    : " newest=CASE WHEN newest=excluded.newest THEN NULL ELSE newest END,"
                      " oldest=CASE WHEN oldest=excluded.oldest THEN NULL ELSE oldest END")
            + "; ";
    }
    return sql;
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

// The deletions below take each account id in a statement of its own, with the account equal to
// it: an IN list of the row's values makes SQLite build a temporary table at every row, which
// made a DELETE of many bills through an index cost milliseconds per bill. An account named
// twice finds its row gone the second time.
std::string dropEmptySql(const BillColumn &b)
{
    std::string sql;
    for (const Slot &slot : kSlots) {
        sql += "DELETE FROM " + std::string(AccountDaySums::kTable)
            + " WHERE n<=0 AND userid=" + b("userid") + " AND accountid=" + b(slot.column)
            + " AND day=nx_day(" + b("time") + ") AND type=" + b("type") + " AND flag=nx_bill_flag("
            + b("extra") + ") AND links=((accountid=" + b("assetid")
            + ") | ((accountid=" + b("fromid") + ") << 1) | ((accountid=" + b("targetid")
            + ") << 2)) AND bookid=" + b("bookid") + "; ";
    }
    return sql;
}

std::string addRestSql(const RowRef &row)
{
    std::string sql;
    for (const Slot &slot : kSlots) {
        sql += "INSERT OR IGNORE INTO " + std::string(AccountDaySums::kRestTable)
            + " (userid, accountid, billid) SELECT " + row.col("userid") + ", "
            + row.col(slot.column) + ", " + row.col("id") + row.from + row.slotWhere(slot)
            + " AND NOT " + row.summed() + "; ";
    }
    return sql;
}

std::string removeRestSql(const BillColumn &b)
{
    std::string sql;
    for (const Slot &slot : kSlots) {
        sql += "DELETE FROM " + std::string(AccountDaySums::kRestTable) + " WHERE userid="
            + b("userid") + " AND accountid=" + b(slot.column) + " AND billid=" + b("id") + "; ";
    }
    return sql;
}

std::string addBody(const RowRef &row)
{
    return changeSumsSql(row, 1) + addRestSql(row);
}

std::string removeBody(const RowRef &row, const BillColumn &column)
{
    return changeSumsSql(row, -1) + dropEmptySql(column) + removeRestSql(column);
}

// The conditions of the triggers. A write of many bills (DaySumsBulkWrite) marks the sums out of
// date for its transaction and holds them on its connection meanwhile, which stops every trigger
// at its first test, a function call. Then whether the row can change the sums at all: the bill
// (before or after the write) in their scope, and for an update one of the columns they read
// changed; a write of other bills or columns (a push marking bills synchronised, a deletion of a
// bill marked deleted) stops there, before the meta table is read (a cursor opened on it at
// every bill).
const char *const kNotHeld = "nx_held()=0";
// The sums are current in this transaction's zone: the triggers that keep them.
const char *const kInZone = "nx_zone()=(SELECT zone FROM account_day_meta)";
// They are current, but in another zone than this transaction's: the triggers that mark them out
// of date.
const char *const kOtherZone = "(SELECT zone FROM account_day_meta) IS NOT NULL"
                               " AND nx_zone() IS NOT (SELECT zone FROM account_day_meta)";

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

// The WHEN of a trigger: not held, `touches` (whether the write can change the sums), `zone`.
std::string whenSql(const std::string &touches, const char *zone)
{
    return std::string(kNotHeld) + " AND " + touches + " AND " + zone;
}

const std::vector<Trigger> &triggers()
{
    static const std::vector<Trigger> kTriggers = [] {
        const RowRef replacedRow { "b.", " FROM user_bill AS b", "b.id=new.id" };
        const BillColumn replaced = [](std::string_view column) {
            return "(SELECT " + std::string(column) + " FROM user_bill WHERE id=new.id)";
        };
        const RowRef newRow { "new.", "", "" };
        const RowRef oldRow { "old.", "", "" };
        const std::string stale = "UPDATE account_day_meta SET zone=NULL WHERE zone IS NOT NULL;";
        const std::string replacesSummed = "EXISTS (SELECT 1 FROM user_bill AS b WHERE b.id=new.id"
                                           " AND "
            + AccountDaySums::scopeSql("b.") + ")";
        const std::string newInScope = AccountDaySums::scopeSql("new.");
        const std::string oldInScope = AccountDaySums::scopeSql("old.");
        const std::string updateTouches
            = changedSql() + " AND (" + oldInScope + " OR " + newInScope + ")";
        return std::vector<Trigger> {
            // INSERT OR REPLACE deletes the row it replaces without a delete trigger (recursive
            // triggers are off): its bill is taken out before the new one goes in.
            { "account_day_sums_replace", DaySumsBulkWrite::kInserts,
                "CREATE TRIGGER account_day_sums_replace BEFORE INSERT ON user_bill WHEN "
                    + whenSql(replacesSummed, kInZone) + " BEGIN "
                    + removeBody(replacedRow, replaced) + "END" },
            { "account_day_sums_insert", DaySumsBulkWrite::kInserts,
                "CREATE TRIGGER account_day_sums_insert AFTER INSERT ON user_bill WHEN "
                    + whenSql(newInScope, kInZone) + " BEGIN " + addBody(newRow) + "END" },
            { "account_day_sums_delete", DaySumsBulkWrite::kDeletes,
                "CREATE TRIGGER account_day_sums_delete AFTER DELETE ON user_bill WHEN "
                    + whenSql(oldInScope, kInZone) + " BEGIN "
                    + removeBody(oldRow, columnOf("old.")) + "END" },
            { "account_day_sums_update", DaySumsBulkWrite::kUpdates,
                "CREATE TRIGGER account_day_sums_update AFTER UPDATE OF " + updateOfColumns()
                    + " ON user_bill WHEN " + whenSql(updateTouches, kInZone) + " BEGIN "
                    + removeBody(oldRow, columnOf("old.")) + addBody(newRow) + "END" },
            // A write in another zone than the sums' leaves them out of date.
            { "account_day_sums_stale_insert", DaySumsBulkWrite::kInserts,
                "CREATE TRIGGER account_day_sums_stale_insert AFTER INSERT ON user_bill WHEN "
                    + whenSql(newInScope, kOtherZone) + " BEGIN " + stale + " END" },
            { "account_day_sums_stale_delete", DaySumsBulkWrite::kDeletes,
                "CREATE TRIGGER account_day_sums_stale_delete AFTER DELETE ON user_bill WHEN "
                    + whenSql(oldInScope, kOtherZone) + " BEGIN " + stale + " END" },
            { "account_day_sums_stale_update", DaySumsBulkWrite::kUpdates,
                "CREATE TRIGGER account_day_sums_stale_update AFTER UPDATE OF " + updateOfColumns()
                    + " ON user_bill WHEN " + whenSql(updateTouches, kOtherZone) + " BEGIN " + stale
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
        "coalesce((typeof(Q.type)='integer' AND typeof(Q.bookid)='integer'"
        " AND typeof(Q.assetid)='integer'"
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
          " links INTEGER NOT NULL, bookid INTEGER NOT NULL, n INTEGER NOT NULL, cents INTEGER NOT "
          "NULL,"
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
    // A write of many bills committed without its end leaves its dropped triggers missing (and
    // the sums out of date): they are made again with the sums.
    for (const Trigger &trigger : triggers()) {
        if (!hasSchemaObject(db, "trigger", trigger.name))
            db.exec(trigger.sql);
    }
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
    buildFromBills(db, std::nullopt);
    db.execute("UPDATE " + std::string(kMetaTable) + " SET zone=?, rules=?",
        { zone.get<qint64>(), qint64(kRulesVersion) });
}

void AccountDaySums::buildFromBills(Database &db, const std::optional<QString> &userId)
{
    const std::string ofUser = userId ? " AND b.userid=?" : "";
    SqlArgs args;
    if (userId)
        args.emplace_back(*userId);
    const std::string fee = "nx_bill_fee(b.extra)";
    db.execute("INSERT INTO " + std::string(kTable) + " (" + kKeyColumns + ", " + kSumColumns
            + ") SELECT " + keyValuesSql() + ", count(*), sum(CAST(round(b.money*100) AS INTEGER)),"
            + " sum(" + fee + ">0), sum(max(" + fee + ", 0)), sum(" + fee + "<0), sum(max(-" + fee
            + ", 0)), sum(nx_bill_images(b.images)), max(b.time), min(b.time) FROM user_bill AS b, "
            + slotsSql() + ofUser + " AND " + scopeSql("b.") + " AND " + summedSql()
            + " GROUP BY 1, 2, 3, 4, 5, 6, 7",
        args);
    db.execute("INSERT INTO " + std::string(kRestTable) + " (userid, accountid, billid) SELECT"
            + " b.userid, " + piece("ACCT") + ", b.id FROM user_bill AS b, " + slotsSql() + ofUser
            + " AND " + scopeSql("b.") + " AND NOT " + summedSql(),
        args);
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
        if (meta && meta->rules >= kSameRowsSince && meta->rules < kRulesVersion) {
            // The same rows under older triggers: only the triggers are made again.
            Transaction tx(db);
            for (const Trigger &trigger : triggers()) {
                db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger.name);
                db.exec(trigger.sql);
            }
            db.execute(
                "UPDATE " + std::string(kMetaTable) + " SET rules=?", { qint64(kRulesVersion) });
            tx.commit();
        }
        const std::optional<Meta> now = readMeta(db);
        if (!now || now->rules != kRulesVersion) {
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

// -- Writes of many bills -------------------------------------------------------------------

qint64 DaySumsBulkWrite::manyBills_ = 2000;

qint64 DaySumsBulkWrite::setManyBills(qint64 bills)
{
    return std::exchange(manyBills_, std::max<qint64>(bills, 1));
}

// A walk costs about an eighth of a row's own statement for each row it passes.
qint64 DaySumsBulkWrite::rowsWalkedPerRow_ = 8;

qint64 DaySumsBulkWrite::setRowsWalkedPerRow(qint64 rows)
{
    return std::exchange(rowsWalkedPerRow_, std::max<qint64>(rows, 0));
}

DaySumsBulkWrite::DaySumsBulkWrite(Database &db)
    : db_(db)
{
    // Kept only when the sums are current in this transaction's zone and rules; otherwise the
    // write goes through the triggers as any other (which leave out-of-date sums alone).
    std::optional<Json> row;
    try {
        row = db_.queryFirst(
            "SELECT zone, rules, nx_zone() AS now FROM " + std::string(AccountDaySums::kMetaTable));
    } catch (const DbError &) {
        return; // no sums in this file (their opening failed): nothing to keep
    }
    if (!row || !(*row)["zone"].is_number_integer() || !(*row)["now"].is_number_integer()
        || (*row)["rules"] != Json(AccountDaySums::kRulesVersion)
        || (*row)["zone"] != (*row)["now"])
        return;
    zone_ = (*row)["zone"].get<qint64>();
    // Out of date from here on in the file; held on this connection, so every trigger of the
    // sums stops at its first test.
    db_.exec("UPDATE " + std::string(AccountDaySums::kMetaTable) + " SET zone=NULL");
    db_.billFunctions().setHeld(true);
    holding_ = true;
}

DaySumsBulkWrite::~DaySumsBulkWrite()
{
    // Let go however the write ends (a failure rolls back the caller's transaction, or a
    // savepoint of it, after this): the triggers keep the sums again, or leave them out of date.
    if (holding_)
        db_.billFunctions().setHeld(false);
}

void DaySumsBulkWrite::rebuildUser(const QString &userId)
{
    if (!zone_ || rebuilt_.contains(userId))
        return;
    rebuilt_.insert(userId);
    // As many bills as the write may take, counted on the user's index up to the number that
    // makes the triggers worth dropping.
    bills_ += db_.queryValue("SELECT count(*) FROM (SELECT 1 FROM user_bill WHERE userid=?"
                             " LIMIT ?)",
                     { userId, manyBills_ })
                  .get<qint64>();
}

// The users with rows in the sums or the rest, each found by a search of the keys (a device
// holds few users; a user without rows has no bill that counts).
QList<QString> DaySumsBulkWrite::usersWithSums()
{
    QSet<QString> users;
    for (std::string_view table : { AccountDaySums::kTable, AccountDaySums::kRestTable }) {
        Statement first = db_.prepare("SELECT min(userid) FROM " + std::string(table));
        Statement next
            = db_.prepare("SELECT min(userid) FROM " + std::string(table) + " WHERE userid>?");
        if (!first.step() || first.isNull(0))
            continue;
        QString user = first.columnString(0);
        while (true) {
            users.insert(user);
            next.reset(true);
            next.bind(1, user);
            if (!next.step() || next.isNull(0))
                break;
            user = next.columnString(0);
        }
    }
    QList<QString> list = users.values();
    std::sort(list.begin(), list.end());
    return list;
}

int DaySumsBulkWrite::deleteBills(const std::string &condition, const SqlArgs &args)
{
    if (!zone_)
        return db_.execute("DELETE FROM user_bill WHERE " + condition, args);
    for (const QString &user : usersWithSums()) {
        if (rebuilt_.contains(user))
            continue;
        SqlArgs userArgs { user };
        userArgs.insert(userArgs.end(), args.begin(), args.end());
        const qint64 leaving = db_.queryValue("SELECT count(*) FROM user_bill WHERE userid=? AND ("
                                          + condition + ")",
                                      userArgs)
                                   .get<qint64>();
        if (leaving == 0)
            continue;
        // Whichever is less work: the user's bills that stay built again after the write, or
        // those that go taken out now. The user's bills are counted only as far as the choice
        // needs (an index walk over at most twice those that go).
        const qint64 seen = db_.queryValue("SELECT count(*) FROM (SELECT 1 FROM user_bill"
                                           " WHERE userid=? LIMIT ?)",
                                   { user, 2 * leaving + 1 })
                                .get<qint64>();
        if (seen - leaving < leaving)
            rebuilt_.insert(user);
        else
            change("userid=? AND (" + condition + ")", userArgs, -1);
        bills_ += leaving;
        if (!zone_)
            break; // the sums were found wrong: left out of date
    }
    dropTriggersForManyBills(kDeletes);
    return db_.execute("DELETE FROM user_bill WHERE " + condition, args);
}

int DaySumsBulkWrite::deleteBook(qint64 bookId)
{
    const SqlArgs book { bookId };
    if (!zone_)
        return db_.execute("DELETE FROM user_bill WHERE bookid=?", book);
    // The book in the rows' key: each user's rows of it go in one walk over his rows, and his
    // rest entries of its bills (few) are checked against their bills by id. A user built again
    // at the end is left to that.
    Statement rows = db_.prepare(
        "DELETE FROM " + std::string(AccountDaySums::kTable) + " WHERE userid=? AND bookid=?");
    Statement rest = db_.prepare("DELETE FROM " + std::string(AccountDaySums::kRestTable)
        + " WHERE userid=? AND EXISTS (SELECT 1 FROM user_bill AS b WHERE b.id="
        + std::string(AccountDaySums::kRestTable) + ".billid AND b.bookid=?)");
    for (const QString &user : usersWithSums()) {
        if (rebuilt_.contains(user))
            continue;
        for (Statement *write : { &rows, &rest }) {
            write->reset(true);
            write->bindAll({ user, bookId });
            write->execute();
        }
    }
    // Counted on the book's index only as far as the choice to drop the triggers needs.
    bills_ += db_.queryValue("SELECT count(*) FROM (SELECT 1 FROM user_bill WHERE bookid=?"
                             " LIMIT ?)",
                     { bookId, manyBills_ })
                  .get<qint64>();
    dropTriggersForManyBills(kDeletes);
    return db_.execute("DELETE FROM user_bill WHERE bookid=?", book);
}

void DaySumsBulkWrite::dropTriggersForManyBills(int events)
{
    // Held, a trigger still costs SQLite its program for every bill the statement touches (the
    // bill's columns read for it), and a delete with a trigger gathers the rows first and then
    // deletes them one by one: about as much as the sums' own work for a delete of many bills.
    // From a few thousand bills on, the triggers of the writes to come are dropped for the write
    // and made again at its end, in the same transaction (a failure or a kill rolls the drop back
    // with the rest; a commit without `finish` leaves them missing and the sums out of date,
    // which the next opening makes again). Making a trigger again costs its parse (about half a
    // millisecond for the largest); the others stay held.
    if (bills_ < manyBills_ || (dropped_ & events) == events)
        return;
    for (const Trigger &trigger : triggers()) {
        if ((trigger.event & events) != 0 && (trigger.event & dropped_) == 0)
            db_.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger.name);
    }
    dropped_ |= events;
}

void DaySumsBulkWrite::remakeTriggers()
{
    if (dropped_ == 0)
        return;
    for (const Trigger &trigger : triggers()) {
        if ((trigger.event & dropped_) != 0)
            db_.exec(trigger.sql);
    }
    dropped_ = 0;
}

void DaySumsBulkWrite::replacing(const QList<qint64> &ids)
{
    if (!zone_ || ids.isEmpty())
        return;
    change(idsCondition(), { idsJson(ids) }, -1);
    if (!zone_)
        return;
    bills_ += ids.size();
    dropTriggersForManyBills(kInserts | kDeletes);
}

void DaySumsBulkWrite::entered(const QList<qint64> &ids)
{
    if (zone_ && !ids.isEmpty())
        change(idsCondition(), { idsJson(ids) }, 1);
}

std::string DaySumsBulkWrite::idsCondition()
{
    return "id IN (SELECT value FROM json_each(?))";
}

std::string DaySumsBulkWrite::idsJson(const QList<qint64> &ids)
{
    std::string json = "[";
    for (qint64 id : ids)
        json += (json.size() > 1 ? "," : "") + std::to_string(id);
    return json + "]";
}

void DaySumsBulkWrite::change(const std::string &condition, const SqlArgs &args, int sign)
{
    // One pass over the bills, a row each with the columns the sums read, each bill gathered by
    // DaySumsGathering::add (the tests of AccountDaySums::plainSql and the day, flags, fee and
    // images worked out from the columns in C++; those tests in SQL, or a call of an SQL
    // function for each, took most of the pass).
    Statement read = db_.prepare("SELECT b.userid, b.assetid, b.fromid, b.targetid, b.type,"
                                 " b.money, b.time, b.extra, b.images, b.id, b.bookid"
                                 " FROM user_bill AS b"
                                 " WHERE ("
        + condition + ") AND " + AccountDaySums::scopeSql("b."));
    read.bindAll(args);
    DaySumsGathering gathering(db_.billFunctions());
    while (read.step())
        gathering.add(read.cell(0).text(), [&read](int column) { return read.cell(1 + column); });
    write(gathering, sign);
}

void DaySumsBulkWrite::write(DaySumsGathering &gathering, int sign)
{
    const std::vector<std::string> &users = gathering.users();
    if (!gathering.rest().empty()) {
        Statement rest = db_.prepare(sign > 0
                ? "INSERT OR IGNORE INTO " + std::string(AccountDaySums::kRestTable)
                    + " (userid, accountid, billid) VALUES (?, ?, ?)"
                : "DELETE FROM " + std::string(AccountDaySums::kRestTable)
                    + " WHERE userid=? AND accountid=? AND billid=?");
        for (const DaySumsGathering::Rest &entry : gathering.rest()) {
            rest.reset(true);
            rest.bindAll({ users[size_t(entry.user)], entry.account, entry.bill });
            rest.execute();
        }
    }
    std::vector<std::pair<DayKey, DayFigures>> &rows = gathering.rows();
    BillSqlFunctions &functions = db_.billFunctions();
    // Written in the order of the sums' key, so consecutive writes meet the same pages; the
    // entries of one key added together.
    std::sort(rows.begin(), rows.end(), [&users](const auto &a, const auto &b) {
        const DayKey &x = a.first;
        const DayKey &y = b.first;
        if (x.user != y.user)
            return users[size_t(x.user)] < users[size_t(y.user)];
        return std::tie(x.accountid, x.day, x.type, x.flag, x.links, x.bookid)
            < std::tie(y.accountid, y.day, y.type, y.flag, y.links, y.bookid);
    });
    std::vector<const std::pair<DayKey, DayFigures> *> ordered;
    ordered.reserve(rows.size());
    for (auto &row : rows) {
        if (!ordered.empty() && ordered.back()->first == row.first) {
            auto &into = const_cast<std::pair<DayKey, DayFigures> &>(*ordered.back()).second;
            const DayFigures &f = row.second;
            into.n += f.n;
            into.cents += f.cents;
            into.feen += f.feen;
            into.feecents += f.feecents;
            into.couponn += f.couponn;
            into.couponcents += f.couponcents;
            into.images += f.images;
            into.newest = std::max(into.newest, f.newest);
            into.oldest = std::min(into.oldest, f.oldest);
            continue;
        }
        ordered.push_back(&row);
    }
    if (sign > 0) {
        Statement add = db_.prepare("INSERT INTO " + std::string(AccountDaySums::kTable) + " ("
            + kKeyColumns + ", " + kSumColumns
            + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT ("
            + kKeyColumns
            + ") DO UPDATE SET n=n+excluded.n, cents=cents+excluded.cents,"
              " feen=feen+excluded.feen, feecents=feecents+excluded.feecents,"
              " couponn=couponn+excluded.couponn, couponcents=couponcents+excluded.couponcents,"
              " images=images+excluded.images, newest=max(newest, excluded.newest),"
              " oldest=min(oldest, excluded.oldest)");
        for (const auto *row : ordered) {
            const auto &[key, f] = *row;
            add.reset(true);
            add.bindAll({ users[size_t(key.user)], key.accountid, key.day, key.type, key.flag,
                key.links, key.bookid, f.n, f.cents, f.feen, f.feecents, f.couponn, f.couponcents,
                f.images, f.newest, f.oldest });
            add.execute();
        }
        return;
    }
    // As the delete trigger does bill by bill: a row left without bills goes, and one whose
    // newest or oldest bill went forgets that time. A row not found, or with fewer bills than go,
    // means the sums did not hold what they should: they are left out of date, and built again
    // at the next opening.
    //
    // Per user and account, whichever is less work. Where the rows that change are many among
    // the account's rows of their days (a book, a month), two statements, each a walk over the
    // account's rows of those days: the rows all of whose bills go deleted, then the others
    // updated, each row's figures given by SQL functions from the list of the pass (a statement
    // per row, found by its key, cost about three times as much a row). Otherwise (a pulled page
    // of bills far apart) one statement a row, found by its key.
    const std::string table(AccountDaySums::kTable);
    const char *const keyArgs = "accountid, day, type, flag, links, bookid";
    const char *const range = "userid=?1 AND accountid=?2 AND day>=?3 AND day<=?4";
    const auto figure = [keyArgs](int i) {
        return "nx_sums_leaving_figure(" + std::string(keyArgs) + ", " + std::to_string(i) + ")";
    };
    Statement rowsInRange = db_.prepare("SELECT count(*) FROM " + table + " WHERE " + range);
    Statement dropAll = db_.prepare(
        "DELETE FROM " + table + " WHERE " + range + " AND nx_sums_leaving(" + keyArgs + ", n, 0)");
    // Two forms of the update: every figure, or (for an account whose bills that go have no
    // fee, coupon or image, as most) only the count, the amount and the times; each figure costs
    // the walk a function call a row.
    const std::string times = "newest=CASE WHEN newest=" + figure(7)
        + " THEN NULL ELSE newest END, oldest=CASE WHEN oldest=" + figure(8)
        + " THEN NULL ELSE oldest END WHERE " + range + " AND nx_sums_leaving(" + keyArgs
        + ", n, 1)";
    Statement updateAll = db_.prepare("UPDATE " + table + " SET n=n-" + figure(0) + ", cents=cents-"
        + figure(1) + ", feen=feen-" + figure(2) + ", feecents=feecents-" + figure(3)
        + ", couponn=couponn-" + figure(4) + ", couponcents=couponcents-" + figure(5)
        + ", images=images-" + figure(6) + ", " + times);
    Statement updatePlain = db_.prepare(
        "UPDATE " + table + " SET n=n-" + figure(0) + ", cents=cents-" + figure(1) + ", " + times);
    Statement update = db_.prepare("UPDATE " + table
        + " SET n=n-?1, cents=cents-?2, feen=feen-?3, feecents=feecents-?4, couponn=couponn-?5,"
          " couponcents=couponcents-?6, images=images-?7,"
          " newest=CASE WHEN newest=?8 THEN NULL ELSE newest END,"
          " oldest=CASE WHEN oldest=?9 THEN NULL ELSE oldest END"
          " WHERE userid=?10 AND accountid=?11 AND day=?12 AND type=?13 AND flag=?14"
          " AND links=?15 AND bookid=?16 AND n>?1");
    Statement drop = db_.prepare("DELETE FROM " + table
        + " WHERE userid=? AND accountid=? AND day=? AND type=? AND flag=? AND links=?"
          " AND bookid=? AND n=?");
    struct LetGo
    {
        BillSqlFunctions &functions;
        ~LetGo() { functions.setLeaving(nullptr); }
    } letGo { functions };
    for (size_t first = 0; first < ordered.size();) {
        const DayKey &head = ordered[first]->first;
        size_t next = first;
        qint64 lastDay = head.day;
        for (; next < ordered.size() && ordered[next]->first.user == head.user
             && ordered[next]->first.accountid == head.accountid;
             ++next)
            lastDay = std::max(lastDay, ordered[next]->first.day);
        const std::string &user = users[size_t(head.user)];
        const SqlArgs rangeArgs { user, head.accountid, head.day, lastDay };
        rowsInRange.reset(true);
        rowsInRange.bindAll(rangeArgs);
        const qint64 walked = rowsInRange.step() ? rowsInRange.columnInt64(0) : 0;
        bool allMet = true;
        if (walked <= rowsWalkedPerRow_ * qint64(next - first)) {
            DaySumsLeaving leaving;
            leaving.rows.reserve(next - first);
            for (size_t at = first; at < next; ++at) {
                const auto &[k, f] = *ordered[at];
                leaving.rows.push_back({ { k.accountid, k.day, k.type, k.flag, k.links, k.bookid },
                    { f.n, f.cents, f.feen, f.feecents, f.couponn, f.couponcents, f.images,
                        f.newest, f.oldest },
                    false });
            }
            const bool plain = std::all_of(
                leaving.rows.begin(), leaving.rows.end(), [](const DaySumsLeaving::Row &row) {
                    return std::all_of(row.figures + 2, row.figures + 7,
                        [](qint64 figure) { return figure == 0; });
                });
            functions.setLeaving(&leaving);
            for (Statement *write : { &dropAll, plain ? &updatePlain : &updateAll }) {
                write->reset(true);
                write->bindAll(rangeArgs);
                write->execute();
            }
            functions.setLeaving(nullptr);
            allMet = std::all_of(leaving.rows.begin(), leaving.rows.end(),
                [](const DaySumsLeaving::Row &row) { return row.met; });
        } else {
            for (size_t at = first; at < next && allMet; ++at) {
                const auto &[key, f] = *ordered[at];
                update.reset(true);
                update.bindAll({ f.n, f.cents, f.feen, f.feecents, f.couponn, f.couponcents,
                    f.images, f.newest, f.oldest, user, key.accountid, key.day, key.type, key.flag,
                    key.links, key.bookid });
                if (update.execute() == 1)
                    continue;
                drop.reset(true);
                drop.bindAll({ user, key.accountid, key.day, key.type, key.flag, key.links,
                    key.bookid, f.n });
                allMet = drop.execute() == 1;
            }
        }
        if (!allMet) {
            qCWarning(lcDb) << "account day sums without the bills that go; left out of date";
            zone_.reset();
            return;
        }
        first = next;
    }
}

void DaySumsBulkWrite::finish()
{
    if (!zone_) {
        // The sums were found wrong on the way: left out of date, with their triggers.
        remakeTriggers();
        return;
    }
    QList<QString> users = rebuilt_.values();
    std::sort(users.begin(), users.end());
    for (const QString &user : users) {
        db_.execute(
            "DELETE FROM " + std::string(AccountDaySums::kTable) + " WHERE userid=?", { user });
        db_.execute(
            "DELETE FROM " + std::string(AccountDaySums::kRestTable) + " WHERE userid=?", { user });
        AccountDaySums::buildFromBills(db_, user);
    }
    remakeTriggers();
    db_.billFunctions().setHeld(false);
    holding_ = false;
    db_.execute("UPDATE " + std::string(AccountDaySums::kMetaTable) + " SET zone=?", { *zone_ });
    zone_.reset();
}
