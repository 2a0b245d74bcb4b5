/*
 * Stacks an optional app bar over an empty stretch, so a page has its frame before its content; a
 * null title leaves the bar out, an empty but non-null one still builds it.
 */
#include "gui/kit/lazy_load_empty_page.h"

#include "gui/kit/app_bar.h"
#include "gui/theme/app_theme.h"

#include <QVBoxLayout>

LazyLoadEmptyPage::LazyLoadEmptyPage(const QString &title, bool centerTitle,
    const QColor &backgroundColor, QWidget *leading, QWidget *parent)
    : BasePage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!title.isNull()) {
        bar_ = NXAppBar::build(title,
            { .backgroundColor = backgroundColor, .centerTitle = centerTitle, .leading = leading });
        layout->addWidget(bar_);
    }
    layout->addStretch(1);
}
