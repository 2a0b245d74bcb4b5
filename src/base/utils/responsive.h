#pragma once

#include <QSizeF>

// The layout breakpoints of the application window, in logical pixels: 375 (small phone), 500
// (phone against tablet), 768 (small tablet), 1100 (tablet against desktop). Every test takes the
// window's current logical size, so a view that asks during its layout follows the window while
// it is resized. Views get the size with `windowSizeOf(widget)` (kit/responsive_view.h).
class Responsive
{
public:
    static constexpr double kSmallPhone = 375;
    static constexpr double kTablet = 500;
    static constexpr double kLargeTablet = 768;
    static constexpr double kDesktop = 1100;

    // The shorter side is below 500: the window is treated as a phone by the pages that ask.
    static bool isMobile(QSizeF window);
    // Width at most 375.
    static bool isSmallPhone(QSizeF window);
    // Width from 500 to below 1100.
    static bool isTablet(QSizeF window);
    // Width from 500 to below 768.
    static bool isSmallTablet(QSizeF window);
    // Width 1100 or more.
    static bool isDesktop(QSizeF window);
    // Wider than high.
    static bool isLandscape(QSizeF window);

    // The share of a list row's width that its slide-in actions cover: 0.7 on a phone, else 0.5.
    static double getItemSlideRatio(QSizeF window);
    // The same for asset account rows: 0.5 when not a phone; on a phone 0.85 for `wide` rows,
    // else 0.7.
    static double getAssetItemSlideRatio(QSizeF window, bool wide);
};

// Columns and cell aspect ratio (width to height) of a label-and-amount grid.
struct GridShape
{
    int columns = 2;
    double ratio = 3.3;
    bool operator==(const GridShape &) const = default;
};

class ResponsiveExt
{
public:
    // Small tablet 3 at 2.8, tablet 4 at 3.0, desktop 6 at 2.4, small phone 2 at 2.4, else 2 at
    // 3.3 (the first test that holds decides, in that order).
    static GridShape getGridItemColumnAndRatio(QSizeF window);
    // The aspect ratio of the asset trend and asset line charts: 3.6 on a tablet, 4.8 on the
    // desktop, else 2.0.
    static double getChartRatio(QSizeF window);
};

// The aspect ratio of the statistics charts: 3 on the desktop, 3.2 on a tablet or in landscape,
// else 16 / 9.
double getChartRatio(QSizeF window);

// Height of the empty space after the last row of a list, so that the row scrolls clear of the
// floating buttons: 96 below 500 wide, else 150 when `tall`, else 64.
double responsiveListFooterHeight(QSizeF window, bool tall);

// The share of the available width that a `WidthResponsiveFrame` gives its content: 1 below
// 500 wide; 0.8 on a tablet (0.6 in landscape); 0.6 on the desktop (0.4 in landscape).
double widthResponsiveFraction(QSizeF window);
