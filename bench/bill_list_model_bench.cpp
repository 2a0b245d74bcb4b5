#include "base/book/user_session.h"
#include "base/kv/kv.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "gui/bill/list/bill_list_model.h"

#include "beside_bare.h"
#include "bill_generator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

// One bill added to a list of a year of bills grouped by day (about ten a day, 3,650 bills:
// NELVOX_BENCH_BILLS overrides), as the phone home's list takes a bill event: the model's row
// update (`BillListModel::patchList`) beside the full rebuild of its rows (`setList`), both in
// turn in every iteration over the same list. The list's own regrouping, which both share, is
// timed apart (counter `regroup_cpu_ms`).

namespace {

constexpr qint64 kYearBills = 3650;

QList<Bill> yearBills()
{
    BillGeneratorOptions options;
    options.count = qEnvironmentVariableIsSet("NELVOX_BENCH_BILLS") ? benchBillCount() : kYearBills;
    return generateBills(options);
}

} // namespace

// Side 0 the row update, side 1 the rebuild; every iteration adds a new expense on a day of the
// year (an existing day), then takes it away again outside the timing.
static void BM_AddOneBillRowsBesideRebuild(benchmark::State &state)
{
    // The rows read the user's settings (icon style, money switches): a store of their own.
    QTemporaryDir settings;
    KV::openAt(settings.path());
    const QList<Bill> bills = yearBills();
    RangeBillListDay list(false);
    list.refresh(bills);
    BillListModel patched(UserSession::app());
    BillListModel rebuilt(UserSession::app());
    patched.setList(list);
    rebuilt.setList(list);

    BillGeneratorOptions range;
    std::mt19937_64 random(7);
    std::uniform_int_distribution<qint64> when(range.startTime, range.endTime);
    Bill added = bills.front();
    added.id = 1LL << 40;
    BesideTimes times;
    double regroup = 0;
    for (auto _ : state) {
        added.time = when(random);
        added.money = double(random() % 10000) / 100;
        const double start = processCpuSeconds();
        list.append({ added });
        regroup += processCpuSeconds() - start;
        times.runBoth([&](int side) {
            if (side == 0)
                patched.patchList(list, { added.id });
            else
                rebuilt.setList(list);
        });
        list.remove(added);
        patched.patchList(list, { added.id });
        rebuilt.setList(list);
        ++added.id;
    }
    if (patched.rowCount() != rebuilt.rowCount())
        state.SkipWithError("the patched rows differ from the rebuilt ones");
    times.setCounters(state, "rebuild", "row_update");
    state.counters["regroup_cpu_ms"] = regroup * 1000 / double(times.runs);
    state.counters["bills"] = double(bills.size());
    KV::close();
}
BENCHMARK(BM_AddOneBillRowsBesideRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
