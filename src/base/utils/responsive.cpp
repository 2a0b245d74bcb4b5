/*
 * Maps a window size to layout choices by comparing it with the breakpoints of Responsive. The
 * tablet and desktop ranges meet at 1100 without overlapping, but the small tablet range lies
 * inside the tablet one, so the order of tests matters where both are asked. isMobile() measures
 * the shorter side while the other breakpoint tests measure the width, so it is not the opposite
 * of isTablet().
 */
#include "base/utils/responsive.h"

#include <algorithm>

bool Responsive::isMobile(QSizeF window)
{
    // A window of 800 by 400 is mobile here, as 400 is below 500, and a tablet by its width.
    return std::min(window.width(), window.height()) < kTablet;
}

bool Responsive::isSmallPhone(QSizeF window)
{
    return window.width() <= kSmallPhone;
}

bool Responsive::isTablet(QSizeF window)
{
    return window.width() >= kTablet && window.width() < kDesktop;
}

bool Responsive::isSmallTablet(QSizeF window)
{
    return window.width() >= kTablet && window.width() < kLargeTablet;
}

bool Responsive::isDesktop(QSizeF window)
{
    return window.width() >= kDesktop;
}

bool Responsive::isLandscape(QSizeF window)
{
    return window.width() > window.height();
}

double Responsive::getItemSlideRatio(QSizeF window)
{
    return isMobile(window) ? 0.7 : 0.5;
}

double Responsive::getAssetItemSlideRatio(QSizeF window, bool wide)
{
    if (!isMobile(window))
        return 0.5;
    return wide ? 0.85 : 0.7;
}

GridShape ResponsiveExt::getGridItemColumnAndRatio(QSizeF window)
{
    // Asked before isTablet(), which also holds at these widths: a window 600 wide would otherwise
    // get 4 columns instead of 3.
    if (Responsive::isSmallTablet(window))
        return { 3, 2.8 };
    if (Responsive::isTablet(window))
        return { 4, 3.0 };
    if (Responsive::isDesktop(window))
        return { 6, 2.4 };
    if (Responsive::isSmallPhone(window))
        return { 2, 2.4 };
    return { 2, 3.3 };
}

double ResponsiveExt::getChartRatio(QSizeF window)
{
    if (Responsive::isTablet(window))
        return 3.6;
    if (Responsive::isDesktop(window))
        return 4.8;
    return 2.0;
}

// Separate from ResponsiveExt::getChartRatio(): at a width of 800 this gives 3.2 and that one 3.6.
double getChartRatio(QSizeF window)
{
    if (Responsive::isDesktop(window))
        return 3;
    if (Responsive::isTablet(window))
        return 3.2;
    // Reached only below a width of 500, so it concerns small windows such as 450 by 300.
    if (Responsive::isLandscape(window))
        return 3.2;
    return 16.0 / 9.0;
}

double responsiveListFooterHeight(QSizeF window, bool tall)
{
    // A phone-width window shows the mobile child of a ResponsiveSimple: tablet and desktop
    // widths count as wide.
    const bool wide = Responsive::isDesktop(window) || Responsive::isTablet(window);
    if (!wide)
        return 96;
    return tall ? 150 : 64;
}

double widthResponsiveFraction(QSizeF window)
{
    // A square window is not landscape, so 1200 by 1200 gets 0.6.
    const bool landscape = Responsive::isLandscape(window);
    if (Responsive::isDesktop(window))
        return landscape ? 0.4 : 0.6;
    if (Responsive::isTablet(window))
        return landscape ? 0.6 : 0.8;
    return 1.0;
}
