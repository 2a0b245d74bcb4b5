#include "base/network/api/network_failure_notice.h"

#include <gtest/gtest.h>

namespace {

using Notice = NetworkFailureNotice::Notice;

Notice failed(bool background, bool signedIn, bool unreachable = true)
{
    return NetworkFailureNotice::noticeFor(
        { .backgroundRefresh = background, .signedIn = signedIn, .unreachable = unreachable });
}

} // namespace

// What a failed request tells, one case a row, each from a fresh run.
TEST(NetworkFailureNotice, WhatAFirstFailureTells)
{
    const struct
    {
        const char *what;
        bool background;
        bool signedIn;
        bool unreachable;
        Notice notice;
    } cases[] = {
        { "a Save while signed in", false, true, true, Notice::Failure },
        { "a sign-in while signed out", false, false, true, Notice::Failure },
        { "a Save answered with HTTP 500", false, true, false, Notice::Failure },
        { "a start-up fetch signed out, offline", true, false, true, Notice::None },
        { "a start-up fetch signed out, HTTP 502", true, false, false, Notice::None },
        { "a page's load signed in, offline", true, true, true, Notice::Offline },
        { "a page's load signed in, HTTP 502", true, true, false, Notice::None },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NetworkFailureNotice::reset();
        EXPECT_EQ(failed(c.background, c.signedIn, c.unreachable), c.notice);
    }
    NetworkFailureNotice::reset();
}

// Signed in and offline, the offline notice comes once until the service answers again; a
// user's failure is always told, and counts as told.
TEST(NetworkFailureNotice, TheOfflineNoticeComesOnceUntilTheServiceAnswers)
{
    NetworkFailureNotice::reset();
    EXPECT_EQ(failed(true, true), Notice::Offline) << "the first failure";
    EXPECT_EQ(failed(true, true), Notice::None) << "the next page's load";
    EXPECT_EQ(failed(false, true), Notice::Failure) << "a Save that failed";
    EXPECT_EQ(failed(false, true), Notice::Failure) << "and again";
    EXPECT_EQ(failed(true, true), Notice::None);

    NetworkFailureNotice::onAnswer();
    EXPECT_EQ(failed(true, false), Notice::None) << "signed out: nothing, and nothing spent";
    EXPECT_EQ(failed(true, true, false), Notice::None) << "a bad status is not offline";
    EXPECT_EQ(failed(true, true), Notice::Offline) << "an answer re-arms it";
    EXPECT_EQ(failed(true, true), Notice::None);

    // A user's failure told since the last answer: the background one says nothing new.
    NetworkFailureNotice::onAnswer();
    EXPECT_EQ(failed(false, false), Notice::Failure);
    EXPECT_EQ(failed(true, true), Notice::None);
    NetworkFailureNotice::reset();
}
