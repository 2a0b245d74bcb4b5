#include "gui/book/book_page_rows.h"

#include "gui/kit/card_frame.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace book_page_rows {

QWidget *valueWithArrow(QLabel *value, QWidget *help)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (help)
        row->addWidget(help);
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

PageFrame buildPageFrame(QWidget *page, QWidget *bar)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    layout->addWidget(content, 1);
    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    column->addWidget(card);
    return { column, card, rows };
}

} // namespace book_page_rows
