#include "gui/category/category_icon_group_list.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_row.h"
#include "gui/category/category_sub_list_view.h"
#include "gui/kit/icon_button.h"

#include "category_gui_fixture.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMap>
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

TEST_F(CategoryViewsTest, SubCategoryGridFollowsTheWindowWidthWithinItsOwn)
{
    const struct
    {
        double width;
        int columns;
    } widths[] = { { 400, 5 }, { 499, 5 }, { 500, 6 }, { 1099, 6 }, { 1100, 12 } };
    for (const auto &w : widths)
        EXPECT_EQ(CategorySubListView::columnsFor(w.width), w.columns) << w.width;
    // A view narrower than the window (the category panel beside the settings) takes fewer
    // columns, at least 96 wide, never fewer than the phone's five.
    const struct
    {
        double window;
        int own;
        int columns;
    } within[] = { { 1580, 0, 12 }, { 1580, 1500, 12 }, { 1580, 820, 8 }, { 1580, 300, 5 },
        { 800, 780, 6 }, { 800, 500, 5 }, { 400, 380, 5 } };
    for (const auto &w : within)
        EXPECT_EQ(CategorySubListView::columnsWithin(w.window, w.own), w.columns)
            << w.window << " " << w.own;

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
    // Narrower than the window: wide enough cells, and the add cell's name whole.
    nav->resize(1580, 760);
    grid->setMaximumWidth(820);
    grid->setMinimumWidth(820);
    QCoreApplication::processEvents();
    nav->resize(1580, 761);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columns(), 8);
    EXPECT_GE(grid->cells().last()->width(), CategorySubListView::kMinCellWidth - 8);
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

// A group name wider than its column wraps, inside the word when it must, and its height holds
// it: nothing of it is drawn in the 12 of space around it, and none of it is lost (as much of it
// is drawn as on one line of a wide column).
namespace {

// The ink of a group row, failing when any of it falls in the 12 of space around the name (a line
// drawn past the row's edge, or cut by it, leaves ink there).
int groupRowInk(QAbstractButton *item)
{
    const QImage image = item->grab().toImage();
    const double scale = image.devicePixelRatio();
    const QRgb background = image.pixel(0, 0);
    const int side = qRound(12 * scale);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            EXPECT_GE(x, side - 1) << item->text().toStdString() << " at " << y;
            EXPECT_LT(x, image.width() - side + 1) << item->text().toStdString();
            EXPECT_GE(y, side - 1) << item->text().toStdString();
            EXPECT_LT(y, image.height() - side + 1) << item->text().toStdString();
            ++inked;
        }
    }
    return inked;
}

} // namespace

TEST_F(CategoryViewsTest, GroupNamesWrapInsideTheirColumnInsteadOfRunningPastIt)
{
    const QStringList names { QStringLiteral("Transportation"), QStringLiteral("Health & learning"),
        QStringLiteral("Food") };
    CategoryIconGroupList list([](int) {});
    list.setGroups(names, 1);
    QMap<int, int> wideInk;
    for (const int width : { 400, 60, 76 }) {
        SCOPED_TRACE(width);
        for (int i = 0; i < list.items().size(); ++i) {
            QAbstractButton *item = list.items().at(i);
            item->resize(width, item->heightForWidth(width));
            const int inked = groupRowInk(item);
            if (width == 400)
                wideInk[i] = inked;
            else
                EXPECT_GT(inked, wideInk[i] * 0.85) << item->text().toStdString() << " lost a part";
            if (HasFailure())
                return;
        }
    }

    // Laid out by the list itself: every row is as tall as its name needs at the width the row
    // really gets, shown at a narrow column, a wide one and on resizing between them.
    QWidget window;
    auto *column = new QHBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    CategoryIconGroupList shown([](int) {});
    column->addWidget(&shown);
    shown.setGroups(names, 1);
    window.resize(80, 800);
    window.show();
    for (const int width : { 80, 320, 64, 1600, 80 }) {
        SCOPED_TRACE(width);
        window.resize(width, 800);
        QCoreApplication::processEvents();
        int bottom = 0;
        for (int i = 0; i < shown.items().size(); ++i) {
            QAbstractButton *item = shown.items().at(i);
            EXPECT_EQ(item->height(), item->heightForWidth(item->width()))
                << item->text().toStdString() << " at " << item->width();
            EXPECT_GE(item->y(), bottom) << item->text().toStdString() << " overlaps the row above";
            bottom = item->geometry().bottom() + 1;
            EXPECT_GT(groupRowInk(item), 0) << item->text().toStdString();
        }
        EXPECT_GE(shown.items().at(1)->heightForWidth(64), shown.items().at(2)->height() + 1)
            << "a name of three words takes more than one line in a narrow column";
        if (HasFailure())
            return;
    }
}
