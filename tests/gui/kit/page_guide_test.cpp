/*
 * Exercises the page guide from its public side: that closing it lasts, when its tips show dots,
 * and where a dot is painted. The closed state lives in the per-user key-value store under the key
 * given to the guide, so the tests that build whole guides run on temporary settings. The
 * placement test builds a lone tip instead, renders it to an image and compares rows of pixels.
 */
#include "gui/kit/page_guide.h"

#include "base/kv/kv.h"
#include "gui/kit/icon_button.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QImage>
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
        // With the key removed, the guide counts as not yet closed and so starts shown.
        EXPECT_TRUE(guide.isShown());
        QTest::mouseClick(guide.closeButton(), Qt::LeftButton);
        EXPECT_FALSE(guide.isShown());
        EXPECT_EQ(guide.layout()->contentsMargins(), kMargin); // the same space stays
    }
    // The fallback passed here is true, so false can only come from a value that closing stored.
    EXPECT_FALSE(KV::getUserBool(kKey, true));
    // The first guide is already destroyed by its scope, so the stored value under the same key is
    // what keeps this one hidden, even with different tips.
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

// The dot of a tip sits at the middle of its first line of text, not at its foot.
TEST(NXPageGuideWidget, ATipsDotIsCentredOnItsFirstLineOfText)
{
    for (const QString &text : { QStringLiteral("设置月预算后，到下一月会自动复制，无需重新设置"),
             QStringLiteral("HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH") }) {
        SCOPED_TRACE(text.toStdString());
        GuideItemDotWidget item(text, true);
        item.resize(220, item.heightForWidth(220) > 0 ? item.heightForWidth(220) : 200);
        item.show();
        QCoreApplication::processEvents();
        const QImage image = item.grab().toImage();
        const double scale = image.devicePixelRatio();
        // The bottom right corner pixel stands for the background, so nothing may be painted
        // there.
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        // Lists, from top to bottom, the image rows with ink in columns from up to but not
        // including to. Columns are device pixels, hence the scaling by callers: at a ratio of 2
        // the dot is sought in columns 0 to 7 and the text from 16 on.
        const auto inkedRows = [&](int from, int to) {
            QList<int> rows;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = from; x < to; ++x) {
                    if (image.pixel(x, y) != background) {
                        rows << y;
                        break;
                    }
                }
            }
            return rows;
        };
        const QList<int> dot = inkedRows(0, qRound(4 * scale));
        QList<int> ink = inkedRows(qRound(8 * scale), image.width());
        ASSERT_FALSE(dot.isEmpty());
        ASSERT_FALSE(ink.isEmpty());
        int firstLineEnd = 0;
        // The first line of text ends at the first blank row: inked rows 3, 4, 5, 9 stop at index
        // 2, giving a middle of 4.
        while (firstLineEnd + 1 < ink.size() && ink[firstLineEnd + 1] == ink[firstLineEnd] + 1)
            ++firstLineEnd;
        const double textMiddle = (ink.first() + ink[firstLineEnd]) / 2.0 / scale;
        const double dotMiddle = (dot.first() + dot.last()) / 2.0 / scale;
        EXPECT_NEAR(dotMiddle, textMiddle, 2.0);
    }
}
