// The common rule of why a page is empty: content and unfinished loads say nothing; signed out
// comes before a failure (which it causes); then the failure with its text; else nothing yet.

#include "base/utils/empty_reason.h"

#include <gtest/gtest.h>

TEST(EmptyReason, FollowsTheLoadTheContentAndTheUser)
{
    using Kind = EmptyReason::Kind;
    const LoadState failed = LoadState::failed(QStringLiteral("Busy"));
    const struct
    {
        LoadState state;
        bool hasContent;
        bool signedOut;
        Kind kind;
    } cases[] = {
        { LoadState::idle(), false, false, Kind::None },
        { LoadState::loading(), false, true, Kind::None },
        { LoadState::loaded(), true, true, Kind::None },
        { failed, true, false, Kind::None },
        { LoadState::loaded(), false, false, Kind::NothingYet },
        { LoadState::loaded(), false, true, Kind::SignedOut },
        { failed, false, true, Kind::SignedOut },
        { failed, false, false, Kind::Failed },
    };
    for (const auto &c : cases) {
        const EmptyReason reason = EmptyReason::of(c.state, c.hasContent, c.signedOut);
        EXPECT_EQ(reason.kind, c.kind) << int(c.state.phase) << c.hasContent << c.signedOut;
        EXPECT_EQ(reason.message, c.kind == Kind::Failed ? QStringLiteral("Busy") : QString());
    }
}
