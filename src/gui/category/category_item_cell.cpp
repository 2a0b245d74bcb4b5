/*
 * Paints a category cell from its stored arguments and turns mouse, context-menu and key input
 * into their callbacks. A left press arms a timer when a long press is wanted; whichever comes
 * first, timeout or release, decides between long press and tap. Hover and press flags serve the
 * shading, and the press flags also decide whether a release counts.
 */
#include "gui/category/category_item_cell.h"

#include "base/records/category.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>

namespace {

constexpr int kPadding = 6;

} // namespace

CategoryItemCell::CategoryItemCell(CategoryCellArgs args, QWidget *parent)
    : QWidget(parent)
    , args_(std::move(args))
{
    guardOwnDoubleClicks(this);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(args_.text);
    // The timer exists only when there is a callback for it, which is why the mouse handlers test
    // the pointer before using it.
    if (args_.onLongPress) {
        longPress_ = new QTimer(this);
        longPress_->setSingleShot(true);
        longPress_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        connect(longPress_, &QTimer::timeout, this, [this] {
            // Both flags are set before the callback, so the release that follows a long press is
            // not taken for a tap as well.
            longPressed_ = true;
            pressed_ = false;
            update();
            args_.onLongPress();
        });
    }
    // The address never changes after construction, so a cell without a picture needs no
    // connection.
    if (!args_.iconUrl.isEmpty()) {
        connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this,
            [this](const QString &address) {
                if (address == args_.iconUrl)
                    update();
            });
    }
}

QString CategoryItemCell::selectLabel(
    const Category &category, const std::optional<Category> &subCate)
{
    if (!subCate)
        return category.name;
    return category.name + QLatin1Char('-') + subCate->name;
}

QString CategoryItemCell::selectIcon(
    const Category &category, const std::optional<Category> &subCate)
{
    // A chosen sub-category without an icon of its own falls back to the parent's icon.
    return subCate && !subCate->icon.isEmpty() ? subCate->icon : category.icon;
}

// Translates a category and its options into cell arguments. The callbacks capture the category by
// value, so they report it as it was when the cell was built. The cell is returned without a
// parent, and the caller has to give it one or delete it.
CategoryItemCell *CategoryItemCell::forSelect(int index, const Category &category, bool selected,
    std::function<void(const Category &, int)> onTap, const QColor &selectedColor,
    CategorySelectOptions options)
{
    CategoryCellArgs args {
        .iconUrl = selectIcon(category, options.subCate),
        .selected = selected,
        .selectedColor = selectedColor,
        .text = selectLabel(category, options.subCate),
        .withBg = options.withBg,
        .withRipple = options.withRipple,
        .withSub = category.getSubListCount() > 0,
    };
    if (onTap)
        args.onTap = [onTap, category, index] { onTap(category, index); };
    if (options.onLongPress) {
        args.onLongPress = [onLongPress = options.onLongPress, category, index] {
            onLongPress(category, index);
        };
    }
    return new CategoryItemCell(std::move(args));
}

void CategoryItemCell::setSelected(bool selected)
{
    if (args_.selected == selected)
        return;
    args_.selected = selected;
    update();
}

void CategoryItemCell::setText(const QString &text)
{
    args_.text = text;
    setAccessibleName(text);
    // The width hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QFont CategoryItemCell::textFont() const
{
    QFont font(FontConfigs::fontFamily());
    font.setPixelSize(CategoryPainter::kTextSize);
    return font;
}

QSize CategoryItemCell::sizeHint() const
{
    const QFontMetrics fm(textFont());
    // The wider of icon and name plus padding, capped at 120: an icon of 40 with a name 150 wide
    // asks for 162 and gets 120. The painting elides a name that does not fit.
    const int width = std::max(args_.iconSize, fm.horizontalAdvance(args_.text)) + 2 * kPadding;
    return { std::min(width, 120),
        2 * kPadding + args_.iconSize + CategoryPainter::kCellGap + fm.height() };
}

QSize CategoryItemCell::minimumSizeHint() const
{
    // Only the icon has to fit in width, while the height stays that of the hint, so a narrow
    // column shortens the name and not the icon.
    return { args_.iconSize + 2 * kPadding, sizeHint().height() };
}

void CategoryItemCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    if (args_.withRipple && (hovered_ || pressed_ || hasKeyboardFocus(this))) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(shape, withOpacity(theme.hintColor, pressed_ ? 0.14 : 0.07));
    }
    const QFontMetrics fm(textFont());
    // Icon, gap and text line are centred as one block: in a cell 80 high, an icon of 40, a gap of
    // 2 and a line of 14 make 56, so the block starts at 12.
    const int column = args_.iconSize + CategoryPainter::kCellGap + fm.height();
    const int top = (height() - column) / 2;
    CategoryPainter::paintIcon(&p, QPointF((width() - args_.iconSize) / 2.0, top), args_.text,
        args_.iconUrl,
        { .glyph = args_.glyph,
            .iconSize = args_.iconSize,
            .isSelected = args_.selected,
            .selectedColor = args_.selectedColor,
            .withBg = args_.withBg,
            .withSub = args_.withSub });
    p.setFont(textFont());
    p.setPen(CategoryPainter::getCategoryTextColor(args_.selected, args_.selectedColor));
    // Leaves 2 pixels free on each side; the name is elided to this same width.
    const QRect text(2, top + args_.iconSize + CategoryPainter::kCellGap, width() - 4, fm.height());
    p.drawText(text, Qt::AlignCenter, fm.elidedText(args_.text, Qt::ElideRight, text.width()));
}

void CategoryItemCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    longPressed_ = false;
    if (longPress_)
        longPress_->start();
    update();
}

void CategoryItemCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Worked out before pressed_ is cleared. A release outside the cell, after a long press or
    // after the pointer left gives no tap.
    const bool tap = pressed_ && !longPressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (longPress_)
        longPress_->stop();
    update();
    // The callback comes last, once the press state is cleared and the timer stopped.
    if (tap && args_.onTap)
        args_.onTap();
}

void CategoryItemCell::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a long-press callback the event goes to the base class, so a parent can still offer
    // its own menu.
    if (!args_.onLongPress)
        return QWidget::contextMenuEvent(event);
    event->accept();
    args_.onLongPress();
}

void CategoryItemCell::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keys act on the press, with no timer involved, so they reach the tap but not the long press.
    // Without a tap callback they pass on to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && args_.onTap) {
        event->accept();
        args_.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CategoryItemCell::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void CategoryItemCell::leaveEvent(QEvent *event)
{
    hovered_ = false;
    // Leaving cancels the press: the timer stops, so no long press fires, and a later release
    // finds pressed_ false.
    pressed_ = false;
    if (longPress_)
        longPress_->stop();
    update();
    QWidget::leaveEvent(event);
}
