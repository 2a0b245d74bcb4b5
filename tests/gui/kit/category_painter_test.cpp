#include "base/records/built_in_categories.h"
#include "gui/kit/category_painter.h"
#include "gui/kit/network_image_cache.h"
#include "gui/theme/icons.h"

#include "support/fake_category_service.h"
#include "support/kit_fixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

// The category painter: pictures tinted to the glyph colour, the picker rows' insets and the
// built-in icons as glyphs of the icon font.
class CategoryPainterTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        CategoryPainter::clearCache();
    }

    static Category cat(qint64 id, const char *name, int type, qint64 book, qint64 parent = -1)
    {
        return FakeCategoryService::category(
            id, QString::fromUtf8(name), type, book, parent, QStringLiteral("u1"), 0);
    }
};

TEST_F(CategoryPainterTest, PicturesTakeTheGlyphColourAndKeepTheirShape)
{
    const QString address = QStringLiteral("assets/icons/ic_checkbox_on.svg");
    const QColor colour(0x12, 0x34, 0x56);
    const QImage tinted = CategoryPainter::tintedPicture(address, QSize(40, 40), colour);
    ASSERT_FALSE(tinted.isNull());
    const QImage source = NetworkImageCache::instance()
                              .image(address, QSize(40, 40))
                              .convertToFormat(QImage::Format_ARGB32);
    const QImage out = tinted.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QColor pixel = out.pixelColor(x, y);
            EXPECT_EQ(pixel.alpha(), source.pixelColor(x, y).alpha()) << x << "," << y;
            if (pixel.alpha() == 255) {
                ++covered;
                EXPECT_EQ(pixel.rgb(), colour.rgb());
            }
        }
    }
    EXPECT_GT(covered, 100);
    // No picture to be had (yet): the first letter is drawn instead.
    EXPECT_TRUE(CategoryPainter::tintedPicture(
        QStringLiteral("assets/icons/missing.svg"), QSize(40, 40), colour)
                    .isNull());

    // Rows of the picker: sub-categories (and any row that is not a proper first level) line up
    // under their parent's name.
    Category twisted = cat(5, "Twisted", 0, 7, 3);
    twisted.level = 1;
    EXPECT_EQ(CategoryPainter::chooseRowInset(cat(1, "Food", 0, 7)), 16);
    EXPECT_EQ(CategoryPainter::chooseRowInset(cat(11, "Lunch", 0, 7, 1)), 62);
    EXPECT_EQ(CategoryPainter::chooseRowInset(twisted), 62);
}

// A built-in category's icon is a glyph of the icon font: each one's ligature draws one glyph
// within its box (never its letters), and the painter draws exactly that glyph where a picture
// would go.
TEST_F(CategoryPainterTest, BuiltInIconsAreGlyphsOfTheIconFont)
{
    const auto paint = [](const std::function<void(QPainter &)> &draw) {
        QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        p.end();
        return image;
    };
    const QColor ink = CategoryPainter::getCategoryIconColor(false);
    for (const int type : { 0, 1 }) {
        for (const qint64 id : BuiltInCategories::idsOfType(type)) {
            const Category category = [&] {
                for (const Category &parent : BuiltInCategories::list(type, QString())) {
                    if (parent.id == id)
                        return parent;
                    for (const Category &sub : parent.subList.value_or(QList<Category> {})) {
                        if (sub.id == id)
                            return sub;
                    }
                }
                return Category();
            }();
            const QString glyph = BuiltInCategories::glyphOf(category.icon);
            SCOPED_TRACE(glyph.toStdString());
            ASSERT_FALSE(glyph.isEmpty());
            const QImage alone
                = paint([&](QPainter &p) { Icons::paint(&p, QRectF(108, 8, 24, 24), glyph, ink); });
            int first = alone.width(), last = -1;
            for (int y = 0; y < alone.height(); ++y) {
                for (int x = 0; x < alone.width(); ++x) {
                    if (qAlpha(alone.pixel(x, y)) > 0) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
            }
            ASSERT_LE(first, last) << "draws nothing";
            EXPECT_GE(first, 106);
            EXPECT_LE(last, 133);
            // The painter's picture area of a 40 icon at (100, 0) is the same 24 box.
            const QImage painted = paint([&](QPainter &p) {
                CategoryPainter::paintIcon(&p, QPointF(100, 0), category.name, category.icon,
                    { .iconSize = 40, .withBg = false });
            });
            EXPECT_EQ(painted, alone);
        }
    }
}

// A selected icon stands out however it is drawn: white on its selected circle, and in the
// selected colour where it has no circle (the editor's sub-categories), where white would vanish
// on the light card. Drawn as the first letter (no picture) and as a built-in glyph.
TEST_F(CategoryPainterTest, ASelectedIconWithoutItsCircleTakesTheSelectedColour)
{
    const QColor red(0xe5, 0x39, 0x35);
    const QString builtIn = BuiltInCategories::list(0, QString()).first().icon;
    struct Case
    {
        const char *what;
        QString icon;
        bool withBg;
        QColor ink;
    };
    const Case cases[] = {
        { "letter, circle", QString(), true, CategoryPainter::getCategoryIconColor(true) },
        { "letter, no circle", QString(), false, red },
        { "glyph, circle", builtIn, true, CategoryPainter::getCategoryIconColor(true) },
        { "glyph, no circle", builtIn, false, red },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        CategoryPainter::paintIcon(&p, QPointF(0, 0), QStringLiteral("Lunch"), c.icon,
            { .iconSize = 40, .isSelected = true, .selectedColor = red, .withBg = c.withBg });
        p.end();
        // The centre's inked pixels (the circle, where drawn, is the selected colour around
        // them): some are of the icon's colour.
        int inked = 0;
        for (int y = 12; y < 28; ++y) {
            for (int x = 12; x < 28; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255 && pixel.rgb() == c.ink.rgb())
                    ++inked;
            }
        }
        EXPECT_GT(inked, 5);
    }
}
