/*
 * Draws category icons and the picker and sort rows onto a painter the caller supplies. Both rows
 * go through paintIcon, which takes the first source it has: an explicit glyph, a built-in glyph,
 * a tinted picture, then the first letter of the name. Pictures are asked of the network image
 * cache, recoloured, and kept in one cache shared by all callers. Painting does not wait for a
 * picture: without one the letter is drawn, and a later paint asks again.
 */
#include "gui/kit/category_painter.h"

#include "base/records/built_in_categories.h"
#include "base/records/category.h"
#include "base/utils/functions.h"
#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

namespace {

// Tinted pictures by address, colour and size (about 4 MB: a long list's icons at two sizes).
QCache<QString, QImage> &tintedCache()
{
    // QCache drops the least recently used entries once the costs given to insert pass this limit.
    // A 40 x 40 picture takes 6400 bytes and costs 6, so about 680 of them fit.
    static QCache<QString, QImage> cache(4 * 1024); // in KB
    return cache;
}

QString tintKey(const QString &address, QSize pixels, const QColor &color)
{
    // Colour with alpha and size in device pixels are both part of the key, so a theme switch or
    // another screen scale gets its own entry: white at 20 x 20 ends in "|ffffffff|20x20".
    return address + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
        + QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height());
}

double pixelRatioOf(const QPainter *painter)
{
    // Never below 1, so a picture is not rendered smaller than its logical box.
    return painter->device() ? std::max(1.0, painter->device()->devicePixelRatioF()) : 1.0;
}

QColor orSecondary(const QColor &color)
{
    return color.isValid() ? color : AppTheme::current().colorScheme.secondary;
}

// The name beside an icon of a row, elided to the room left.
void paintRowName(QPainter *painter, const QRect &area, const QString &name)
{
    const TextStyle style = AppTheme::current().bodyMedium;
    const QFont font = style.font();
    painter->setFont(font);
    painter->setPen(style.color);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(name, Qt::ElideRight, area.width()));
}

} // namespace

QColor CategoryPainter::getCategoryIconColor(bool selected)
{
    if (selected)
        return Qt::white;
    const ThemeData &theme = AppTheme::current();
    return theme.isDark() ? theme.titleMedium.color : theme.bodySmall.color;
}

QColor CategoryPainter::getCategoryIconBgColor(bool selected, const QColor &selectedColor)
{
    return selected ? orSecondary(selectedColor) : withOpacity(AppTheme::current().hintColor, 0.1);
}

QColor CategoryPainter::getCategoryTextColor(bool selected, const QColor &selectedColor)
{
    return selected ? orSecondary(selectedColor) : AppTheme::current().titleMedium.color;
}

QColor CategoryPainter::getCategoryBadgeColor(bool selected, const QColor &selectedColor)
{
    return selected ? orSecondary(selectedColor) : AppTheme::current().hintColor;
}

QImage CategoryPainter::tintedPicture(const QString &address, QSize pixels, const QColor &color)
{
    if (address.isEmpty() || pixels.isEmpty())
        return {};
    const QString key = tintKey(address, pixels, color);
    // Returned by value, because the cache owns the entry and may delete it at a later insert.
    if (const QImage *cached = tintedCache().object(key))
        return *cached;
    const QImage source = NetworkImageCache::instance().image(address, pixels);
    // A missing picture is not stored, so the next paint asks for it again instead of finding an
    // empty entry.
    if (source.isNull())
        return {};
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fitted whole and centred: a 100 x 50 source in 20 x 20 becomes 20 x 10 at (0, 5), with
        // transparent strips above and below.
        const QSize fitted = source.size().scaled(pixels, Qt::KeepAspectRatio);
        const QRect box(
            QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
            fitted);
        p.drawImage(box, source);
        // Keep the picture's coverage, replace its colours.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The fill may cover the whole image: under SourceIn the empty strips keep their zero
        // alpha.
        p.fillRect(tinted.rect(), color);
    }
    // The cache takes ownership of the copy. The cost is at least 1, since a 10 x 10 picture (400
    // bytes) would round down to 0 and escape the limit.
    tintedCache().insert(
        key, new QImage(tinted), std::max<qsizetype>(1, tinted.sizeInBytes() / 1024));
    return tinted;
}

void CategoryPainter::clearCache()
{
    tintedCache().clear();
}

void CategoryPainter::paintIcon(QPainter *painter, QPointF topLeft, const QString &name,
    const QString &iconUrl, const CategoryIconOptions &options)
{
    // A size of zero or less falls back to the default.
    const double size = options.iconSize > 0 ? options.iconSize : kIconSize;
    const QRectF circle(topLeft, QSizeF(size, size));
    // An explicit glyph gets its circle even when withBg is false.
    const bool circled = options.withBg || !options.glyph.isEmpty();
    // A selected icon is white on its selected circle; without a circle (the editor's
    // sub-categories on their light card) white would vanish, so it takes the selected colour,
    // as its name does.
    const QColor glyphColor = !circled && options.isSelected
        ? getCategoryTextColor(true, options.selectedColor)
        : getCategoryIconColor(options.isSelected);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    if (circled) {
        painter->setBrush(getCategoryIconBgColor(options.isSelected, options.selectedColor));
        painter->drawEllipse(circle);
    }
    // At size 34 the inner box is 20.4 wide, 6.8 in from each side.
    const double inner = size * 0.6;
    const QRectF box(circle.center() - QPointF(inner / 2, inner / 2), QSizeF(inner, inner));
    // A built-in category's picture is a glyph of the icon font, not an address.
    const QString builtInGlyph = BuiltInCategories::glyphOf(iconUrl);
    QImage picture;
    // Asked for only when no glyph will be drawn, so a built-in category starts no fetch.
    if (options.glyph.isEmpty() && builtInGlyph.isEmpty() && !iconUrl.isEmpty()) {
        // Rendered in device pixels to stay sharp: 20.4 at a ratio of 2 becomes 41 pixels, which
        // drawImage fits back into the logical box.
        const QSize pixels = (box.size() * pixelRatioOf(painter)).toSize();
        picture = tintedPicture(iconUrl, pixels, glyphColor);
    }
    if (!options.glyph.isEmpty()) {
        Icons::paint(painter, box, options.glyph, glyphColor);
    } else if (!builtInGlyph.isEmpty()) {
        Icons::paint(painter, box, builtInGlyph, glyphColor);
    } else if (!picture.isNull()) {
        painter->drawImage(box, picture);
    } else if (options.withPlaceholder) {
        // No picture (none, not fetched yet, or failed): the first letter of the name.
        QFont font(FontConfigs::fontFamily());
        font.setWeight(QFont::ExtraBold);
        // For an inner box of 20.4 this gives 15; the floor of 8 keeps the letter of a tiny icon
        // legible.
        font.setPixelSize(std::max(8, int(inner * 0.75)));
        painter->setFont(font);
        painter->setPen(glyphColor);
        painter->drawText(circle, Qt::AlignCenter, getCategoryFirstChar(name));
    }
    if (options.withSub) {
        // Drawn last so that it lies over the circle. At size 34 the badge is 13.6 wide and flush
        // with the right and bottom edges of the icon's square.
        const double side = size * 0.4;
        const QRectF badge(circle.right() - side, circle.bottom() - side, side, side);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::current().cardColor);
        // A square whose corner radius is its own side: a small disc.
        painter->drawEllipse(badge);
        Icons::paint(painter, badge.adjusted(1, 1, -1, -1), Icons::kCategoryMore,
            getCategoryBadgeColor(options.isSelected, options.selectedColor));
    }
    painter->restore();
}

int CategoryPainter::chooseRowInset(const Category &category)
{
    // Both conditions must hold; a level 1 category with another parent gets the deeper inset.
    const bool firstLevel = category.level == 1 && category.parentId == -1;
    return firstLevel ? kRowInset : kSubRowInset;
}

void CategoryPainter::paintChooseRow(QPainter *painter, const QRect &rect, const Category &category)
{
    const int inset = chooseRowInset(category);
    // QRect's centre rounds down for an even height: rows 0 to 55 give 27, so the 1 restores the
    // true middle, 28, and the icon starts at 11.
    const QPointF icon(rect.left() + inset, rect.center().y() + 1 - kIconSize / 2.0);
    paintIcon(painter, icon, category.name, category.icon);
    const int textLeft = rect.left() + inset + kIconSize + kRowGap;
    painter->save();
    // In a row 320 wide at x = 0 a first-level name starts at 16 + 34 + 12 = 62 and has 319 - 16 -
    // 62 = 241 for its text before it is elided.
    paintRowName(painter, QRect(textLeft, rect.top(), rect.right() - 16 - textLeft, rect.height()),
        category.name);
    painter->setPen(QPen(AppTheme::current().dividerColor, 0.5));
    // With the last pixel row at 55, the 0.5 wide line is centred on 55.75 and covers 55.5 to 56,
    // just inside the row.
    painter->drawLine(QPointF(rect.left() + inset, rect.bottom() + 0.75),
        QPointF(rect.right() + 1, rect.bottom() + 0.75));
    painter->restore();
}

void CategoryPainter::paintSortRow(
    QPainter *painter, const QRect &rect, const Category &category, int rightInset)
{
    painter->save();
    const ThemeData &theme = AppTheme::current();
    // This row paints its own background, unlike the picker row, so the fill must come before the
    // icon and the name.
    painter->fillRect(rect, theme.cardColor);
    const QPointF icon(rect.left() + kRowInset, rect.center().y() + 1 - kIconSize / 2.0);
    paintIcon(painter, icon, category.name, category.icon);
    const int textLeft = rect.left() + kRowInset + kIconSize + kRowGap;
    paintRowName(painter,
        QRect(textLeft, rect.top(), rect.right() - rightInset - textLeft, rect.height()),
        category.name);
    painter->fillRect(QRectF(rect.left(), rect.bottom(), rect.width(), 1), theme.dividerColor);
    painter->restore();
}
