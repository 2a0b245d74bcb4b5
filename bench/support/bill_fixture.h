#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Database;

// A generated database of many bills, for the benchmarks of the database and the DAOs.
//
// The file has the current schema and indexes. Bills are spread evenly over the years in time
// order (as a book grows), over a few books with their categories (two levels), tags, accounts and
// members; most are expenses, some incomes, transfers, repayments and reimbursable expenses; a
// few wait to be pushed or belong to an import batch. Generation is deterministic for a given
// options (the times are spread over the years as they run in Asia/Shanghai, whatever the
// process's zone), so the file is built once and then reused from the cache folder, whose file
// name holds every option.
struct BillFixtureOptions
{
    qint64 bills = 1'000'000;
    int years = 10;
    int books = 3;
    int firstYear = 2015;
    quint32 seed = 20240601;
};

struct BillFixture
{
    QString path; // the database file (open it with DBProvider::openDatabase or Database)
    QString userId; // the signed-in user; the shared books hold bills of other members too
    QString memberId; // the other member of the shared books
    std::vector<qint64> bookIds; // the first is the user's default book (-1)
    std::vector<std::vector<qint64>> categoryIds; // per book: every category, both levels
    std::vector<QString> tagIds;
    std::vector<qint64> assetIds;
    qint64 bills = 0;
    int firstYear = 0;
    int years = 0;

    // The first and the last second (inclusive) of a month in local time (the process's zone,
    // as the application bounds a month).
    static std::pair<qint64, qint64> monthRange(int year, int month);
};

// The fixture of those options: reused from `cacheDir` when it was built before, else built there
// (in one transaction through one prepared statement, then indexed). An empty `cacheDir` is the
// "fixtures" folder beside the benchmark executable, inside the build folder.
BillFixture buildBillFixture(const BillFixtureOptions &options = {}, const QString &cacheDir = {});

// The fixture of the default options (1,000,000 bills, 10 years, 3 books), built or found on
// first use, and the database opened once on its file as the application opens it: for the
// benchmarks that only read.
const BillFixture &defaultBillFixture();
Database &defaultBillDatabase();

// A fresh copy of the default fixture's file, the path with `suffix` added (an older copy and
// its journal files removed first), opened as the application opens it: for the benchmarks
// that write, so the fixture stays as it is for the others.
// With NELVOX_BENCH_WITHOUT_DAY_SUMS=1 in the environment, the copy's account day sums triggers
// are dropped after the opening (see dropDaySumTriggersWhenAsked).
std::unique_ptr<Database> openDefaultBillFixtureCopy(const QString &suffix);

// With NELVOX_BENCH_WITHOUT_DAY_SUMS=1 in the environment, drops the account day sums' triggers
// of an opened database and marks the sums out of date (until its next opening, which builds
// them again), so that a benchmark of writes can be run once with them and once without any of
// their work (the writes of many bills keep only current sums) on the same code.
void dropDaySumTriggersWhenAsked(Database &db);
// Drops them whatever the environment says.
void dropDaySumTriggers(Database &db);

// The year and month of the default fixture's months in turn: each call moves `index` on, so
// each run of a benchmark reads another month.
std::pair<int, int> nextDefaultFixtureMonth(int &index);

// A month's bills of one book as the month list orders them: book, first and last second, and
// the status that marks deleted bills (0).
inline constexpr const char *kMonthOfBookSql
    = "SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=?"
      " ORDER BY time DESC, packid DESC, id DESC";
// The floor of a month list: `kMonthOfBookSql` for `book` from `start` to `end` (seconds)
// stepped through with every column read; the number of rows.
qint64 readMonthOfBookBare(Database &db, qint64 book, qint64 start, qint64 end);

class Statement;

// Steps a statement to its end reading every column, as a bare query of the benchmarks; gives
// the number of rows.
qint64 readAllColumns(Statement &st);

// Bills of one account added to a database (inside the caller's transaction): `count` bills with
// ids from `firstId`, evenly from `start` every `step` seconds; of every ten, one a transfer in
// from `other(i)`, one a transfer out to it, one an income on the account, seven expenses from
// it. `money(i)` and `extra(i)` (the bill's extra JSON) give the rest.
struct AccountBillsSpec
{
    qint64 account = 0;
    int count = 0;
    qint64 firstId = 0;
    qint64 start = 0;
    qint64 step = 0;
    std::function<qint64(int)> other;
    std::function<double(int)> money;
    std::function<QString(int)> extra;
};
void insertAccountBills(Database &db, const AccountBillsSpec &spec);
