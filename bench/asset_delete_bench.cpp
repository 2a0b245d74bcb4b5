#include "bill_fixture.h"

#include "base/asset/asset_data_helper.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

// Deleting an account with its bills (AssetDataHelper::deleteAsset) in the 1,000,000-bill
// fixture, beside the bare SQL that does the same in one transaction (the floor). Before each
// run, untimed, an account with 10,000 bills of every kind that names it is added: expenses,
// incomes and refunds on it (unlinked), transfers and repayments from and to it (deleted), and
// debt and interest bills through it as money account (unlinked). The runs work on a copy of
// the fixture, which stays as it is for the other benchmarks.

namespace {

constexpr qint64 kAccount = 990001;
constexpr int kBillsOfAccount = 10000;

Database &assetDeleteDatabase()
{
    static std::unique_ptr<Database> db
        = openDefaultBillFixtureCopy(QStringLiteral(".asset_delete"));
    return *db;
}

// Adds the account and its bills, one transaction.
void addAccountWithBills()
{
    Database &db = assetDeleteDatabase();
    const BillFixture &f = defaultBillFixture();
    Transaction tx(db);
    db.execute("INSERT OR REPLACE INTO user_asset (id, userid, name, icon, money, type, stype,"
               " sort) VALUES (?, ?, 'Deleted', 'cash', 0, 1, 12, 99)",
        { kAccount, f.userId });
    Statement insert = db.prepare(
        "INSERT OR REPLACE INTO user_bill (id, userid, type, remark, money, status, cateid, time,"
        " createtime, updatetime, assetid, fromid, targetid, descinfo, extra, packid, bookid,"
        " images, platform) VALUES (?, ?, ?, '', 12.5, 1, 0, ?, ?, ?, ?, ?, ?, 'Deleted',"
        " '{\"transfee\":0}', -1, -1, '[]', 0)");
    const qint64 start = BillFixture::monthRange(f.firstYear, 1).first;
    const qint64 step = qint64(f.years) * 365 * 86400 / kBillsOfAccount;
    for (int i = 0; i < kBillsOfAccount; ++i) {
        const qint64 other = f.assetIds[size_t(i) % f.assetIds.size()];
        int type = 0;
        qint64 assetid = kAccount;
        qint64 fromid = -1;
        qint64 targetid = -1;
        switch (i % 10) {
        case 0:
            type = 2, assetid = -1, fromid = kAccount, targetid = other;
            break;
        case 1:
            type = 2, assetid = -1, fromid = other, targetid = kAccount;
            break;
        case 2:
            type = 3, assetid = -1, fromid = kAccount, targetid = other;
            break;
        case 3:
            type = 6, assetid = other, targetid = kAccount;
            break;
        case 4:
            type = 10, fromid = other;
            break;
        case 5:
            type = 1;
            break;
        case 6:
            type = 20;
            break;
        default:
            break;
        }
        const qint64 time = start + qint64(i) * step;
        insert.reset();
        insert.bindAll({ qint64(8'000'000'000'000'000'000) + i, f.userId, type, time, time, time,
            assetid, fromid, targetid });
        insert.execute();
    }
    tx.commit();
}

// What deleteAsset does, written out as the bare statements.
void deleteBare(Database &db, const QString &userId, qint64 id)
{
    Transaction tx(db);
    db.execute("DELETE FROM user_asset WHERE id=?", { id });
    db.execute("DELETE FROM user_bill WHERE +userid=? AND status!=0 AND ((assetid=? AND type IN"
               " (4, 6, 7, 9)) OR (fromid=? AND type IN (2, 3, 10, 11)) OR (targetid=? AND type"
               " IN (2, 3)))",
        { userId, id, id, id });
    db.execute("UPDATE user_bill SET assetid=CASE WHEN assetid=?1 THEN -1 ELSE assetid END,"
               " fromid=CASE WHEN fromid=?1 THEN -1 ELSE fromid END,"
               " targetid=CASE WHEN targetid=?1 THEN -1 ELSE targetid END"
               " WHERE +userid=?2 AND status!=0 AND (assetid=?1 OR fromid=?1 OR targetid=?1)",
        { id, userId });
    tx.commit();
}

// Stops the run when a statement of the deletion would read more than the account's bills: a
// table scan, or the user's index (which holds every bill of this one-user file).
bool plansUseIndexes(benchmark::State &state)
{
    Database &db = assetDeleteDatabase();
    const std::string where = " WHERE +userid=? AND status!=0 AND ((assetid=? AND type IN (4, 6,"
                              " 7, 9)) OR (fromid=? AND type IN (2, 3, 10, 11)) OR (targetid=? AND"
                              " type IN (2, 3)))";
    const QString &user = defaultBillFixture().userId;
    const std::pair<std::string, SqlArgs> statements[] = {
        { "DELETE FROM user_bill" + where, { user, kAccount, kAccount, kAccount } },
        { "UPDATE user_bill SET assetid=-1 WHERE assetid=? AND +userid=? AND status!=?",
            { kAccount, user, 0 } },
    };
    for (const auto &[sql, args] : statements) {
        for (const Json &row : db.query("EXPLAIN QUERY PLAN " + sql, args)) {
            const std::string detail = row["detail"].get<std::string>();
            if (detail.find("SCAN user_bill") != std::string::npos
                || detail.find("(userid=?)") != std::string::npos) {
                state.SkipWithError(("not the account's index: " + sql + " -> " + detail).c_str());
                return false;
            }
        }
    }
    return true;
}

void BM_DeleteAsset10000Bills_Bare(benchmark::State &state)
{
    if (!plansUseIndexes(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        addAccountWithBills();
        state.ResumeTiming();
        deleteBare(assetDeleteDatabase(), defaultBillFixture().userId, kAccount);
    }
}
BENCHMARK(BM_DeleteAsset10000Bills_Bare)->Unit(benchmark::kMillisecond);

void BM_DeleteAsset10000Bills_Dao(benchmark::State &state)
{
    if (!plansUseIndexes(state))
        return;
    AssetDataHelper helper(&assetDeleteDatabase());
    qint64 deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addAccountWithBills();
        state.ResumeTiming();
        deleted = helper.deleteAsset(defaultBillFixture().userId, kAccount).deleted;
    }
    state.counters["deleted"] = static_cast<double>(deleted);
}
BENCHMARK(BM_DeleteAsset10000Bills_Dao)->Unit(benchmark::kMillisecond);

} // namespace
