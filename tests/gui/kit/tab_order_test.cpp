// The order of Tab stops as they are shown (gui/kit/tab_order.h).
#include "gui/kit/tab_order.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QWidget *orderedStop(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setFocusPolicy(Qt::TabFocus);
    w->setGeometry(geometry);
    return w;
}

QStringList orderedNames(const QList<QWidget *> &stops)
{
    QStringList out;
    for (const QWidget *w : stops)
        out << w->objectName();
    return out;
}

} // namespace

// Rows top to bottom by their middles, left to right within a row; a card that is a stop comes
// before the menu button on its top row, and the stops after the card keep their places.
TEST(TabOrder, StopsGoAsShownAndACardBeforeTheStopsInsideIt)
{
    QWidget page;
    page.resize(400, 400);
    orderedStop(&page, "right", QRect(200, 0, 100, 40));
    orderedStop(&page, "left", QRect(0, 10, 100, 20)); // shorter, same middle: left of "right"
    QWidget *card = orderedStop(&page, "card", QRect(0, 60, 400, 120));
    orderedStop(card, "cardMenu", QRect(360, 4, 32, 32)); // its middle lies above the card's
    orderedStop(card, "cardRow", QRect(0, 100, 400, 20));
    orderedStop(&page, "below", QRect(0, 200, 400, 40));
    auto *inert = new QWidget(&page);
    inert->setGeometry(0, 300, 400, 40); // no stop: left out

    EXPECT_EQ(orderedNames(tabStopsAsShown(&page)),
        (QStringList { "left", "right", "card", "cardMenu", "cardRow", "below" }));
}
