#include "beside_bare.h"

#include "base/records/time_range_statistics.h"
#include "base/yearcard/year_card_config.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <random>

// The year card's figures (`YearCardConfig::fromTimeRangeStat`) over 100,000 bills of one year,
// newest first as the statistics hold them, beside the bare floor: one pass summing the amounts.
// Goal: under 100 ns per bill. Counters: "ns_per_bill" of the figures, the ratio over the floor.

namespace {

constexpr int kBills = 100'000;

const TimeRangeStatistics &yearStatistics()
{
    static const TimeRangeStatistics stats = [] {
        std::mt19937 random(7);
        const qint64 start = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        const qint64 span = 365LL * 24 * 3600;
        std::uniform_int_distribution<qint64> at(0, span - 1);
        std::uniform_int_distribution<int> cents(1, 500000);
        std::uniform_int_distribution<int> kind(0, 9);
        QList<StatBill> bills;
        bills.reserve(kBills);
        for (int i = 0; i < kBills; ++i) {
            StatBill bill;
            bill.id = i + 1;
            bill.time = start + at(random);
            const int k = kind(random);
            bill.type = k < 7 ? 0 : (k < 9 ? 1 : 2);
            bill.money = cents(random) / 100.0;
            bills.append(bill);
        }
        StatBill::sortByTime(bills);
        TimeRangeStatistics s;
        s.bills = std::move(bills);
        return s;
    }();
    return stats;
}

void BM_YearCardBesideSum(benchmark::State &state)
{
    const TimeRangeStatistics &stats = yearStatistics();
    const QString currency = QStringLiteral("CNY");
    BesideTimes times;
    for (auto _ : state) {
        times.runBoth([&](int side) {
            if (side == 0) {
                double sum = 0;
                for (const StatBill &bill : *stats.bills)
                    sum += bill.money;
                benchmark::DoNotOptimize(sum);
            } else {
                YearCardConfig config
                    = YearCardConfig::fromTimeRangeStat(2023, stats, std::nullopt, currency);
                benchmark::DoNotOptimize(config);
            }
        });
    }
    times.setCounters(state, "figures");
    state.counters["ns_per_bill"]
        = times.runs > 0 ? times.cpu[1] / double(times.runs) / kBills * 1e9 : 0;
}

} // namespace

BENCHMARK(BM_YearCardBesideSum)->Unit(benchmark::kMillisecond);
