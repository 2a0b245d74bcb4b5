#include "base/database/account_runs_dao.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/order_by_col.h"
#include "base/database/plain_figures.h"
#include "base/database/statement.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/record_time.h"

#include <functional>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// What figures of a plain bill look at besides its amount: type, flags and which of its three
// account ids are the account.
using SumKey = std::tuple<int, qint64, int>;

struct Sums
{
    qint64 count = 0;
    qint64 cents = 0;
};

// The bills of one local day (or one bill at time 0, which some lists never group).
struct Entry
{
    qint64 newest = std::numeric_limits<qint64>::min();
    qint64 oldest = std::numeric_limits<qint64>::max();
    qint64 count = 0;
    std::map<SumKey, Sums> sums;
    StatSet rest; // the figures of the bills read whole

    void add(qint64 time)
    {
        newest = std::max(newest, time);
        oldest = std::min(oldest, time);
        ++count;
    }
};

} // namespace

QList<AccountBillRun> AccountRunsDao::runs(const QString &userId, AbsRangeBillList &rule,
    const QString &baseCurrency, qint64 start, qint64 end)
{
    QList<AccountBillRun> out;
    if (!rule.asset)
        return out;
    const qint64 accountId = rule.asset->assetId;
    const QString listCurrency = rule.currency.isNull() ? baseCurrency : rule.currency;

    // The conditions of BillDao::listByAsset.
    std::string sql = std::string("SELECT time, type, extra, ") + plain_figures::kColumnsSql
        + ", assetid=?, fromid=?, targetid=?, CAST(round(money*100) AS INTEGER), id, packid"
          " FROM user_bill WHERE +userid=? AND (assetid=? OR fromid=? OR targetid=?)"
          " AND status!=?";
    SqlArgs args = { accountId, accountId, accountId, userId, accountId, accountId, accountId,
        Bill::kStatusDeleted };
    if (start >= 0) {
        sql += " AND time>=?";
        args.emplace_back(start);
    }
    if (end > 0) {
        sql += " AND time<=?";
        args.emplace_back(end);
    }
    Statement st = db_.prepare(sql);
    st.bindAll(args);

    std::map<int, Entry, std::greater<>> days; // newest day first
    std::map<std::pair<qint64, qint64>, Entry, std::greater<>> zeros; // by pack id and id
    std::unordered_map<std::string, std::optional<qint64>> flags;
    std::unordered_map<qint64, Entry *> restOf;
    LocalDayCache dayCache;
    while (st.step()) {
        const qint64 time = RecordTime::clamp(st.columnInt64(0));
        Entry &entry = time == 0 ? zeros[{ st.columnInt64(9), st.columnInt64(8) }]
                                 : days[dayCache.of(time).key()];
        entry.add(time);
        std::optional<qint64> flag;
        if (st.columnInt64(3) != 0) {
            std::string extra = st.isNull(2) ? std::string("null") : st.columnText(2);
            auto known = flags.find(extra);
            if (known == flags.end()) {
                std::optional<qint64> read = plain_figures::flagOf(extra);
                known = flags.emplace(std::move(extra), read).first;
            }
            flag = known->second;
        }
        if (!flag) {
            restOf.emplace(st.columnInt64(8), &entry);
            continue;
        }
        const int links = (st.columnInt64(4) != 0 ? 1 : 0) | (st.columnInt64(5) != 0 ? 2 : 0)
            | (st.columnInt64(6) != 0 ? 4 : 0);
        Sums &sums = entry.sums[{ int(st.columnInt64(1)), *flag, links }];
        ++sums.count;
        sums.cents += st.columnInt64(7);
    }

    // The bills whose figures need more than their columns, read whole.
    if (!restOf.empty()) {
        QList<qint64> ids;
        ids.reserve(qsizetype(restOf.size()));
        for (const auto &[id, entry] : restOf)
            ids.push_back(id);
        for (const Bill &bill : BillDao(&db_).loadByIds(ids, false)) {
            if (const auto at = restOf.find(bill.id); at != restOf.end()) {
                AbsRangeBillList::addBillFigures(
                    at->second->rest, bill, accountId, listCurrency, baseCurrency);
            }
        }
    }

    // The days (then the bills at time 0) joined into runs by the list's rule, which looks at
    // the newest bill of a day and the oldest of the day before it in the list.
    std::map<SumKey, StatSet> units;
    std::map<SumKey, Sums> runSums;
    const auto close = [&] {
        AccountBillRun &run = out.last();
        for (const auto &[key, sums] : runSums) {
            auto unit = units.find(key);
            if (unit == units.end()) {
                const auto [type, flag, links] = key;
                unit = units
                           .emplace(key,
                               plain_figures::unit(type, flag, (links & 1) != 0, (links & 2) != 0,
                                   (links & 4) != 0, accountId, listCurrency, baseCurrency))
                           .first;
            }
            run.figures.addScaled(unit->second, double(sums.cents) / 100.0, sums.count);
        }
        runSums.clear();
    };
    Bill newer;
    Bill older;
    bool first = true;
    const auto visit = [&](const Entry &entry) {
        older.time = entry.newest;
        if (first || !rule.isSameGroup(older, &newer)) {
            if (!first)
                close();
            out.append(AccountBillRun { entry.newest, entry.oldest, 0, StatSet() });
        }
        first = false;
        AccountBillRun &run = out.last();
        run.oldest = entry.oldest;
        run.count += entry.count;
        run.figures.merge(entry.rest);
        for (const auto &[key, sums] : entry.sums) {
            Sums &into = runSums[key];
            into.count += sums.count;
            into.cents += sums.cents;
        }
        newer.time = entry.oldest;
    };
    for (const auto &[day, entry] : days)
        visit(entry);
    for (const auto &[key, entry] : zeros)
        visit(entry);
    if (!first)
        close();
    return out;
}
