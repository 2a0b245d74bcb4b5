// The task that ends with a loader's load: at once when nothing runs, only when the newest load
// has ended (an answer to a superseded one does not end it), and when the loader is deleted under
// it; always in that same turn, so that whoever waits (a pull's indicator) is free again before
// anything else can ask for a new load.

#include "base/presenter/load_ended.h"

#include "base/presenter/page_loader.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace load_ended_test {

TEST(LoadEnded, EndsWithTheNewestLoadOrTheLoaderAndNeverBefore)
{
    struct Case
    {
        const char *name;
        int loads; // started in turn, each superseding the one before
        bool deleteLoader; // instead of answering the newest load
    };
    for (const Case &c : { Case { "nothing runs", 0, false }, Case { "a load answered", 1, false },
             Case { "a superseded load answered first", 2, false },
             Case { "the loader deleted", 1, true } }) {
        SCOPED_TRACE(c.name);
        auto loader = std::make_unique<PageLoader>(QStringLiteral("LoadEndedTest"));
        std::vector<std::function<void(int)>> answers;
        for (int i = 0; i < c.loads; ++i)
            answers.push_back(loader->loadAnswered<int>([](int) {}));
        QCoro::Task<> ended = loadEnded(*loader);
        if (answers.empty()) {
            EXPECT_TRUE(ended.isReady());
            continue;
        }
        for (std::size_t i = 0; i + 1 < answers.size(); ++i)
            answers[i](1);
        QTest::qWait(20);
        EXPECT_FALSE(ended.isReady()) << "the newest load still runs";
        if (c.deleteLoader)
            loader.reset();
        else
            answers.back()(1);
        EXPECT_TRUE(ended.isReady());
    }
}

} // namespace load_ended_test
