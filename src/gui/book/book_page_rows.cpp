#include "gui/book/book_page_rows.h"

#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace book_page_rows {

QWidget *valueWithArrow(QLabel *value)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(value);
    auto *arrow = new QLabel;
    arrow->setObjectName(QStringLiteral("rowArrow"));
    row->addWidget(arrow);
    return box;
}

void paintArrows(QWidget *page)
{
    const QPixmap arrow
        = Icons::icon(Icons::kChevronRight, AppTheme::current().hintColor).pixmap(20, 20);
    for (auto *label : page->findChildren<QLabel *>(QStringLiteral("rowArrow")))
        label->setPixmap(arrow);
}

CardBackground onCard()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    return background;
}

} // namespace book_page_rows
