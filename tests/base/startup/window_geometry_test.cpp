/*
 * Checks the size a window starts with and how that size is stored. monitorLimit reduces the
 * displays to one limit, and startSize applies it to the stored sides or the defaults. storedSide
 * reads one side from the key-value store and gives no value for anything unusable, which
 * startSize then replaces with its default.
 */
#include "base/startup/window_geometry.h"

#include "base/kv/kv.h"
#include "support/temp_settings.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

DisplayInfo display(double w, double h, std::optional<QSizeF> visible)
{
    return DisplayInfo { QSizeF(w, h), visible, 1.0 };
}

// A stored side of nullopt stands for one never saved; the expected sizes show its default, 1200
// wide or 700 high.
struct StartCase
{
    const char *name;
    std::optional<double> storedW;
    std::optional<double> storedH;
    QList<DisplayInfo> displays;
    QSizeF expected;
};

} // namespace

TEST(WindowGeometry, StartSizeIsStoredSizeLimitedPerAxisByTheSmallestDisplay)
{
    // The visible heights, 1040 and 680, are below the full ones, so a result shows which of the
    // two was used.
    const DisplayInfo wide = display(1920, 1080, QSizeF(1920, 1040));
    const DisplayInfo small = display(1280, 720, QSizeF(1280, 680));
    // Each axis takes the smallest value over the displays. In "per axis over displays" the width
    // is min(1920, 1280) = 1280 and the height min(1040, 1400) = 1040, a size that neither display
    // has. A display of size 0 must be skipped, or the limit and with it the window would shrink
    // to nothing.
    const StartCase cases[] = {
        { "first start", std::nullopt, std::nullopt, { wide }, QSizeF(1200, 700) },
        { "larger than the one display", 1600, 1000, { display(1366, 768, QSizeF(1366, 728)) },
            QSizeF(1366, 728) },
        { "fits both displays", 1000, 600, { wide, small }, QSizeF(1000, 600) },
        { "each axis limited on its own", 2000, 1200, { wide, small }, QSizeF(1280, 680) },
        { "per axis over displays", 3000, 3000,
            { display(1920, 1080, QSizeF(1920, 1040)), display(1280, 1440, QSizeF(1280, 1400)) },
            QSizeF(1280, 1040) },
        { "missing visible size counts with the full size", 3000, 3000,
            { display(1600, 900, std::nullopt) }, QSizeF(1600, 900) },
        { "empty visible size counts with the full size", 3000, 3000,
            { wide, display(1440, 900, QSizeF(0, 0)) }, QSizeF(1440, 900) },
        { "a display that reports nothing is ignored", 1500, 900,
            { display(0, 0, QSizeF(0, 0)), wide }, QSizeF(1500, 900) },
        { "no displays keep the stored size", 2500, 1600, {}, QSizeF(2500, 1600) },
        { "one stored axis", 900, std::nullopt, { wide }, QSizeF(900, 700) },
    };
    for (const StartCase &c : cases) {
        const QSizeF limit = WindowGeometry::monitorLimit(c.displays);
        EXPECT_EQ(WindowGeometry::startSize(c.storedW, c.storedH, limit), c.expected) << c.name;
    }
}

TEST(WindowGeometry, WithoutDisplaysTheLimitIsInfinite)
{
    // An infinite limit never wins a minimum, so with no displays the stored size passes through
    // unchanged.
    const QSizeF limit = WindowGeometry::monitorLimit({});
    EXPECT_TRUE(std::isinf(limit.width()));
    EXPECT_TRUE(std::isinf(limit.height()));
}

TEST(WindowGeometry, StoredSidesAreReadLenientlyAndJunkGivesTheDefault)
{
    TempSettings settings;
    const QString key = WindowGeometry::kWidthKey;
    struct Case
    {
        const char *name;
        // Each lambda has a type of its own; std::function lets them share one table.
        std::function<void()> store;
        std::optional<double> expected;
    };
    // A side must be a number above 0 and at most 65535. The text "1200" is not converted, and the
    // huge values have to be refused before they can reach a window size.
    const Case cases[] = {
        { "nothing stored", [] {}, std::nullopt },
        { "a double", [&] { KV::setDouble(key, 1024.5); }, 1024.5 },
        { "an integer is a size too", [&] { KV::setInt(key, 420); }, 420.0 },
        { "the largest side", [&] { KV::setInt(key, 65535); }, 65535.0 },
        { "a text", [&] { KV::setString(key, QStringLiteral("1200")); }, std::nullopt },
        { "zero", [&] { KV::setInt(key, 0); }, std::nullopt },
        { "negative", [&] { KV::setDouble(key, -5); }, std::nullopt },
        { "absurdly large double", [&] { KV::setDouble(key, 1e300); }, std::nullopt },
        { "absurdly large integer", [&] { KV::setInt(key, INT64_MAX); }, std::nullopt },
        { "just above the largest side", [&] { KV::setInt(key, 65536); }, std::nullopt },
    };
    for (const Case &c : cases) {
        // Clears what the previous case stored, so no case reads its neighbour's value.
        KV::remove(key);
        c.store();
        EXPECT_EQ(WindowGeometry::storedSide(key), c.expected) << c.name;
    }

    // A store that cannot be read gives the default rather than an error.
    KV::close();
    EXPECT_EQ(WindowGeometry::storedSide(key), std::nullopt);
    // Opens the store again after the close above, so that the test does not leave it closed.
    settings.reopen();
}

TEST(WindowGeometry, StoredSizeIsReadBackAtTheNextStart)
{
    TempSettings settings;
    EXPECT_TRUE(WindowGeometry::storeSize(QSize(900, 650)));
    // Stands for the next start: the reads below go through a store opened anew. The sides are
    // given as whole numbers but must come back as doubles.
    settings.reopen();
    EXPECT_EQ(KV::getSysDouble(WindowGeometry::kWidthKey), 900.0) << "written as a double";
    EXPECT_EQ(WindowGeometry::storedSide(WindowGeometry::kWidthKey), 900.0);
    EXPECT_EQ(WindowGeometry::storedSide(WindowGeometry::kHeightKey), 650.0);
}
