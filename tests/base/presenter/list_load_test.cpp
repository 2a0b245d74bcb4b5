#include "base/presenter/list_load.h"

#include "base/intl/s.h"

#include "support/recording_handled_errors.h"
#include "support/recording_toasts.h"
#include "support/spin_until.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QCoro::Task<int> answer(int value)
{
    co_return value;
}

QCoro::Task<int> answerAfter(QTimer &gate, int value)
{
    co_await gate;
    co_return value;
}

// What the stored list gives decides whether the server is asked; a read that fails ends the
// load there, and without a read the server is asked at once.
TEST(ListLoad, TheStoredListDecidesWhetherTheServerIsAsked)
{
    RecordingHandledErrors errors;
    RecordingToasts toasts;
    const struct
    {
        const char *name;
        bool withRead;
        bool readThrows;
        bool ask;
        QList<int> shown;
        bool failed;
    } cases[] = {
        { "stored list enough", true, false, false, { 1 }, false },
        { "stored list due", true, false, true, { 1, 2 }, false },
        { "read failed", true, true, true, {}, true },
        { "no read", false, false, false, { 2 }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageLoader loader(QStringLiteral("ListLoadTest"));
        QList<int> shown;
        int asked = 0;
        ListLoadSteps<int, int> steps {
            .show = [&](int local) { shown << local; },
            .askServer = [&](int local) { return local == 1 && c.ask; },
            .remote =
                [&] {
                    ++asked;
                    return answer(2);
                },
            .showRemote = [&](int remote) { shown << remote; },
        };
        if (c.withRead) {
            steps.read = [&] {
                if (c.readThrows)
                    throw std::runtime_error("no table");
                return 1;
            };
        }
        loadList(loader, std::move(steps));
        EXPECT_TRUE(spinUntil([&] { return !loader.isLoading(); }));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(asked, c.shown.contains(2) ? 1 : 0);
        EXPECT_EQ(loader.state.get().hasFailed(), c.failed);
    }
}

// A newer load drops the server's answer of an older one, even when that answer comes last.
TEST(ListLoad, ANewerLoadDropsTheOlderAnswer)
{
    PageLoader loader(QStringLiteral("ListLoadTest"));
    QTimer gate; // holds the older answer until it is started again with no wait
    gate.setSingleShot(true);
    gate.start(3'600'000);
    QList<int> shown;
    const auto load = [&](int stored, std::function<QCoro::Task<int>()> remote) {
        loadList<int, int>(loader,
            {
                .read = [stored] { return stored; },
                .show = [&](int local) { shown << local; },
                .askServer = [](int) { return true; },
                .remote = std::move(remote),
                .showRemote = [&](int remote) { shown << remote; },
            });
    };
    load(1, [&] { return answerAfter(gate, 10); });
    load(2, [] { return answer(20); });
    EXPECT_TRUE(spinUntil([&] { return shown.contains(20); }));
    gate.start(0);
    EXPECT_TRUE(spinUntil([&] { return !gate.isActive(); }));
    spinFor(20); // the older answer's turn
    EXPECT_EQ(shown, (QList<int> { 1, 2, 20 }));
    EXPECT_TRUE(loader.state.get().isLoaded());
}

} // namespace
