/*
 * Sets up the scroll area and stacks bar and body without gaps; a given `body` is laid out alone,
 * so putting `scroll` inside it is the caller's part.
 */
#include "gui/kit/scroll_page_layout.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *layOutScrollPage(QWidget *page, QWidget *bar, QScrollArea *scroll, QWidget *body)
{
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body ? body : scroll, 1);
    return layout;
}
