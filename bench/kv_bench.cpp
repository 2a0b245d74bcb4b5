/*
 * Times reads and writes of a signed-in user's settings, and the sending of one event to twenty
 * listeners. The settings benchmarks each build a SignedInStore ahead of the timed loop, so
 * filling the store and signing in are not measured. Its destructor signs out and closes the store
 * again, which leaves the next benchmark free to open its own.
 */
#include "base/account/account_manager.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_bus.h"
#include "base/kv/kv.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Settings reads happen while views are built (a switch test per row), and events reach every
// open page: both must stay far below a frame.

namespace {

// A signed-in store of a realistic size: a few hundred keys of several users.
struct SignedInStore
{
    // Members are destroyed after the destructor's body has run, so the store is closed before its
    // folder is deleted.
    QTemporaryDir dir;
    SignedInStore()
    {
        KV::openAt(dir.path());
        {
            KV::Batch batch;
            // The remainder spreads the keys over u0 to u3, 100 each: i = 5 writes u1_setting_5
            // with the value 5.
            for (int i = 0; i < 400; ++i)
                KV::setInt(QStringLiteral("u%1_setting_%2").arg(i % 4).arg(i), i);
            KV::setInt(QStringLiteral("u1_confu_tagon"), 1);
        }
        User user;
        user.id = QStringLiteral("u1");
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token"));
    }
    ~SignedInStore()
    {
        AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
        KV::close();
    }
};

} // namespace

static void BM_KvUserBoolRead(benchmark::State &state)
{
    SignedInStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(KV::getUserBool(QStringLiteral("confu_tagon")));
}
BENCHMARK(BM_KvUserBoolRead);

static void BM_SwitchRead(benchmark::State &state)
{
    SignedInStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(UserApiConfigs::isTagEnabled());
}
BENCHMARK(BM_SwitchRead);

static void BM_CachedSwitchRead(benchmark::State &state)
{
    SignedInStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(UserApiConfigs::getMoneyColorFlag());
}
BENCHMARK(BM_CachedSwitchRead);

static void BM_KvWrite(benchmark::State &state)
{
    SignedInStore store;
    qint64 i = 0;
    // The counter grows before each write, so no write repeats the value of the one before.
    for (auto _ : state)
        KV::saveUserInt(QStringLiteral("book_list_cols"), ++i);
}
BENCHMARK(BM_KvWrite)->Unit(benchmark::kMicrosecond);

static void BM_EventToTwentyPages(benchmark::State &state)
{
    const QString name = QStringLiteral("bench.event");
    std::vector<EventBus::Listener> listeners;
    int calls = 0;
    for (int i = 0; i < 20; ++i) {
        listeners.push_back(EventBus::makeListener([&calls](const QVariant &) { ++calls; }));
        EventBus::eventBus().addListener(name, listeners.back());
    }
    for (auto _ : state)
        EventBus::eventBus().sendEvent(name, 1);
    // The listeners hold a reference to the local counter, so they leave the bus before it goes
    // out of scope.
    EventBus::eventBus().removeListener(name);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_EventToTwentyPages);
