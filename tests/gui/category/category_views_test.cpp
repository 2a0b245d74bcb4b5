#include "base/records/built_in_categories.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_row.h"
#include "gui/category/category_sub_list_view.h"
#include "gui/kit/category_painter.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/network_image_cache.h"
#include "gui/theme/icons.h"

#include "category_gui_fixture.h"
#include "support/qt_printers.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

Category withSubs(Category parent, QList<Category> subs)
{
    parent.subList = std::move(subs);
    return parent;
}

} // namespace

class CategoryViewsTest : public CategoryWindowTest
{ };

TEST_F(CategoryViewsTest, SelectCellShowsAChosenSubCategoryButReportsItsParent)
{
    const Category food = withSubs(cat(1, "Food", 0, 7), { cat(11, "Lunch", 0, 7, 1) });
    Category lunch = cat(11, "Lunch", 0, 7, 1);
    lunch.icon = QStringLiteral("assets/icons/lunch.svg");

    QStringList taps;
    const auto onTap = [&taps](const Category &c, int index) {
        taps << c.name + QLatin1Char('#') + QString::number(index);
    };
    std::unique_ptr<CategoryItemCell> cell(
        CategoryItemCell::forSelect(3, food, true, onTap, {}, { .subCate = lunch }));
    EXPECT_EQ(cell->args().text, "Food-Lunch");
    EXPECT_EQ(cell->args().iconUrl, "assets/icons/lunch.svg");
    EXPECT_TRUE(cell->args().withSub);
    cell->resize(cell->sizeHint());
    QTest::mouseClick(cell.get(), Qt::LeftButton);
    EXPECT_EQ(taps, QStringList { "Food#3" });

    // A sub-category without a picture shows its parent's; a sub-category never has the badge,
    // even with a list attached.
    lunch.icon.clear();
    Category parentWithIcon = food;
    parentWithIcon.icon = QStringLiteral("assets/icons/food.svg");
    EXPECT_EQ(CategoryItemCell::selectIcon(parentWithIcon, lunch), "assets/icons/food.svg");
    std::unique_ptr<CategoryItemCell> sub(CategoryItemCell::forSelect(
        0, withSubs(cat(11, "Lunch", 0, 7, 1), { cat(12, "x", 0, 7, 11) }), false, onTap));
    EXPECT_FALSE(sub->args().withSub);
    std::unique_ptr<CategoryItemCell> plain(
        CategoryItemCell::forSelect(0, cat(2, "Rent", 0, 7), false, onTap));
    EXPECT_FALSE(plain->args().withSub);
    EXPECT_EQ(plain->args().text, "Rent");
}

TEST_F(CategoryViewsTest, CellsAnswerTapsLongPressesAndKeys)
{
    QStringList calls;
    CategoryItemCell cell({ .onLongPress = [&calls] { calls << "long"; },
        .onTap = [&calls] { calls << "tap"; },
        .text = QStringLiteral("Food") });
    cell.resize(cell.sizeHint());
    QTest::mouseClick(&cell, Qt::LeftButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), cell.mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(&cell, &menu);
    QTest::keyClick(&cell, Qt::Key_Space);
    // A press held past the long-press time is a long press, not a tap.
    QTest::mousePress(&cell, Qt::LeftButton);
    spinFor(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    QTest::mouseRelease(&cell, Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList { "tap", "long", "tap", "long" }));
}

TEST_F(CategoryViewsTest, SubCategoryGridFollowsTheWindowWidth)
{
    const struct
    {
        double width;
        int columns;
    } widths[] = { { 400, 5 }, { 499, 5 }, { 500, 6 }, { 1099, 6 }, { 1100, 12 } };
    for (const auto &w : widths)
        EXPECT_EQ(CategorySubListView::columnsFor(w.width), w.columns) << w.width;

    QStringList calls;
    const Category food
        = withSubs(cat(1, "Food", 0, 7), { cat(11, "Lunch", 0, 7, 1), cat(12, "Snacks", 0, 7, 1) });
    auto *grid = new CategorySubListView(
        food,
        [&calls](const Category &parent, const Category &sub) {
            calls << parent.name + QLatin1Char('/') + sub.name;
        },
        [&calls](const Category &parent) { calls << QStringLiteral("add to ") + parent.name; });
    nav->push(grid);
    EXPECT_EQ(grid->columns(), 12); // the window is 1200 wide
    ASSERT_EQ(grid->cells().size(), 3);
    EXPECT_EQ(grid->cells().last()->args().text, "Add Subcategory");
    EXPECT_FALSE(grid->cells().first()->args().withBg);
    QTest::mouseClick(grid->cells().at(1), Qt::LeftButton);
    QTest::mouseClick(grid->cells().at(2), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList { "Food/Snacks", "add to Food" }));
    nav->resize(800, 760);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columns(), 6);
}

TEST_F(CategoryViewsTest, ManageRowExpandsOnTapAndOffersItsOptions)
{
    QStringList calls;
    const Category food = withSubs(cat(1, "Food", 0, 7), { cat(11, "Lunch", 0, 7, 1) });
    auto *row = new CategoryManageRow(food, false,
        { .onMore = [&calls](const Category &c) { calls << "more " + c.name; },
            .onTap = [&calls](const Category &c) { calls << "tap " + c.name; } });
    nav->push(row);
    EXPECT_EQ(row->subList(), nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 20));
    QTest::mouseClick(row->moreButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList { "tap Food", "more Food" }));
    row->setExpanded(true);
    ASSERT_NE(row->subList(), nullptr);
    EXPECT_EQ(row->subList()->cells().size(), 2);
    row->setExpanded(false);
    EXPECT_EQ(row->subList(), nullptr);
}

TEST_F(CategoryViewsTest, PicturesTakeTheGlyphColourAndKeepTheirShape)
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
TEST_F(CategoryViewsTest, BuiltInIconsAreGlyphsOfTheIconFont)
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
