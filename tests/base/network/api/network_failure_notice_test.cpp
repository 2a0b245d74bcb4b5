#include "base/network/api/network_failure_notice.h"

#include <gtest/gtest.h>

// Offline, the network failure of a background refresh is told once until the service answers
// again; the failure of a user's action is always told (and counts as told).
TEST(NetworkFailureNotice, BackgroundFailuresAreToldOnceUntilTheServiceAnswers)
{
    NetworkFailureNotice::reset();
    EXPECT_TRUE(NetworkFailureNotice::shouldTell(true)) << "the first failure";
    EXPECT_FALSE(NetworkFailureNotice::shouldTell(true)) << "the next page's load";
    EXPECT_TRUE(NetworkFailureNotice::shouldTell(false)) << "a Save that failed";
    EXPECT_TRUE(NetworkFailureNotice::shouldTell(false)) << "and again";
    EXPECT_FALSE(NetworkFailureNotice::shouldTell(true));

    NetworkFailureNotice::onAnswer();
    EXPECT_TRUE(NetworkFailureNotice::shouldTell(true)) << "an answer re-arms it";
    EXPECT_FALSE(NetworkFailureNotice::shouldTell(true));

    // A user's failure told since the last answer: the background one says nothing new.
    NetworkFailureNotice::onAnswer();
    EXPECT_TRUE(NetworkFailureNotice::shouldTell(false));
    EXPECT_FALSE(NetworkFailureNotice::shouldTell(true));
    NetworkFailureNotice::reset();
}
