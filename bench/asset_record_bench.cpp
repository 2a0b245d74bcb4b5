#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/asset_record/asset_line_calculator.h"
#include "base/asset_record/asset_trend_data_loader.h"
#include "base/database/account_day_sums.h"
#include "base/database/account_runs_dao.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/kv/kv.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/filter/date_filter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The asset records at 1,000,000 bills, each beside a bare SQL query that sums the same bills by
// month (the floor; its sign rule leaves fees out, the derived line counts them):
// - the derived line of one account with 200,000 bills over ten years
//   (`AssetLineCalculator::getSnapListOfAsset`, every month of its line);
// - the trend loader for one year (`AssetTrendDataLoader::load`) with 20 counted accounts,
//   beside the bare query of each of them;
// - the groups and figures of the 200,000-bill account (`AccountRunsDao::runs`, what the
//   account's detail page and its line read) from the account day sums, beside the walk over
//   the account's bills that gave them before (the floor the sums replace).
// Before the runs, untimed, a copy of the fixture gets an account with 200,000 bills (expenses
// and incomes on it, transfers from and to it), and the fixture's bills are spread over 19
// accounts, which with it make the 20 counted accounts.

namespace {

constexpr qint64 kLineAccount = 990049;
constexpr int kLineBills = 200000;
constexpr qint64 kFirstAccount = 5000;
constexpr int kSpreadAccounts = 19;

Database &assetRecordDatabase()
{
    static std::unique_ptr<Database> db = [] {
        std::unique_ptr<Database> opened
            = openDefaultBillFixtureCopy(QStringLiteral(".asset_record"));
        const BillFixture &f = defaultBillFixture();
        Transaction tx(*opened);
        // Every bill is rewritten: the account day sums are marked out of date for the writes
        // (their triggers then only note that) and built once at the end, as an upgrade does.
        opened->exec("UPDATE account_day_meta SET zone=NULL");
        // The fixture's accounts (5000 to 5007) spread over 5000 to 5018.
        opened->execute("UPDATE user_bill SET assetid=? + abs(id) % ? WHERE assetid>=?",
            { kFirstAccount, qint64(kSpreadAccounts), kFirstAccount });
        opened->execute("UPDATE user_bill SET fromid=? + abs(id / 7) % ? WHERE fromid>=?",
            { kFirstAccount, qint64(kSpreadAccounts), kFirstAccount });
        opened->execute("UPDATE user_bill SET targetid=? + abs(id / 11) % ? WHERE targetid>=?",
            { kFirstAccount, qint64(kSpreadAccounts), kFirstAccount });
        opened->execute("DELETE FROM user_asset");
        const qint64 created = BillFixture::monthRange(f.firstYear, 1).first;
        for (qint64 a = 0; a <= kSpreadAccounts; ++a) {
            const qint64 id = a == kSpreadAccounts ? kLineAccount : kFirstAccount + a;
            opened->execute(
                "INSERT INTO user_asset (id, userid, name, icon, money, type, stype, sort,"
                " incount, status, createtime, extra) VALUES (?, ?, ?, 'cash', 0, ?, 11, ?, 1,"
                " 0, ?, '{\"initmoney\":1000}')",
                { id, f.userId, QStringLiteral("Account %1").arg(a), a < 2 ? 2 : 1, a, created });
        }
        insertAccountBills(*opened,
            { .account = kLineAccount,
                .count = kLineBills,
                .firstId = qint64(8'200'000'000'000'000'000),
                .start = created,
                .step = qint64(f.years) * 365 * 86400 / kLineBills,
                .other = [](int i) { return kFirstAccount + i % kSpreadAccounts; },
                .money = [](int i) { return double(100 + i % 5000) / 100; },
                .extra =
                    [](int i) {
                        return i % 30 == 1 ? QStringLiteral(R"({"transfee":2.5})")
                                           : QStringLiteral(R"({"transfee":0})");
                    } });
        AccountDaySums::rebuild(*opened);
        // The build makes missing triggers again: without the sums, dropped once more.
        dropDaySumTriggersWhenAsked(*opened);
        tx.commit();
        return opened;
    }();
    return *db;
}

// The floor of one account's line: its bills' signed amounts summed by local month.
constexpr const char *kMonthSumsSql
    = "SELECT strftime('%Y-%m', time, 'unixepoch', 'localtime') AS month,"
      " SUM(CASE WHEN type IN (2, 3) THEN (CASE WHEN targetid=?1 THEN money ELSE -money END)"
      " WHEN type IN (1, 4, 6, 11, 20, 21) THEN money ELSE -money END)"
      " FROM user_bill WHERE +userid=?2 AND (assetid=?1 OR fromid=?1 OR targetid=?1)"
      " AND status!=0 GROUP BY month";

// The months summed.
qint64 monthSumsBare(Database &db, qint64 account)
{
    Statement st = db.prepare(kMonthSumsSql);
    st.bindAll({ account, defaultBillFixture().userId });
    qint64 months = 0;
    while (st.step()) {
        benchmark::DoNotOptimize(st.columnDouble(1));
        ++months;
    }
    return months;
}

Asset lineAccount(Database &db)
{
    return *AssetDao(&db).findById(kLineAccount);
}

// Goal: within 3x.
void BM_AssetLine200000Bills_BesideBare(benchmark::State &state)
{
    // Base currency and account texts read the user's settings: a store of their own.
    QTemporaryDir settings;
    KV::openAt(settings.path());
    Database &db = assetRecordDatabase();
    const Asset account = lineAccount(db);
    const BillFixture &f = defaultBillFixture();
    const DateFilter start = DateFilter::create(f.firstYear, 1);
    const DateFilter end = DateFilter::create(f.firstYear + f.years - 1, 12);
    const AssetLineCalculator line(&db);
    BesideTimes times;
    qsizetype months = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                benchmark::DoNotOptimize(monthSumsBare(db, kLineAccount));
                return;
            }
            months
                = line.getSnapListOfAsset(f.userId, QStringLiteral("CNY"), {}, account, start, end)
                      .size();
        });
    }
    if (months != f.years * 12)
        state.SkipWithError("wrong number of months");
    times.setCounters(state, "line");
    KV::close();
}
BENCHMARK(BM_AssetLine200000Bills_BesideBare)->Unit(benchmark::kMillisecond);

// One year of the trend over the 20 counted accounts beside the bare month sums of each. Goal:
// within 3x.
void BM_AssetTrendYear20Accounts_BesideBare(benchmark::State &state)
{
    // Base currency and account texts read the user's settings: a store of their own.
    QTemporaryDir settings;
    KV::openAt(settings.path());
    Database &db = assetRecordDatabase();
    const BillFixture &f = defaultBillFixture();
    const int year = f.firstYear + f.years - 1;
    const AssetTrendDataLoader loader(&db);
    BesideTimes times;
    qsizetype sheets = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                for (qint64 a = 0; a <= kSpreadAccounts; ++a) {
                    benchmark::DoNotOptimize(
                        monthSumsBare(db, a == kSpreadAccounts ? kLineAccount : kFirstAccount + a));
                }
                return;
            }
            sheets = loader
                         .load(f.userId, QStringLiteral("CNY"), DateFilter::create(year, 1),
                             DateFilter::create(year, 12))
                         .size();
        });
    }
    if (sheets != 12)
        state.SkipWithError("wrong number of sheets");
    times.setCounters(state, "trend");
    KV::close();
}
BENCHMARK(BM_AssetTrendYear20Accounts_BesideBare)->Unit(benchmark::kMillisecond);

// Every figure of a list of runs as one text.
QString runsText(const QList<AccountBillRun> &runs)
{
    QString text;
    for (const AccountBillRun &run : runs) {
        text += QString::number(run.newest) + u' ' + QString::number(run.oldest) + u' '
            + QString::number(run.count);
        for (double StatSet::*field : StatSet::amountFields())
            text += u' ' + QString::number(run.figures.*field, 'f', 6);
        for (qint64 StatSet::*field : StatSet::countFields())
            text += u' ' + QString::number(run.figures.*field);
        text += u'\n';
    }
    return text;
}

// The account's runs by month (case 0) or by statement cycle (case 1, a card with its statement
// on the 5th), and by month those of the first spread account (case 2: 53,993 bills in all three
// books, its days' rows of sums kept per book): side 0 the walk over its bills (the
// sums marked out of date in a transaction rolled back after the read), side 1 the sums, in turn in
// every iteration. Counters `walk_cpu_ms`, `sums_cpu_ms`, `ratio_cpu` (sums over walk), `runs`; an
// error when the two differ.
void BM_AccountRuns200000Bills_SumsBesideWalk(benchmark::State &state)
{
    QTemporaryDir settings;
    KV::openAt(settings.path());
    Database &db = assetRecordDatabase();
    Asset account = state.range(0) == 2 ? *AssetDao(&db).findById(kFirstAccount) : lineAccount(db);
    const bool card = state.range(0) == 1;
    if (card) {
        account.type = Asset::kTypeCredit;
        account.creditInfo = CreditInfo();
        account.creditInfo->statedate = 5;
    }
    const auto rule = [&]() -> std::unique_ptr<AbsRangeBillList> {
        if (card)
            return std::make_unique<RangeBillListCredit>(account);
        return std::make_unique<RangeBillListMonth>(account);
    };
    const QString &user = defaultBillFixture().userId;
    BesideTimes times;
    QString texts[2];
    qsizetype runs = 0;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            std::unique_ptr<AbsRangeBillList> grouping = rule();
            if (side == 0) {
                Transaction tx(db);
                db.exec("UPDATE account_day_meta SET zone=NULL");
                texts[0]
                    = runsText(AccountRunsDao(db).runs(user, *grouping, QStringLiteral("CNY")));
                tx.rollback();
                return;
            }
            const QList<AccountBillRun> read
                = AccountRunsDao(db).runs(user, *grouping, QStringLiteral("CNY"));
            runs = read.size();
            texts[1] = runsText(read);
        });
    }
    if (texts[0] != texts[1])
        state.SkipWithError("the sums' runs differ from the walk's");
    state.counters["runs"] = double(runs);
    times.setCounters(state, "sums", "walk");
    KV::close();
}
BENCHMARK(BM_AccountRuns200000Bills_SumsBesideWalk)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

} // namespace
