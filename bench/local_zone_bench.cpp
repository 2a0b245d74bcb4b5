#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"

#include "beside_bare.h"

#include <QDateTime>

#include <algorithm>
#include <random>
#include <vector>

// Local-time conversions of 1,000,000 epoch-seconds stamps (ten years, 2015 to 2024, as a large
// book's bills) through the zone LocalZone keeps, beside Qt's local time (QDateTime in
// Qt::LocalTime, what every conversion did before), both in turn in every iteration. Run it as
// the application runs, without `TZ` set: then the C library looks at /etc/localtime again on
// every one of Qt's conversions.
//
// `BM_LocalTimeBesideQt/<case>`: 0 the date of each stamp in time order (a list, the
// statistics), 1 the same in random order, 2 the row's date text (`time2Date`), 3 the start of
// the stamp's day (`getStartOfDay`). Counters `qt_cpu_ms`, `kept_cpu_ms`, `ratio_cpu` (kept over
// Qt), `ratio_wall`.

namespace {

constexpr int kStamps = 1'000'000;

const std::vector<qint64> &stamps(bool shuffled)
{
    static const std::vector<qint64> ordered = [] {
        std::mt19937_64 random(20240601);
        const qint64 start = 1420070400; // 2015-01-01 UTC
        const qint64 span = 10 * 365 * 86400;
        std::vector<qint64> v(kStamps);
        for (qint64 &t : v)
            t = start + static_cast<qint64>(random() % static_cast<quint64>(span));
        std::sort(v.begin(), v.end());
        return v;
    }();
    static const std::vector<qint64> mixed = [] {
        std::vector<qint64> v = ordered;
        std::shuffle(v.begin(), v.end(), std::mt19937_64(7));
        return v;
    }();
    return shuffled ? mixed : ordered;
}

QDateTime qtLocal(qint64 seconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}

qint64 qtSum(int which, const std::vector<qint64> &v)
{
    qint64 sum = 0;
    for (const qint64 t : v) {
        switch (which) {
        case 2:
            sum += format2Date(qtLocal(t)).size();
            break;
        case 3:
            sum += QDateTime(qtLocal(t).date(), QTime(0, 0, 0), Qt::LocalTime).toMSecsSinceEpoch()
                / 1000;
            break;
        default:
            sum += qtLocal(t).date().toJulianDay();
        }
    }
    return sum;
}

qint64 keptSum(int which, const std::vector<qint64> &v)
{
    qint64 sum = 0;
    for (const qint64 t : v) {
        switch (which) {
        case 2:
            sum += time2Date(t).size();
            break;
        case 3:
            sum += getStartOfDay(t);
            break;
        default:
            sum += LocalZone::dateOf(t).toJulianDay();
        }
    }
    return sum;
}

} // namespace

static void BM_LocalTimeBesideQt(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const std::vector<qint64> &v = stamps(which == 1);
    BesideTimes times;
    for (auto _ : state) {
        qint64 sums[2] = { 0, 0 };
        times.runBoth(
            [&](int side) { sums[side] = side == 0 ? qtSum(which, v) : keptSum(which, v); });
        if (sums[0] != sums[1]) {
            state.SkipWithError("the kept zone's conversions differ from Qt's");
            return;
        }
    }
    times.setCounters(state, "kept", "qt");
    state.counters["stamps"] = kStamps;
}
BENCHMARK(BM_LocalTimeBesideQt)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
