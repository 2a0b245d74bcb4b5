/*
 * Draws a category icon by handing its stored name, address and options to CategoryPainter on each
 * paint. The setters only replace that state and ask for a repaint when something differs, and a
 * picture that arrives later in the shared image cache triggers one too.
 */
#include "gui/category/category_icon_view.h"

#include "gui/kit/network_image_cache.h"

#include <QPainter>

CategoryIconView::CategoryIconView(
    const QString &name, const QString &iconUrl, CategoryIconOptions options, QWidget *parent)
    : QWidget(parent)
    , name_(name)
    , iconUrl_(iconUrl)
    , options_(std::move(options))
{
    // Must come before setFixedSize, since sizeHint() reads this value; a size of zero or less
    // takes the painter's default.
    if (options_.iconSize <= 0)
        options_.iconSize = CategoryPainter::kIconSize;
    setFixedSize(sizeHint());
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this,
        [this](const QString &address) {
            // The cache announces every picture, so other addresses are ignored.
            if (address == iconUrl_)
                update();
        });
}

void CategoryIconView::setCategory(const QString &name, const QString &iconUrl)
{
    if (name == name_ && iconUrl == iconUrl_)
        return;
    name_ = name;
    iconUrl_ = iconUrl;
    update();
}

void CategoryIconView::setOptions(CategoryIconOptions options)
{
    // Set before the comparison, so options that differ in size alone count as unchanged.
    options.iconSize = options_.iconSize;
    if (options == options_)
        return;
    options_ = std::move(options);
    update();
}

void CategoryIconView::setSelected(bool selected)
{
    if (options_.isSelected == selected)
        return;
    options_.isSelected = selected;
    update();
}

QSize CategoryIconView::sizeHint() const
{
    return { options_.iconSize, options_.iconSize };
}

void CategoryIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    CategoryPainter::paintIcon(&painter, QPointF(0, 0), name_, iconUrl_, options_);
}
