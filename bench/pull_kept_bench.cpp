#include "beside_bare.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/utils/json.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Keeping the bills of one pulled page that this version cannot read: 8,000 of them, kept for
// the user one by one through PullKeptBillDao::keep and trimmed to the cap a user keeps, as the
// puller keeps a page's, in one transaction. Beside it, its floor: the same rows (content keys
// included) inserted by one prepared statement in one transaction. Each side has a database of
// its own, made anew before every iteration (untimed); both run in turn in every iteration.
//
// - `BM_KeepUnreadPageBesideBare/<kept_before>`: 0, an empty table; 8000, the user already keeps
//   8,000 other bills and another user 2,000 (the page then takes the user beyond the cap, and
//   his oldest are dropped). One bill in four of the page has no id (kept by its text).
//   Counters `keep_cpu_ms`, `bare_cpu_ms`, `ratio_cpu`, `ratio_wall`, `keep_us_per_bill`,
//   `kept_after` (the user's rows after the keeping side).

namespace {

constexpr int kPageBills = 8000;
const QString kUser = QStringLiteral("u1");
const QString kOther = QStringLiteral("u2");

struct Unread
{
    std::optional<qint64> id;
    QString body;
    QString key;
};

// A bill of a kind this version does not read ("type" a text), about a kilobyte, as the pull
// keeps it; ids from `firstId`, one in four without.
std::vector<Unread> unreadBills(qint64 firstId, int count)
{
    std::vector<Unread> bills;
    bills.reserve(size_t(count));
    const std::string remark(700, 'r');
    for (int i = 0; i < count; ++i) {
        Json bill = Json::object();
        const qint64 id = firstId + i;
        if (i % 4 != 3)
            bill["id"] = id;
        else
            bill["ref"] = id; // distinct texts without an id
        bill["userid"] = "u1";
        bill["bookid"] = 7;
        bill["type"] = "transfer";
        bill["money"] = 12.5;
        bill["time"] = 1700000000 + i;
        bill["remark"] = remark;
        Unread unread;
        if (i % 4 != 3)
            unread.id = id;
        unread.body = QString::fromStdString(bill.dump());
        unread.key = PullKeptBillDao::contentKey(unread.body);
        bills.push_back(std::move(unread));
    }
    return bills;
}

const QString kError = QStringLiteral("Bill: \"type\" must be an integer, got string");

struct Side
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// A database holding `before` of the user's kept bills and a quarter of that of another user's.
void makeAnew(Side &side, int before)
{
    side.db.reset();
    side.db = DBProvider::openDatabase(side.dir.filePath(QStringLiteral("kept.db")), kUser);
    side.db->exec("DELETE FROM pull_kept_bill");
    Transaction tx(*side.db);
    PullKeptBillDao kept(side.db.get());
    for (const Unread &u : unreadBills(1'000'000, before))
        kept.keep(kUser, u.id, u.body, kError, 1690000000);
    for (const Unread &u : unreadBills(2'000'000, before / 4))
        kept.keep(kOther, u.id, u.body, kError, 1690000000);
    tx.commit();
}

void BM_KeepUnreadPageBesideBare(benchmark::State &state)
{
    const int before = int(state.range(0));
    const std::vector<Unread> page = unreadBills(5'000'000, kPageBills);
    Side sides[2];
    BesideTimes times;
    qint64 keptAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeAnew(sides[0], before);
        makeAnew(sides[1], before);
        state.ResumeTiming();
        times.runBoth([&](int which) {
            Database &db = *sides[which].db;
            Transaction tx(db);
            if (which == 0) {
                Statement insert = db.prepare("INSERT INTO pull_kept_bill (userid, billid, body, "
                                              "error, keptat, bodykey) VALUES (?, ?, ?, ?, ?, ?)");
                for (const Unread &u : page) {
                    insert.bind(1, kUser);
                    insert.bind(2, u.id ? SqlValue(*u.id) : SqlValue());
                    insert.bind(3, u.body);
                    insert.bind(4, kError);
                    insert.bind(5, 1700000000);
                    insert.bind(6, u.key);
                    insert.execute();
                    insert.reset();
                }
            } else {
                PullKeptBillDao kept(&db);
                for (const Unread &u : page)
                    kept.keep(kUser, u.id, u.body, kError, 1700000000);
                kept.trim(kUser);
            }
            tx.commit();
        });
        state.PauseTiming();
        keptAfter
            = sides[1]
                  .db->queryValue("SELECT count(*) FROM pull_kept_bill WHERE userid=?", { kUser })
                  .get<qint64>();
        state.ResumeTiming();
    }
    times.setCounters(state, "keep");
    state.counters["keep_us_per_bill"] = times.cpu[1] * 1e6 / double(times.runs) / kPageBills;
    state.counters["kept_after"] = double(keptAfter);
}
BENCHMARK(BM_KeepUnreadPageBesideBare)
    ->ArgNames({ "kept_before" })
    ->Arg(0)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
