#include "base/intl/s.h"

#include <QLocale>

#include <benchmark/benchmark.h>

// Pages read their texts through the accessors on every refresh, so an accessor must cost no
// more than copying a shared text; the lookup by key serves data-driven callers.
static void BM_AccessorChinese(benchmark::State &state)
{
    const S &s = S::load(QLocale(QLocale::Chinese));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.common_confirm());
}
BENCHMARK(BM_AccessorChinese);

static void BM_TextByKey(benchmark::State &state)
{
    const S &s = S::load(QLocale(QLocale::English));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.text("repeattask_repeat_month_hint2"));
}
BENCHMARK(BM_TextByKey);

// Switching the language once the catalogues exist: no text is built again.
static void BM_SwitchLanguage(benchmark::State &state)
{
    const QLocale chinese(QLocale::Chinese);
    const QLocale english(QLocale::English);
    bool toChinese = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&S::load(toChinese ? chinese : english));
        toChinese = !toChinese;
    }
}
BENCHMARK(BM_SwitchLanguage);
