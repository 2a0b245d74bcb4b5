#include "gui/kit/choice_chip.h"
#include "gui/kit/tappable.h"

#include "gui/kit/card_frame.h"
#include "gui/kit/tab_order.h"
#include "gui/theme/app_theme.h"

#include "support/pixels_near.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Where a press and its release land on a 100 x 40 view, and with which button.
struct TapGesture
{
    const char *what;
    Qt::MouseButton button;
    QPoint release;
    int taps;
};

// One kind of tappable, made with a tap that counts into `taps` (or none when `taps` is null).
struct TappableKind
{
    const char *what;
    std::function<std::unique_ptr<QWidget>(int *taps)> make;
};

const TappableKind kKinds[] = {
    { "Tappable<QWidget>",
        [](int *taps) {
            return std::make_unique<Tappable<QWidget>>(
                taps ? std::function<void()>([taps] { ++*taps; }) : std::function<void()>());
        } },
    { "LeftClickTappable<QLabel>",
        [](int *taps) {
            return std::make_unique<LeftClickTappable<QLabel>>(
                taps ? std::function<void()>([taps] { ++*taps; }) : std::function<void()>(),
                QStringLiteral("Details"));
        } },
    { "LeftClickTappable<CardFrame>",
        [](int *taps) {
            return std::make_unique<LeftClickTappable<CardFrame>>(
                taps ? std::function<void()>([taps] { ++*taps; }) : std::function<void()>(),
                buildCardBg({ .cornerSize = 12 }));
        } },
};

// A key sent to a focused tappable, and how many taps it makes.
struct KeyPress
{
    const char *what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int taps;
};

// A tappable that paints itself over: the outline must still show on top.
template<typename Base> class FilledTap : public Base
{
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(this->rect(), QColor(40, 40, 40));
    }
};

int outlinePixels(QWidget *view)
{
    return pixelsNear(view->grab().toImage(), AppTheme::current().colorScheme.secondary, 40);
}

} // namespace

// With a tap, every kind is a Tab stop that Return, Enter or Space presses once per press (a held
// key's repeats and keys with modifiers do not); without one it is no stop and no key taps it.
TEST(Tappables, WithATapTheyAreTabStopsPressedByReturnEnterOrSpace)
{
    const KeyPress presses[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier, false, 1 },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 1 },
        { "Space", Qt::Key_Space, Qt::NoModifier, false, 1 },
        { "Space held down", Qt::Key_Space, Qt::NoModifier, true, 0 },
        { "Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, 0 },
        { "a letter", Qt::Key_A, Qt::NoModifier, false, 0 },
    };
    for (const TappableKind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        int taps = 0;
        const std::unique_ptr<QWidget> view = kind.make(&taps);
        EXPECT_EQ(view->focusPolicy(), Qt::TabFocus) << "a click must not take the keys";
        for (const KeyPress &press : presses) {
            SCOPED_TRACE(press.what);
            taps = 0;
            QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers,
                press.key == Qt::Key_Space ? QStringLiteral(" ") : QString(), press.autoRepeat);
            QApplication::sendEvent(view.get(), &event);
            EXPECT_EQ(taps, press.taps);
        }

        const std::unique_ptr<QWidget> inert = kind.make(nullptr);
        EXPECT_EQ(inert->focusPolicy(), Qt::NoFocus) << "nothing to press: no stop";
        QTest::keyClick(inert.get(), Qt::Key_Return); // nothing to run
    }
}

// Reached by Tab the tappable draws the kit's outline, over what a derived view paints itself;
// a click taps without taking the keys, and the outline goes with the keys.
TEST(Tappables, TheOutlineShowsWhileTheKeysAreHeldOverTheViewsOwnPainting)
{
    int taps = 0;
    QWidget window; // a field first takes the keys as the window opens
    auto *field = new QLineEdit(&window);
    auto *leftClick = new FilledTap<LeftClickTappable<QWidget>>([&taps] { ++taps; }, &window);
    auto *anyClick = new FilledTap<Tappable<QWidget>>([&taps] { ++taps; }, &window);
    leftClick->setGeometry(0, 40, 160, 48);
    anyClick->setGeometry(0, 100, 160, 48);
    window.resize(200, 160);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QWidget *view : { static_cast<QWidget *>(leftClick), static_cast<QWidget *>(anyClick) }) {
        SCOPED_TRACE(view == leftClick ? "LeftClickTappable" : "Tappable");
        field->setFocus();
        EXPECT_EQ(outlinePixels(view), 0);

        taps = 0;
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(80, 24));
        EXPECT_EQ(taps, 1);
        EXPECT_FALSE(view->hasFocus());
        EXPECT_EQ(outlinePixels(view), 0) << "a click drew the outline";

        view->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view->hasFocus());
        EXPECT_GT(outlinePixels(view), 100) << "no outline while it holds the keys";
        field->setFocus();
        EXPECT_EQ(outlinePixels(view), 0);
    }
}

// The outline follows how the keys came last: a row made anew after a click holds the keys
// without it (it drew the outline, as if Tab had brought them), one made anew after Return keeps
// it; a click beside the control that holds the keys hides it, the next key shows it again.
TEST(Tappables, TheOutlineShowsOnlyWhileTheKeyboardLastMovedOrUsedTheKeys)
{
    int taps = 0;
    QWidget window;
    window.resize(200, 160);
    QHash<int, QWidget *> rows;
    const auto makeRows = [&] {
        for (const int key : { 0, 1 }) {
            auto *row = new FilledTap<LeftClickTappable<QWidget>>([&taps] { ++taps; }, &window);
            row->setGeometry(0, 40 + key * 56, 160, 48);
            row->show();
            rows.insert(key, row);
        }
    };
    // The view's rows made anew after the tap, keeping the keys on the row that held them.
    const auto rebuild = [&] {
        const KeysOnRebuiltRow<int> keys(&window, rows);
        qDeleteAll(rows);
        rows.clear();
        makeRows();
        keys.restore(rows);
    };
    makeRows();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    rows[1]->setFocus(Qt::TabFocusReason);
    EXPECT_GT(outlinePixels(rows[1]), 100) << "reached by Tab";
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(190, 10));
    ASSERT_TRUE(rows[1]->hasFocus());
    EXPECT_EQ(outlinePixels(rows[1]), 0) << "a click beside it";
    QTest::keyClick(rows[1], Qt::Key_Down);
    EXPECT_GT(outlinePixels(rows[1]), 100) << "a key";

    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(80, 24));
    EXPECT_EQ(taps, 1);
    rebuild();
    ASSERT_TRUE(rows[1]->hasFocus());
    EXPECT_EQ(outlinePixels(rows[1]), 0) << "the row made anew after a click";

    QTest::keyClick(rows[1], Qt::Key_Return);
    EXPECT_EQ(taps, 2);
    rebuild();
    ASSERT_TRUE(rows[1]->hasFocus());
    EXPECT_GT(outlinePixels(rows[1]), 100) << "the row made anew after Return";
}

// A choice chip (a filter of a list) held by the keys shows the kit's outline; a click does not
// take them.
TEST(Tappables, AChoiceChipShowsTheOutlineWhileItHoldsTheKeys)
{
    int taps = 0;
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *chip = new NXChoiceChip(
        QStringLiteral("Month"), [&taps] { ++taps; },
        { .bordered = true, .radius = 16, .height = 30 }, &window);
    chip->setGeometry(0, 40, 120, 30);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    const int plain = outlinePixels(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(chip->hasFocus());
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chip->hasFocus());
    EXPECT_GT(outlinePixels(chip), plain + 100) << "no outline while it holds the keys";
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    field->setFocus();
    EXPECT_EQ(outlinePixels(chip), plain);
}

TEST(LeftClickTappable, OnlyALeftReleaseOverTheViewTaps)
{
    const TapGesture gestures[] = {
        { "left click", Qt::LeftButton, QPoint(50, 20), 1 },
        { "right click", Qt::RightButton, QPoint(50, 20), 0 },
        { "middle click", Qt::MiddleButton, QPoint(50, 20), 0 },
        { "left press dragged off", Qt::LeftButton, QPoint(150, 20), 0 },
    };
    for (const TapGesture &gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        int taps = 0;
        LeftClickTappable<QWidget> view([&taps] { ++taps; });
        view.resize(100, 40);
        view.show();
        QTest::mousePress(&view, gesture.button, {}, QPoint(50, 20));
        QTest::mouseRelease(&view, gesture.button, {}, gesture.release);
        EXPECT_EQ(taps, gesture.taps);
    }
}

TEST(LeftClickTappable, PointsOnlyWithATapAndBuildsItsBaseFromTheRest)
{
    int taps = 0;
    LeftClickTappable<QLabel> link([&taps] { ++taps; }, QStringLiteral("Installments"));
    EXPECT_EQ(link.text(), QStringLiteral("Installments"));
    EXPECT_TRUE(link.hasTap());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    LeftClickTappable<CardFrame> inert({}, buildCardBg({ .cornerSize = 0 }));
    EXPECT_FALSE(inert.hasTap());
    EXPECT_EQ(inert.cursor().shape(), Qt::ArrowCursor);
    inert.resize(100, 40);
    inert.show();
    QTest::mouseClick(&inert, Qt::LeftButton, {}, QPoint(50, 20)); // nothing to run
    EXPECT_EQ(taps, 0);
}
