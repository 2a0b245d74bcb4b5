#include "gui/kit/page_guide.h"

#include "base/kv/kv.h"
#include "gui/kit/icon_button.h"
#include "support/temp_settings.h"

#include <QLayout>

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("show_budget_guide2");
const QMargins kMargin(0, 12, 0, 108);

} // namespace

TEST(NXPageGuideWidget, ClosingHidesItForGoodForTheUser)
{
    TempSettings settings;
    KV::removeUser(kKey);
    {
        NXPageGuideWidget guide(QStringLiteral("Budget Rules:"), kKey,
            { QStringLiteral("one"), QStringLiteral("two") }, kMargin, kMargin);
        EXPECT_TRUE(guide.isShown());
        QTest::mouseClick(guide.closeButton(), Qt::LeftButton);
        EXPECT_FALSE(guide.isShown());
        EXPECT_EQ(guide.layout()->contentsMargins(), kMargin); // the same space stays
    }
    EXPECT_FALSE(KV::getUserBool(kKey, true));
    NXPageGuideWidget again(
        QStringLiteral("Budget Rules:"), kKey, { QStringLiteral("one") }, kMargin, kMargin);
    EXPECT_FALSE(again.isShown());
    KV::removeUser(kKey);
}

TEST(NXPageGuideWidget, DotsOnlyWhenThereAreSeveralTips)
{
    TempSettings settings;
    const QString key = QStringLiteral("guide_dots_test");
    NXPageGuideWidget one(QStringLiteral("T"), key, { QStringLiteral("only") }, {}, {});
    ASSERT_EQ(one.itemCount(), 1);
    EXPECT_FALSE(one.findChild<GuideItemDotWidget *>()->showsDot());
    NXPageGuideWidget two(
        QStringLiteral("T"), key, { QStringLiteral("a"), QStringLiteral("b") }, {}, {});
    for (const GuideItemDotWidget *item : two.findChildren<GuideItemDotWidget *>())
        EXPECT_TRUE(item->showsDot());
    NXPageGuideWidget none(QStringLiteral("T"), key, {}, {}, {});
    EXPECT_EQ(none.itemCount(), 0);
    EXPECT_TRUE(none.isShown());
}
