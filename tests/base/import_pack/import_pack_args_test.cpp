#include "base/import_pack/import_pack_args.h"

#include "support/recording_handled_errors.h"

#include <gtest/gtest.h>

// The bills of an import pack need the pack: without it (or with a word for it) the page is not
// opened on pack -1, and the refusal is reported.
TEST(ImportPackArgsTest, ArgumentsRoundTripAndRefuseWhatThePageDoesNotUnderstand)
{
    EXPECT_EQ(ImportPackArgs::fromArgs(ImportPackArgs { 33 }.toArgs())->packId, 33);
    EXPECT_EQ(ImportPackArgs::fromArgs({ { "packId", "33" } })->packId, 33) << "a link's text";

    RecordingHandledErrors errors;
    EXPECT_FALSE(ImportPackArgs::fromArgs({}));
    EXPECT_FALSE(ImportPackArgs::fromArgs({ { "packId", "latest" } }));
    EXPECT_FALSE(ImportPackArgs::fromArgs({ { "packId", 33 }, { "id", 33 } }));
    EXPECT_EQ(errors.reports().size(), 3);
}
