// The order of Tab stops as they are shown (gui/kit/tab_order.h).
#include "gui/kit/tab_order.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

// A list made anew under the keys: they stay on the row of the same key, or go to the nearest
// row left when it went (the one after it, else the one before), or stay with the page when no
// row is left; rows that take no keys (hidden) are passed over; a button on a row that held them
// (the row itself no stop) gives them to that button of the new row.
TEST(TabOrder, KeysStayOnTheRebuiltRowOrTheNearestOne)
{
    struct Case
    {
        const char *name;
        int focused;
        QList<int> keptKeys;
        QList<int> hiddenKeys;
        bool onButton; // the keys on a button of the row, which takes none itself
        const char *expected; // the stop's name, or "page"
    };
    const QList<Case> cases {
        { "same row", 2, { 0, 1, 2, 3 }, {}, false, "row2" },
        { "row gone: the one after", 1, { 0, 2, 3 }, {}, false, "row2" },
        { "last row gone: the one before", 3, { 0, 1, 2 }, {}, false, "row2" },
        { "next hidden: the one before", 1, { 0, 2, 3 }, { 2 }, false, "row0" },
        { "several gone", 1, { 3 }, {}, false, "row3" },
        { "none left", 1, {}, {}, false, "page" },
        { "a button on the row", 2, { 0, 1, 2, 3 }, {}, true, "button2" },
        { "a button on a row gone", 2, { 0, 1, 3 }, {}, true, "button3" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.setObjectName(QStringLiteral("page"));
        page.resize(300, 300);
        const auto makeRow = [&page, &c](int key) {
            QWidget *row = orderedStop(
                &page, qPrintable(QStringLiteral("row%1").arg(key)), QRect(0, key * 50, 300, 40));
            if (c.onButton) {
                row->setFocusPolicy(Qt::NoFocus);
                orderedStop(
                    row, qPrintable(QStringLiteral("button%1").arg(key)), QRect(250, 5, 40, 30));
            }
            return row;
        };
        QHash<int, QWidget *> rows;
        // Keys out of their shown order, so that the order comes from the places.
        for (const int key : { 3, 1, 0, 2 })
            rows.insert(key, makeRow(key));
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QWidget *first
            = c.onButton ? rows.value(c.focused)->findChild<QWidget *>() : rows.value(c.focused);
        first->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(first->hasFocus());

        const KeysOnRebuiltRow<int> keys(&page, rows);
        qDeleteAll(rows);
        rows.clear();
        for (const int key : c.keptKeys) {
            QWidget *row = makeRow(key);
            row->setVisible(!c.hiddenKeys.contains(key));
            rows.insert(key, row);
        }
        keys.restore(rows);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.expected));
    }
}
