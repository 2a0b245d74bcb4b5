/*
 * Times turning amounts into text and back, and epoch seconds into a date text or the start of
 * their day. The money benchmarks share one fixed set of amounts and report their rate per amount,
 * not per pass over the set. The date benchmarks convert a single timestamp per iteration and move
 * it on each time.
 */
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"

#include <benchmark/benchmark.h>

#include <vector>

// Every row of a bill list writes its amount and its date: these run once per visible row and
// for every row of an export.
static std::vector<double> moneyAmounts()
{
    std::vector<double> values;
    values.reserve(1024);
    // The product peaks at 1023 * 7919 = 8101137, below the modulus, so the amounts climb from
    // -5000.00 in steps of 79.19 to 76011.37, and the first 64 are negative.
    for (int i = 0; i < 1024; ++i)
        values.push_back((i * 7919 % 10000003) / 100.0 - 5000.0);
    return values;
}

static void BM_FormatMoney(benchmark::State &state)
{
    const std::vector<double> values = moneyAmounts();
    for (auto _ : state) {
        for (const double v : values)
            benchmark::DoNotOptimize(formatMoney(v, 0, QStringLiteral("¥"), 2, false, true));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatMoney);

static void BM_ParseMoney(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const double v : moneyAmounts())
        texts.push_back(NXMoneyFormatter::format(v, false, true));
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(NXMoneyFormatter::string2Double(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseMoney);

static void BM_Time2DateTime(benchmark::State &state)
{
    qint64 t = 1700000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(time2DateTime(t));
        t += 3607;
    }
}
BENCHMARK(BM_Time2DateTime);

static void BM_StartOfDay(benchmark::State &state)
{
    qint64 t = 1700000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getStartOfDay(t));
        // A step of one hour and seven seconds varies the time of day and reaches a new day about
        // every 24 calls.
        t += 3607;
    }
}
BENCHMARK(BM_StartOfDay);
