/*
 * Drives an NXSlidableRow with hand-made mouse and wheel events and checks where it comes to rest,
 * which actions run and when a click counts as a tap. Each test builds its own SlideFixture, which
 * owns the window and records what ran. The checks read the row's offset, 0 when closed and 120
 * when open. The row may take time to settle, so most of them spin the event loop until the offset
 * arrives.
 */
#include "gui/kit/slidable_row.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A row 400 wide whose two actions take 0.3 of it, and what ran.
struct SlideFixture
{
    // The row's callbacks write to ran and taps through this. Both are declared before window, so
    // they are destroyed after it and the row it owns.
    QStringList ran;
    int taps = 0;
    QWidget window;
    NXSlidableRow *row;

    SlideFixture()
    {
        auto *face = new QLabel(QStringLiteral("Food"));
        face->setMinimumHeight(56);
        row = new NXSlidableRow(face,
            { { [] { return QStringLiteral("Edit"); }, [] { return QColor(0xFF9138); },
                  [this] { ran << QStringLiteral("edit"); } },
                { [] { return QStringLiteral("Delete"); }, [] { return QColor(Qt::red); },
                    [this] { ran << QStringLiteral("delete"); } } },
            0.3, &window);
        QObject::connect(row, &NXSlidableRow::tapped, row, [this] { ++taps; });
        // The extent is 0.3 of this width: 400 * 0.3 = 120, the figure the tests build on.
        row->setGeometry(0, 0, 400, 56);
        window.resize(400, 56);
        window.show();
    }

    // Sends straight to the row, which has handled the event when this returns. buttons is what is
    // still held afterwards, hence NoButton for a release.
    void mouse(QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPointF at(x, 28);
        QMouseEvent event(type, at, row->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    }

    // Moves in four equal steps: 300 to 260 passes 290, 280, 270 and 260.
    void drag(int from, int to)
    {
        mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / 4);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    QList<QPushButton *> visibleActions() const
    {
        QList<QPushButton *> shown;
        for (QPushButton *button : row->findChildren<QPushButton *>())
            if (button->isVisible())
                shown << button;
        return shown;
    }
};

} // namespace

TEST(NXSlidableRow, DragPastHalfTheExtentOpensAndLessSnapsBack)
{
    SlideFixture f;
    EXPECT_EQ(f.row->extent(), 120);
    EXPECT_TRUE(f.visibleActions().isEmpty()); // nothing shows behind a closed row

    f.drag(300, 260); // 40 of 120: back
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 0; }, 2000));
    EXPECT_FALSE(f.row->isOpen());
    EXPECT_EQ(f.taps, 0); // a drag is no tap

    f.drag(300, 200); // 100 of 120: open
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 120; }, 2000));
    EXPECT_TRUE(f.row->isOpen());
    const QList<QPushButton *> actions = f.visibleActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Edit"));
    EXPECT_GE(actions.at(0)->x(), 400 - 120);

    // A click on the open row closes it instead of tapping.
    f.mouse(QEvent::MouseButtonPress, 100);
    f.mouse(QEvent::MouseButtonRelease, 100, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 0; }, 2000));
    EXPECT_EQ(f.taps, 0);
    // Closed, a click taps.
    f.mouse(QEvent::MouseButtonPress, 100);
    f.mouse(QEvent::MouseButtonRelease, 100, Qt::NoButton);
    EXPECT_EQ(f.taps, 1);
    // Dragging right from closed does not move it past its place.
    f.drag(100, 200);
    EXPECT_EQ(f.row->offset(), 0);
}

TEST(NXSlidableRow, AnActionClosesTheRowAndRunsAndASidewaysSwipeOpensIt)
{
    SlideFixture f;
    f.row->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 120; }, 2000));
    // Index 1 is Delete, as the buttons are expected in the order the actions were given. The
    // checks below don't wait, so the row has to be at 0 by the time click() returns.
    f.visibleActions().at(1)->click();
    EXPECT_EQ(f.ran, QStringList { QStringLiteral("delete") });
    EXPECT_EQ(f.row->offset(), 0);
    EXPECT_FALSE(f.row->isOpen());

    // A touchpad swipe to the left (pixel deltas), then the pause that settles it.
    const QPointF at(200, 28);
    // Five deltas of 20 pixels make 100, short of the full 120 but past half of it (60), so the
    // pause carries the row on to open.
    for (int i = 0; i < 5; ++i) {
        QWheelEvent swipe(at, f.row->mapToGlobal(at), QPoint(-20, 0), QPoint(-80, 0), Qt::NoButton,
            Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(f.row, &swipe);
    }
    EXPECT_EQ(f.row->offset(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 120; }, 2000));
    EXPECT_TRUE(f.row->isOpen());

    // A mostly upward swipe is the list's to scroll.
    f.row->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.row->offset() == 0; }, 2000));
    QWheelEvent up(at, f.row->mapToGlobal(at), QPoint(-5, 40), QPoint(-20, 160), Qt::NoButton,
        Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(f.row, &up);
    // A new event starts out accepted, so false here means it was turned down and is left for a
    // parent.
    EXPECT_FALSE(up.isAccepted());
    EXPECT_EQ(f.row->offset(), 0);
}
