#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class Category;
class QPainter;

// How a category icon is drawn. Fields in alphabetical order.
struct CategoryIconOptions
{
    // A glyph of the icon font drawn instead of the category's picture (the "add" cell); its
    // circle always has the background of the colour rules.
    QString glyph {};
    int iconSize = 34;
    bool isSelected = false;
    // Invalid: the theme's secondary colour.
    QColor selectedColor {};
    // The circle behind the picture; without it the picture stands on its own.
    bool withBg = true;
    // The first letter of the name while there is no picture; without it the circle stays
    // empty (the editor's previews of an icon not chosen yet).
    bool withPlaceholder = true;
    // The sub-category badge at the bottom-right corner (first-level categories with
    // sub-categories).
    bool withSub = false;

    bool operator==(const CategoryIconOptions &) const = default;
};

// The one painter of category icons, cells and rows, shared by the category widgets and the
// delegates of long lists (picker rows, sort rows), with the sizes and colours of every category
// icon:
//  - a circle (icon background colour) holding, at 0.6 of its size, the category's picture drawn
//    in the glyph colour (its own colours replaced, its transparency kept), or the first letter
//    of the name while there is no picture (none, still loading, or failed); a built-in
//    category's icon ("glyph:<ligature>", BuiltInCategories) is that glyph of the icon font;
//  - the badge of a parent with sub-categories at its bottom-right corner.
// Pictures come from NetworkImageCache (untinted); their tinted copies are kept here by address,
// colour and size. A view that draws a picture still loading repaints on
// NetworkImageCache::imageReady.
class CategoryPainter
{
public:
    static constexpr int kIconSize = 34;
    static constexpr int kTextSize = 12;
    // Between the icon and the name: below it in a cell, beside it in a row.
    static constexpr int kCellGap = 2;
    static constexpr int kRowGap = 12;
    // The inset of a picker row's first-level category, and of a sub-category (under the name).
    static constexpr int kRowInset = 16;
    static constexpr int kSubRowInset = kRowInset + kIconSize + kRowGap;
    // The height of a sort or picker row.
    static constexpr int kRowHeight = 56;

    static double getCategoryIconSize() { return kIconSize; }
    static double getCategoryTextSize() { return kTextSize; }

    // The picture's colour: white when selected; else the medium title colour in the dark theme
    // and the small body colour in the light one. (`paintIcon` draws a selected icon without its
    // circle in the selected colour instead.)
    static QColor getCategoryIconColor(bool selected);
    // The circle: the selected colour (the secondary colour when none) when selected, else the
    // hint colour at 10 %.
    static QColor getCategoryIconBgColor(bool selected, const QColor &selectedColor = {});
    // The name of a cell: the selected colour (the secondary colour when none) when selected,
    // else the medium title colour.
    static QColor getCategoryTextColor(bool selected, const QColor &selectedColor = {});
    // The badge's glyph: the selected colour (the secondary colour when none) when selected,
    // else the hint colour.
    static QColor getCategoryBadgeColor(bool selected, const QColor &selectedColor = {});

    // Draws the icon of a category named `name` with the picture `iconUrl` in the square of
    // `options.iconSize` at `topLeft`.
    static void paintIcon(QPainter *painter, QPointF topLeft, const QString &name,
        const QString &iconUrl, const CategoryIconOptions &options = {});

    // The picture of `address` at `pixels` device pixels in `color`, or a null image while it is
    // not there (it is being fetched, or cannot be).
    static QImage tintedPicture(const QString &address, QSize pixels, const QColor &color);
    // Forgets the tinted pictures (tests).
    static void clearCache();

    // The left inset of a picker row: 16 for a first-level category (level 1 and parent -1),
    // else 62, so sub-categories line up under their parent's name.
    static int chooseRowInset(const Category &category);
    // A picker row: the icon (not selected, first letter as placeholder), 12, the name; a 0.5
    // divider along the bottom.
    static void paintChooseRow(QPainter *painter, const QRect &rect, const Category &category);
    // A sort row: 16, the icon, 12, the name, up to `rightInset` from the right edge; a divider
    // of width 1 along the bottom.
    static void paintSortRow(
        QPainter *painter, const QRect &rect, const Category &category, int rightInset = 16);
};
