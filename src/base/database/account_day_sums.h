#pragma once

#include "base/utils/local_zone.h"

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class Database;
struct sqlite3;

// What the figures of a bill in an account's list need beyond its type, amount and account ids,
// read from its extra data as the bill loader reads it: its flags and its fee (a coupon below 0)
// in cents. None when the figures need the whole bill: reimbursed in either style, a currency
// record, refunds, a fee not in whole cents, extra data the loader would not read.
struct BillExtraShape
{
    qint64 flag = 0;
    qint64 feeCents = 0;

    static std::optional<BillExtraShape> of(std::optional<std::string_view> extra);
};

// The number of images of a stored images column as the bill loader reads it; none for a value
// it might read otherwise than as a plain list of names.
std::optional<qint64> billImageCount(std::optional<std::string_view> images);

// The sums of every account's bills per local day, kept in the database file beside the bills,
// so that an account's groups and their figures (AccountRunsDao: the detail page, the asset line
// and trend) are read from a few rows per day instead of from every bill of the account.
//
// - account_day_sums: per user, account, local day and kind of bill (type, flags, and which of
//   the bill's three account ids are the account: `links`, bits 1 assetid, 2 fromid, 4
//   targetid), in that order (an account's rows are read oldest day first without a sort, and
//   a book moved changes none): the number of bills, their amounts in cents, their fees and coupons
//   in cents with the number of bills that have one, their images, and their newest and oldest
//   time. A deletion that takes the newest or oldest bill of a row leaves that time NULL (unknown):
//   the reader looks it up in the bills of that day when it needs it.
// - account_day_rest: the bills (user, account, bill id) whose figures need the whole bill
//   (currency records, refunds, reimbursements, fees or amounts not in whole cents, images or
//   extra data read otherwise than plainly, a time of 0 or before, a time the zone's table leaves
//   to Qt): the reader reads them whole.
// - account_day_meta: one row: the fingerprint of the time zone the days are in
//   (LocalZone::Snapshot) and the version of these rules.
//
// A bill counts for an account when the account's detail lists it: its user is a text, its
// status not deleted, and the account, above 0, is one of its three account ids; it counts once
// per distinct account, whatever its book (an account's list holds the bills of every book).
// Rows are scoped by the bill's own user, as the bills are: one user's sums never hold
// another's bills, whoever is signed in.
//
// Triggers on user_bill keep both tables in step inside the statement that writes the bill
// (insert, INSERT OR REPLACE, update of any column the sums read, delete), so every path that
// writes bills keeps them in its own transaction. A write while the process's zone differs from
// the sums' marks them out of date (the zone NULL); readers then walk the bills, and the next
// open of the file builds them again (`ensure`). The triggers call SQL functions that every
// connection of this program has (BillSqlFunctions, installed by Database).
class AccountDaySums
{
public:
    static constexpr std::string_view kTable = "account_day_sums";
    static constexpr std::string_view kRestTable = "account_day_rest";
    static constexpr std::string_view kMetaTable = "account_day_meta";
    // Raised whenever what a row holds or which bills go to the rest changes: a file whose sums
    // were built by other rules is built again when it opens.
    // 2: the book left the key. 3: the triggers delete emptied rows and rest entries by each
    // account id in turn (their sums are the same; files get the new triggers).
    static constexpr int kRulesVersion = 3;

    // Whether the tables and every trigger exist and the sums are in this process's zone and
    // rules (readers may use them). Never throws: false on any error.
    static bool isCurrent(Database &db);
    // Creates the tables and triggers (replacing triggers of another version) and builds the
    // sums from the bills. Runs inside the caller's transaction; a failing statement throws.
    static void create(Database &db);
    // Builds the sums again from the bills, in this process's zone (or marks them out of date
    // when the zone cannot be read). Inside the caller's transaction; throws on failure.
    static void rebuild(Database &db);
    // At the opening of a file: `create` when anything is missing or of other rules, `rebuild`
    // when the sums are out of date; in a transaction of its own (or the caller's). A failure
    // is logged: readers then walk the bills.
    static void ensure(Database &db);

    // SQL pieces over a bill row whose columns are named "<p>column" ("new.", "old.", "b.").
    // Whether the account's list would read the bill (user and status; the account is checked
    // apart).
    static std::string scopeSql(std::string_view p);
    // Whether its figures follow from its columns (a 0 or 1, never NULL), without the time.
    static std::string plainSql(std::string_view p);
};

// The SQL functions of the sums' triggers, for one connection (Database installs them): the
// zone's fingerprint and a bill's local day, both in the zone as it was when the transaction
// first asked (so one transaction never mixes two zones), and a bill's flags, fee and images.
class BillSqlFunctions
{
public:
    explicit BillSqlFunctions(sqlite3 *db);
    ~BillSqlFunctions();
    BillSqlFunctions(const BillSqlFunctions &) = delete;
    BillSqlFunctions &operator=(const BillSqlFunctions &) = delete;

    // The zone of the current transaction (taken on first use, let go at its end).
    const LocalZone::Snapshot &zone();
    const std::optional<BillExtraShape> &extraShape(std::optional<std::string_view> extra);
    std::optional<qint64> imageCount(std::optional<std::string_view> images);
    void transactionEnded() { zone_.reset(); }

private:
    std::optional<LocalZone::Snapshot> zone_;
    std::unordered_map<std::string, std::optional<BillExtraShape>> extras_;
    // The entry of the last text asked for (entries stay in place until the map is cleared).
    const std::optional<BillExtraShape> *lastExtra_ = nullptr;
    std::string lastExtraText_;
    std::optional<BillExtraShape> noExtra_;
    std::string lastImages_;
    std::optional<qint64> lastImageCount_;
    bool hasLastImages_ = false;
};
