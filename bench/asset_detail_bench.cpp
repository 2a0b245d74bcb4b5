#include "beside_bare.h"
#include "bill_fixture.h"

#include "base/asset/asset_detail_presenter.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

// Opening the detail page of an account with 20,000 bills in the 1,000,000-bill fixture: the
// statement cycles with their totals read from a few columns of each bill, and the bills of the
// open (newest) cycle (AssetDetailPresenter::doRefresh, on its reader's thread, waited for),
// beside the bare indexed query that reads the same rows with
// every column (the floor). Before the runs, untimed, a credit card with its bills is added
// (spends and incomes on it, transfers from and to it) to a copy of the fixture.

namespace {

constexpr qint64 kDetailAccount = 990002;
constexpr int kDetailBills = 20000;

Database &assetDetailDatabase()
{
    static std::unique_ptr<Database> db = [] {
        std::unique_ptr<Database> opened
            = openDefaultBillFixtureCopy(QStringLiteral(".asset_detail"));
        const BillFixture &f = defaultBillFixture();
        Transaction tx(*opened);
        insertAccountBills(*opened,
            { .account = kDetailAccount,
                .count = kDetailBills,
                .firstId = qint64(8'100'000'000'000'000'000),
                .start = BillFixture::monthRange(f.firstYear, 1).first,
                .step = qint64(f.years) * 365 * 86400 / kDetailBills,
                .other = [&f](int i) { return f.assetIds[size_t(i) % f.assetIds.size()]; },
                .money = [](int) { return 12.5; },
                .extra = [](int) { return QStringLiteral(R"({"transfee":0})"); } });
        tx.commit();
        return opened;
    }();
    return *db;
}

Asset detailCard()
{
    Asset card(defaultBillFixture().userId);
    card.assetId = kDetailAccount;
    card.type = Asset::kTypeCredit;
    card.stype = 22;
    CreditInfo credit;
    credit.statedate = 5;
    credit.paydate2 = QStringLiteral("20");
    card.creditInfo = credit;
    return card;
}

constexpr const char *kDetailSql
    = "SELECT * FROM user_bill WHERE +userid=? AND (assetid=? OR fromid=? OR targetid=?) AND"
      " status!=? ORDER BY time DESC, packid DESC, id DESC";

// The floor: the account's rows in the bill order, every column read; the number of rows.
qint64 readDetailBare(Database &db)
{
    Statement st = db.prepare(kDetailSql);
    st.bindAll({ defaultBillFixture().userId, kDetailAccount, kDetailAccount, kDetailAccount, 0 });
    return readAllColumns(st);
}

// The page's load, started and waited for.
void refreshed(AssetDetailPresenter &presenter)
{
    presenter.doRefresh();
    while (presenter.loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Whether the groups hold every bill of the account.
bool everyBillGrouped(const AssetDetailPresenter &presenter)
{
    qint64 count = 0;
    for (const AssetDetailList::Part &part : presenter.billList().parts())
        count += part.run.count;
    return count == kDetailBills;
}

// The same rows stepped through with only each column's kind asked (no value read): below
// the floor, which reads every value.
void BM_AssetDetail20000Bills_Bare(benchmark::State &state)
{
    Database &db = assetDetailDatabase();
    for (auto _ : state) {
        Statement st = db.prepare(kDetailSql);
        st.bindAll(
            { defaultBillFixture().userId, kDetailAccount, kDetailAccount, kDetailAccount, 0 });
        qint64 rows = 0;
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c)
                benchmark::DoNotOptimize(st.columnType(c));
            ++rows;
        }
        if (rows != kDetailBills)
            state.SkipWithError("wrong number of bills");
    }
}
BENCHMARK(BM_AssetDetail20000Bills_Bare)->Unit(benchmark::kMillisecond);

void BM_AssetDetail20000Bills_Presenter(benchmark::State &state)
{
    Database &db = assetDetailDatabase();
    AssetDetailPresenter presenter(&db, defaultBillFixture().userId, detailCard());
    for (auto _ : state) {
        refreshed(presenter);
        benchmark::DoNotOptimize(presenter.billList().rowCount());
    }
    if (!everyBillGrouped(presenter))
        state.SkipWithError("wrong number of bills");
}
BENCHMARK(BM_AssetDetail20000Bills_Presenter)->Unit(benchmark::kMillisecond);

// The page's refresh (side 1) and the floor (side 0) in turn in every iteration, so their ratio
// holds on a shared machine. Goal: within 2x.
void BM_AssetDetail20000Bills_PresenterBesideBare(benchmark::State &state)
{
    Database &db = assetDetailDatabase();
    AssetDetailPresenter presenter(&db, defaultBillFixture().userId, detailCard());
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                if (readDetailBare(db) != kDetailBills)
                    state.SkipWithError("wrong number of bills");
                return;
            }
            refreshed(presenter);
            benchmark::DoNotOptimize(presenter.billList().rowCount());
        });
    }
    times.setCounters(state, "page");
}
BENCHMARK(BM_AssetDetail20000Bills_PresenterBesideBare)->Unit(benchmark::kMillisecond);

// The read alone (BillDao::listByAsset) beside the floor: the page's refresh less its grouping.
void BM_AssetDetail20000Bills_DaoBesideBare(benchmark::State &state)
{
    Database &db = assetDetailDatabase();
    BillDao dao(&db);
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0)
                benchmark::DoNotOptimize(readDetailBare(db));
            else
                benchmark::DoNotOptimize(
                    dao.listByAsset(defaultBillFixture().userId, kDetailAccount).size());
        });
    }
    times.setCounters(state, "dao");
}
BENCHMARK(BM_AssetDetail20000Bills_DaoBesideBare)->Unit(benchmark::kMillisecond);

} // namespace
