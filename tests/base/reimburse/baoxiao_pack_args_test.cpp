#include "base/links/page_targets.h"
#include "base/reimburse/baoxiao_pack_args.h"

#include "support/recording_handled_errors.h"

#include <gtest/gtest.h>

// The reimbursement pages: the pack page reads back the pack the bill list hands over and
// refuses a missing pack or one given by its id; the list reads its tab.
TEST(ReimbursePageArgsTest, ArgumentsRoundTripAndRefuseWhatThePageDoesNotUnderstand)
{
    Bill pack;
    pack.id = 21;
    pack.type = Bill::kTypeBaoxiaoPack;
    const std::optional<BaoxiaoPackArgs> back
        = BaoxiaoPackArgs::fromArgs(BaoxiaoPackArgs { pack }.toArgs());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pack.id, 21);
    EXPECT_EQ(BxManagePageArgs::fromArgs(BxManagePageArgs { 1 }.toArgs())->index, 1);

    RecordingHandledErrors errors;
    EXPECT_FALSE(BaoxiaoPackArgs::fromArgs({}));
    EXPECT_FALSE(BaoxiaoPackArgs::fromArgs({ { "pack", 21 } }));
    EXPECT_FALSE(
        BaoxiaoPackArgs::fromArgs({ { "pack", QVariant::fromValue(pack) }, { "index", 0 } }));
    EXPECT_FALSE(BxManagePageArgs::fromArgs({ { "index", "first" } }));
    ASSERT_EQ(errors.reports().size(), 4);
    EXPECT_TRUE(errors.reports().first().contains(QLatin1String("BaoxiaoPackDetailPage")));
}
