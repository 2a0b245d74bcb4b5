#pragma once

#include "base/database/sql_value.h"
#include "base/utils/local_zone.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Database;
class DaySumsGathering;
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
// - account_day_sums: per user, account, local day, kind of bill (type, flags, and which of
//   the bill's three account ids are the account: `links`, bits 1 assetid, 2 fromid, 4
//   targetid) and book, in that order (an account's rows are read oldest day first without a
//   sort, the rows of one day and kind in different books next to each other, which readers
//   add together; a whole book's rows go by its key without reading its bills): the number of
//   bills, their amounts in cents, their fees and coupons
//   in cents with the number of bills that have one, their images, and their newest and oldest
//   time. A deletion that takes the newest or oldest bill of a row leaves that time NULL (unknown):
//   the reader looks it up in the bills of that day when it needs it.
// - account_day_rest: the bills (user, account, bill id) whose figures need the whole bill
//   (a book id that is not an integer, currency records, refunds, reimbursements, fees or amounts
//   not in whole cents, images or extra data read otherwise than plainly, a time of 0 or before, a
//   time the zone's table leaves to Qt): the reader reads them whole.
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
    // 4: the triggers name the bill's columns in one statement per account instead of joining the
    // row with a list of its accounts (which built a temporary table at every call), and those
    // that mark the sums out of date leave sums already out of date alone (a write of many bills
    // marks them so for its transaction: DaySumsBulkWrite).
    // 5: the triggers stop before reading the meta table for a bill outside the sums' scope or an
    // update of no column they read (a push marking bills synchronised); the rows are those of 4,
    // so a file of 4 gets the new triggers and keeps its sums.
    // 6: the book back in the key, last (a whole book's rows deleted without reading its bills;
    // readers add the books' rows of a day together), and a bill whose book id is not an integer
    // in the rest.
    static constexpr int kRulesVersion = 6;
    // The first rules whose rows are those of kRulesVersion: a file of these rules only has its
    // triggers made again.
    static constexpr int kSameRowsSince = 6;

    // Whether the tables and every trigger exist and the sums are in this process's zone and
    // rules (readers may use them). Never throws: false on any error.
    static bool isCurrent(Database &db);
    // Creates the tables and triggers (replacing triggers of another version) and builds the
    // sums from the bills. Runs inside the caller's transaction; a failing statement throws.
    static void create(Database &db);
    // Builds the sums again from the bills, in this process's zone (or marks them out of date
    // when the zone cannot be read). Inside the caller's transaction; throws on failure.
    static void rebuild(Database &db);
    // Adds the sums of the bills (of `userId` only, when given) to the tables, which hold none of
    // them; in this transaction's zone. Inside the caller's transaction; throws on failure.
    static void buildFromBills(Database &db, const std::optional<QString> &userId);
    // At the opening of a file: `create` when anything is missing or of rules older than
    // kSameRowsSince (or newer than these), the triggers made again for rules from
    // kSameRowsSince on, `rebuild` when the sums are out of date; in a transaction of its own
    // (or the caller's). A failure is logged: readers then walk the bills.
    static void ensure(Database &db);

    // SQL pieces over a bill row whose columns are named "<p>column" ("new.", "old.", "b.").
    // Whether the account's list would read the bill (user and status; the account is checked
    // apart).
    static std::string scopeSql(std::string_view p);
    // Whether its figures follow from its columns (a 0 or 1, never NULL), without the time.
    static std::string plainSql(std::string_view p);
};

// A write of many bills at once (clearing a book or a span of it, forgetting a book, the
// synchronisation reset, a pulled page), inside the caller's transaction, that keeps the sums
// itself instead of through the triggers bill by bill:
//
//   DaySumsBulkWrite sums(db);             // the triggers held: the sums marked out of date
//   sums.deleteBills(condition, args);     // figures of the bills that go taken out; they go
//   sums.finish();                         // users noted are built again; the sums current again
//
// For each user with bills among those that go, whichever is less work: their figures taken out
// of the sums in one pass before the delete (as the delete trigger would, row by row), or, when
// the user keeps fewer bills than go, the user's sums built again from his bills after it. Other
// users' sums are not touched. The triggers are held on the connection meanwhile (their first
// test), and for a write of a few thousand bills or more those of its writes (deletes; a pulled
// page's inserts and deletes) dropped and made again at `finish` (held, each still costs SQLite
// its program for every bill). Everything is in the caller's transaction: a
// failure or a kill leaves the bills and sums as they were, and a transaction committed without
// `finish` leaves the sums out of date (readers walk the bills; the next opening builds them
// again, and the triggers if they are missing).
//
// When the sums are not current in this transaction's zone, it does nothing: the write goes
// through the triggers, which leave out-of-date sums alone.
class DaySumsBulkWrite
{
public:
    explicit DaySumsBulkWrite(Database &db);
    ~DaySumsBulkWrite();
    DaySumsBulkWrite(const DaySumsBulkWrite &) = delete;
    DaySumsBulkWrite &operator=(const DaySumsBulkWrite &) = delete;

    // Whether the write keeps the sums (they were current).
    bool keeps() const { return zone_.has_value(); }
    // The user's sums are built again from his bills at `finish` (for a write that takes most
    // of them). Before `leaving`.
    void rebuildUser(const QString &userId);
    // Deletes the bills that `condition` (SQL over user_bill's columns, `args` bound in order)
    // selects, the figures of those of the users whose sums are kept this way taken out first;
    // gives the number deleted.
    int deleteBills(const std::string &condition, const SqlArgs &args);
    // Deletes every bill of the book, whoever's: the book's rows of the sums of each user kept
    // this way deleted by their key and their rest entries with them, without reading the
    // book's bills; gives the number deleted.
    int deleteBook(qint64 bookId);
    // Before a write that replaces, changes or deletes the bills of these ids: their figures
    // are taken out of the sums.
    void replacing(const QList<qint64> &ids);
    // After it: the figures of the bills then stored under these ids are put in.
    void entered(const QList<qint64> &ids);
    // After the write: builds the users noted, makes the triggers again if they were dropped
    // and marks the sums current again.
    void finish();

    // The number of bills from which a write drops the triggers instead of holding them (2,000;
    // tests lower it to take that path with small books). Returns the one it replaces.
    static qint64 setManyBills(qint64 bills);
    // How many rows of the sums a walk over an account's rows of the days a write changes may
    // pass for each row it changes, beyond which those rows are written one statement each
    // (8; tests set 0 for one statement a row, or a large number for walks only). Returns the
    // one it replaces.
    static qint64 setRowsWalkedPerRow(qint64 rows);

    // The writes a trigger of the sums follows.
    enum Events { kInserts = 1, kDeletes = 2, kUpdates = 4 };

private:
    static qint64 manyBills_;
    static qint64 rowsWalkedPerRow_;

    QList<QString> usersWithSums();
    // Drops the triggers that follow `events` once the write counts manyBills_ bills.
    void dropTriggersForManyBills(int events);
    void remakeTriggers();
    // Takes out (`sign` -1) or puts in (1) the figures of the bills `condition` selects (SQL
    // over user_bill's columns), in one pass over them.
    void change(const std::string &condition, const SqlArgs &args, int sign);
    // Writes what a pass gathered: its rows of sums and its rest entries put in (`sign` 1) or
    // taken out (-1). Taken out, a row not met leaves the sums out of date (zone_ reset).
    void write(DaySumsGathering &gathering, int sign);
    static std::string idsCondition();
    static std::string idsJson(const QList<qint64> &ids);

    Database &db_;
    // The sums' zone while they are held; none when this write does not keep them.
    std::optional<qint64> zone_;
    // Whether this write holds the triggers on its connection.
    bool holding_ = false;
    // The bills the write takes, as far as counted; from manyBills_ on the triggers of the
    // writes to come are dropped for the write (dropped_, Events) and made again by `finish`.
    qint64 bills_ = 0;
    int dropped_ = 0;
    QSet<QString> rebuilt_;
};

// The figures a write of many bills takes out of one user's rows of sums, for the two statements
// that write them (each a walk over the user's rows): `nx_sums_leaving(accountid, day, type,
// flag, links, bookid, n, mode)` tells whether the row is one to delete (mode 0: all its bills
// go) or to update (mode 1: some stay), `nx_sums_leaving_figure(accountid, day, type, flag,
// links, bookid, i)` the row's figure i to take out (kSumColumns' order).
struct DaySumsLeaving
{
    static constexpr int kKeySize = 6;
    struct Row
    {
        qint64 key[kKeySize]; // accountid, day, type, flag, links, bookid
        qint64 figures[9]; // n, cents, feen, feecents, couponn, couponcents, images, newest, oldest
        bool met = false; // found in the sums, with at least as many bills
    };
    // In the order of the key.
    std::vector<Row> rows;

    // The row of this key, or none.
    Row *find(const qint64 (&key)[kKeySize]);

private:
    Row *last_ = nullptr;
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
    // Whether a write of many bills holds the sums' triggers (`nx_held()`, the first test of
    // every trigger of the sums, so a held trigger costs a function call per bill). Set only
    // while the sums are marked out of date in the file, by DaySumsBulkWrite for its lifetime;
    // let go at the end of the transaction too.
    // The figures taken out by the statements of a write of many bills (none outside them).
    DaySumsLeaving *leaving() const { return leaving_; }
    void setLeaving(DaySumsLeaving *leaving) { leaving_ = leaving; }
    bool held() const { return held_; }
    void setHeld(bool held) { held_ = held; }
    void transactionEnded()
    {
        zone_.reset();
        held_ = false;
    }

private:
    std::optional<LocalZone::Snapshot> zone_;
    bool held_ = false;
    DaySumsLeaving *leaving_ = nullptr;
    std::unordered_map<std::string, std::optional<BillExtraShape>> extras_;
    // The entry of the last text asked for (entries stay in place until the map is cleared).
    const std::optional<BillExtraShape> *lastExtra_ = nullptr;
    std::string lastExtraText_;
    std::optional<BillExtraShape> noExtra_;
    std::string lastImages_;
    std::optional<qint64> lastImageCount_;
    bool hasLastImages_ = false;
};
