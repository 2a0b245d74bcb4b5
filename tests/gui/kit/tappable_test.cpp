#include "gui/kit/tappable.h"

#include "gui/kit/card_frame.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where a press and its release land on a 100 x 40 view, and with which button.
struct TapGesture
{
    const char *what;
    Qt::MouseButton button;
    QPoint release;
    int taps;
};

} // namespace

TEST(LeftClickTappable, OnlyALeftReleaseOverTheViewTaps)
{
    const TapGesture gestures[] = {
        { "left click", Qt::LeftButton, QPoint(50, 20), 1 },
        { "right click", Qt::RightButton, QPoint(50, 20), 0 },
        { "middle click", Qt::MiddleButton, QPoint(50, 20), 0 },
        { "left press dragged off", Qt::LeftButton, QPoint(150, 20), 0 },
    };
    for (const TapGesture &gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        int taps = 0;
        LeftClickTappable<QWidget> view([&taps] { ++taps; });
        view.resize(100, 40);
        view.show();
        QTest::mousePress(&view, gesture.button, {}, QPoint(50, 20));
        QTest::mouseRelease(&view, gesture.button, {}, gesture.release);
        EXPECT_EQ(taps, gesture.taps);
    }
}

TEST(LeftClickTappable, PointsOnlyWithATapAndBuildsItsBaseFromTheRest)
{
    int taps = 0;
    LeftClickTappable<QLabel> link([&taps] { ++taps; }, QStringLiteral("Installments"));
    EXPECT_EQ(link.text(), QStringLiteral("Installments"));
    EXPECT_TRUE(link.hasTap());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    LeftClickTappable<CardFrame> inert({}, buildCardBg({ .cornerSize = 0 }));
    EXPECT_FALSE(inert.hasTap());
    EXPECT_EQ(inert.cursor().shape(), Qt::ArrowCursor);
    inert.resize(100, 40);
    inert.show();
    QTest::mouseClick(&inert, Qt::LeftButton, {}, QPoint(50, 20)); // nothing to run
    EXPECT_EQ(taps, 0);
}
