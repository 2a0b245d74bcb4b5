/*
 * Feeds download progress to an image load log under a fake clock and checks the recorded steps,
 * their text and the moment of completion.
 */
#include "base/image/image_load_log.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

TEST(ImageLoadLog, CompletesOnTheFullStepAndIgnoresLaterOnes)
{
    FakeClock clock;
    ImageLoadLog log(QStringLiteral("https://img.example/a.jpg"));
    EXPECT_EQ(log.startTimeMs(), clock.wallMs());

    log.addProgress(0, 100); // no usable total: fraction 0, never completes
    log.addProgress(std::nullopt, 200);
    EXPECT_FALSE(log.done());
    ASSERT_EQ(log.steps().size(), 2);
    EXPECT_DOUBLE_EQ(log.steps()[0].fraction, 0.0);

    log.addProgress(1024, 512);
    EXPECT_EQ(log.steps().last().toString(),
        QStringLiteral("percent=50.00%; download: 512; total: 1024"));
    // Time moves on before the full step, so an end time equal to now can come only from that step
    // and not from the start or the half-way one.
    clock.advance(250);
    log.addProgress(1000, 1000);
    EXPECT_TRUE(log.done());
    EXPECT_EQ(log.endTimeMs(), clock.wallMs());
    log.addProgress(1000, 1000);
    EXPECT_EQ(log.steps().size(), 4);
    EXPECT_EQ(log.steps()[1].toString(), QStringLiteral("percent=0.00%; download: 200; total: --"));
}
