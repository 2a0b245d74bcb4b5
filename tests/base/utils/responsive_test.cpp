/*
 * Pins the window sizes at which the layout changes, and the ratios, column counts, heights and
 * fractions that follow from them. The first test asks five predicates about sizes on both sides
 * of each limit. The second takes sizes from those ranges and checks the derived numbers,
 * including sizes that match more than one predicate, where the order of the checks decides the
 * result.
 */
#include "base/utils/responsive.h"

#include <gtest/gtest.h>

namespace {

// The flags do not exclude one another: 500 x 499 is expected to be mobile, tablet and small
// tablet at once.
struct BreakpointCase
{
    double w;
    double h;
    bool mobile;
    bool smallPhone;
    bool tablet;
    bool smallTablet;
    bool desktop;
};

} // namespace

TEST(Responsive, BreakpointTable)
{
    // Mobile depends on the shorter side: 500 x 500 is not mobile, but 500 x 499 and 1200 x 450
    // are. The tablet and desktop limits go by width, with desktop starting at 1100.
    const BreakpointCase cases[] = {
        { 375, 800, true, true, false, false, false },
        { 375.5, 800, true, false, false, false, false },
        { 499, 800, true, false, false, false, false },
        { 500, 500, false, false, true, true, false },
        { 500, 499, true, false, true, true, false },
        { 767, 900, false, false, true, true, false },
        { 768, 900, false, false, true, false, false },
        { 1099, 900, false, false, true, false, false },
        { 1100, 900, false, false, false, false, true },
        { 1200, 450, true, false, false, false, true },
    };
    for (const BreakpointCase &c : cases) {
        const QSizeF s(c.w, c.h);
        EXPECT_EQ(Responsive::isMobile(s), c.mobile) << c.w << "x" << c.h;
        EXPECT_EQ(Responsive::isSmallPhone(s), c.smallPhone) << c.w << "x" << c.h;
        EXPECT_EQ(Responsive::isTablet(s), c.tablet) << c.w << "x" << c.h;
        EXPECT_EQ(Responsive::isSmallTablet(s), c.smallTablet) << c.w << "x" << c.h;
        EXPECT_EQ(Responsive::isDesktop(s), c.desktop) << c.w << "x" << c.h;
    }
}

TEST(Responsive, DerivedValuesFollowTheFirstMatchingBreakpoint)
{
    // A 1200 x 450 window is a phone for slide ratios and a desktop for the grid.
    EXPECT_EQ(ResponsiveExt::getGridItemColumnAndRatio({ 1200, 450 }), (GridShape { 6, 2.4 }));
    EXPECT_DOUBLE_EQ(Responsive::getItemSlideRatio({ 1200, 450 }), 0.7);
    EXPECT_DOUBLE_EQ(Responsive::getItemSlideRatio({ 1200, 800 }), 0.5);
    // The flag matters on a phone, 0.85 against 0.7; at 900 x 800 the result is 0.5 even with the
    // flag set.
    EXPECT_DOUBLE_EQ(Responsive::getAssetItemSlideRatio({ 400, 800 }, true), 0.85);
    EXPECT_DOUBLE_EQ(Responsive::getAssetItemSlideRatio({ 400, 800 }, false), 0.7);
    EXPECT_DOUBLE_EQ(Responsive::getAssetItemSlideRatio({ 900, 800 }, true), 0.5);

    // The small tablet row wins over the tablet row.
    EXPECT_EQ(ResponsiveExt::getGridItemColumnAndRatio({ 600, 800 }), (GridShape { 3, 2.8 }));
    EXPECT_EQ(ResponsiveExt::getGridItemColumnAndRatio({ 900, 800 }), (GridShape { 4, 3.0 }));
    EXPECT_EQ(ResponsiveExt::getGridItemColumnAndRatio({ 360, 800 }), (GridShape { 2, 2.4 }));
    EXPECT_EQ(ResponsiveExt::getGridItemColumnAndRatio({ 420, 800 }), (GridShape { 2, 3.3 }));

    EXPECT_DOUBLE_EQ(ResponsiveExt::getChartRatio({ 600, 800 }), 3.6);
    EXPECT_DOUBLE_EQ(ResponsiveExt::getChartRatio({ 1100, 800 }), 4.8);
    EXPECT_DOUBLE_EQ(ResponsiveExt::getChartRatio({ 360, 800 }), 2.0);
    EXPECT_DOUBLE_EQ(ResponsiveExt::getChartRatio({ 420, 800 }), 2.0);

    // This free function has a scale of its own: a narrow phone gets 16:9 here, but 2.0 from the
    // ResponsiveExt function of the same name.
    EXPECT_DOUBLE_EQ(getChartRatio({ 1300, 800 }), 3.0);
    EXPECT_DOUBLE_EQ(getChartRatio({ 700, 900 }), 3.2);
    EXPECT_DOUBLE_EQ(getChartRatio({ 400, 800 }), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(getChartRatio({ 480, 320 }), 3.2);

    EXPECT_DOUBLE_EQ(responsiveListFooterHeight({ 480, 800 }, true), 96);
    EXPECT_DOUBLE_EQ(responsiveListFooterHeight({ 900, 800 }, true), 150);
    EXPECT_DOUBLE_EQ(responsiveListFooterHeight({ 900, 800 }, false), 64);

    EXPECT_DOUBLE_EQ(widthResponsiveFraction({ 400, 800 }), 1.0);
    EXPECT_DOUBLE_EQ(widthResponsiveFraction({ 700, 900 }), 0.8);
    EXPECT_DOUBLE_EQ(widthResponsiveFraction({ 900, 700 }), 0.6);
    // Height counts as well as width: 1200 wide gives 0.6 when the window is taller than wide, and
    // 0.4 at a height of 800.
    EXPECT_DOUBLE_EQ(widthResponsiveFraction({ 1200, 1300 }), 0.6);
    EXPECT_DOUBLE_EQ(widthResponsiveFraction({ 1200, 800 }), 0.4);
}
