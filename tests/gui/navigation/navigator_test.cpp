#include "gui/navigation/base_page.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"

#include "base/eventbus/event_bus.h"
#include "base/utils/when_done.h"

#include "support/click_runs.h"
#include "support/kit_fixture.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// A page that counts its two phases and listens to one event.
class ProbePage : public BasePage
{
public:
    explicit ProbePage(QString name)
        : name_(std::move(name))
    { }

    int starts = 0;
    int disposes = 0;
    int retranslations = 0;
    int heard = 0;

protected:
    EventMap initEventBus() override
    {
        return { { QStringLiteral("probe.ping"), [this](const QVariant &) { ++heard; } } };
    }
    void onStart() override { ++starts; }
    void onDispose() override { ++disposes; }
    void retranslate() override { ++retranslations; }

private:
    QString name_;
};

// A form whose start hides its field (the fields of a choice that is off), a button after it.
class FieldHidingPage : public BasePage
{
public:
    FieldHidingPage()
        : field(new QLineEdit(this))
        , button(new QPushButton(QStringLiteral("cancel"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(button);
    }

    QLineEdit *field;
    QPushButton *button;

protected:
    void onStart() override { field->hide(); }
};

QCoro::Task<int> slowLoad()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    co_return 7;
}

// Sheet content that starts a load when it starts and shows the result when it arrives.
class LoadingSheet : public BasePage
{
public:
    explicit LoadingSheet(bool *touched)
        : touched_(touched)
        , label_(new QLabel(QStringLiteral("loading"), this))
    { }

protected:
    void onStart() override
    {
        whenDone(slowLoad(), this, [this](int value) {
            *touched_ = true;
            label_->setText(QString::number(value));
        });
    }

private:
    bool *touched_;
    QLabel *label_;
};

class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Navigator::setAnimationsEnabled(false);
        nav = new Navigator;
        nav->resize(800, 600);
        nav->show();
        home = new ProbePage(QStringLiteral("home"));
        nav->push(home);
    }
    void TearDown() override
    {
        delete nav;
        flushDeletes();
    }

    Navigator *nav = nullptr;
    ProbePage *home = nullptr;
};

} // namespace

TEST_F(NavigatorTest, PagesStartOnPushAndRegisterTheirEventsUntilTheyLeave)
{
    auto *page = new ProbePage(QStringLiteral("second"));
    // Made but not pushed: not started, nothing registered.
    EXPECT_EQ(page->starts, 0);
    const int before = EventBus::eventBus().listenerCount(QStringLiteral("probe.ping"));
    nav->push(page);
    EXPECT_EQ(page->starts, 1);
    EXPECT_EQ(page->retranslations, 1);
    EXPECT_EQ(EventBus::eventBus().listenerCount(QStringLiteral("probe.ping")), before + 1);
    EventBus::eventBus().sendEvent(QStringLiteral("probe.ping"));
    EXPECT_EQ(page->heard, 1);
    EXPECT_EQ(home->heard, 1);

    QPointer<ProbePage> guard(page);
    EXPECT_TRUE(nav->pop());
    EXPECT_EQ(page->disposes, 1);
    EXPECT_EQ(EventBus::eventBus().listenerCount(QStringLiteral("probe.ping")), before);
    EventBus::eventBus().sendEvent(QStringLiteral("probe.ping"));
    EXPECT_EQ(home->heard, 2);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());

    // The first page stays.
    EXPECT_FALSE(nav->pop());
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(home->disposes, 0);
}

TEST_F(NavigatorTest, APageClosedWhileItSlidesInLeavesCleanly)
{
    // A page that closes itself on a quick answer is popped during its entrance: the exit must
    // not pull the fading effect from under the entrance (a use after free under ASan).
    Navigator::setAnimationsEnabled(true);
    auto *page = new ProbePage(QStringLiteral("quick"));
    QPointer<ProbePage> guard(page);
    nav->push(page);
    QTest::qWait(40);
    EXPECT_TRUE(nav->pop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_EQ(nav->depth(), 1);
    Navigator::setAnimationsEnabled(false);
}

TEST_F(NavigatorTest, AwaitedPagesAndSheetsCompleteWithTheResultTheyCloseWith)
{
    auto *page = new ProbePage(QStringLiteral("picker"));
    auto pageResult = gotoPageForResult(home, page);
    EXPECT_FALSE(pageResult.isReady());
    auto *sheet = new QLabel(QStringLiteral("sheet"));
    auto sheetResult = showSheet(page, sheet);
    EXPECT_EQ(nav->depth(), 3);
    EXPECT_EQ(nav->kindAt(2), Navigator::Kind::BottomSheet); // 800 wide: not the desktop layout

    EXPECT_TRUE(closeRoute(sheet, QStringLiteral("chosen")));
    EXPECT_EQ(QCoro::waitFor(sheetResult).toString(), QStringLiteral("chosen"));
    EXPECT_TRUE(page->closePage(42));
    EXPECT_EQ(QCoro::waitFor(pageResult).toInt(), 42);

    // Closed without a value, or by the barrier: no result.
    auto plain = showSheet(home, new QLabel(QStringLiteral("x")));
    EXPECT_TRUE(nav->pop());
    EXPECT_FALSE(QCoro::waitFor(plain).isValid());

    // The window goes away with routes open: their openers hear "no result".
    auto open = gotoPageForResult(home, new ProbePage(QStringLiteral("left open")));
    delete nav;
    nav = nullptr;
    EXPECT_FALSE(QCoro::waitFor(open).isValid());
    nav = new Navigator; // for TearDown
}

TEST_F(NavigatorTest, ReplaceAndCloseTouchOnlyTheirRoutes)
{
    auto *a = new ProbePage(QStringLiteral("a"));
    auto resultA = gotoPageForResult(home, a);
    auto *b = new ProbePage(QStringLiteral("b"));
    nav->replace(b, QStringLiteral("replaced"));
    EXPECT_EQ(QCoro::waitFor(resultA).toString(), QStringLiteral("replaced"));
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->top(), b);

    // Closing a route below the top leaves the routes above it.
    auto *sheet = new QLabel(QStringLiteral("over b"));
    auto sheetResult = showSheet(b, sheet);
    EXPECT_TRUE(closeRoute(b));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_FALSE(sheetResult.isReady());
    nav->popToFirst();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(sheetResult.isReady());
}

// A page put under the routes above the home starts hidden there and shows once they leave;
// on top it is pushed; under a route no navigator holds it is refused and deleted.
TEST_F(NavigatorTest, InsertedPagesStandUnderTheRoutesAboveThem)
{
    auto *over = new ProbePage(QStringLiteral("over"));
    nav->push(over);
    auto *sheet = new QLabel(QStringLiteral("sheet"));
    auto sheetResult = showSheet(over, sheet);
    auto *under = new ProbePage(QStringLiteral("under"));
    ASSERT_TRUE(nav->insertPage(home, under));
    EXPECT_EQ(nav->contentAt(1), under);
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_EQ(under->starts, 1);
    EXPECT_FALSE(under->isVisible()) << "covered by the page above";
    EXPECT_TRUE(over->isVisible());

    nav->pop();
    nav->pop();
    flushDeletes();
    EXPECT_EQ(nav->top(), under);
    EXPECT_TRUE(under->isVisible());

    auto *onTop = new ProbePage(QStringLiteral("on top"));
    ASSERT_TRUE(nav->insertPage(under, onTop));
    EXPECT_EQ(nav->top(), onTop);
    EXPECT_TRUE(onTop->isVisible());

    QPointer<ProbePage> stray = new ProbePage(QStringLiteral("stray"));
    QLabel outside;
    EXPECT_FALSE(nav->insertPage(&outside, stray));
    EXPECT_TRUE(stray.isNull());
    EXPECT_TRUE(sheetResult.isReady());
}

// A page taken off the stack lives on, started and hidden, for another place; the routes above
// it stay and the page under it shows when it was on top. The first page, a sheet and a widget
// inside a page are no pages to take.
TEST_F(NavigatorTest, APageTakenOffLivesOnStartedAndLeavesTheRoutesAboveIt)
{
    Navigator::setAnimationsEnabled(true);
    auto *taken = new ProbePage(QStringLiteral("taken"));
    nav->push(taken); // its entrance still runs as it is taken
    auto *inside = new QLabel(taken);
    auto *above = new ProbePage(QStringLiteral("above"));
    nav->push(above);
    auto *sheet = new QLabel(QStringLiteral("sheet"));
    auto sheetResult = showSheet(above, sheet);

    EXPECT_EQ(nav->takePage(home), nullptr);
    EXPECT_EQ(nav->takePage(sheet), nullptr);
    EXPECT_EQ(nav->takePage(inside), nullptr);
    const std::unique_ptr<ProbePage> page(static_cast<ProbePage *>(nav->takePage(taken)));
    ASSERT_EQ(page.get(), taken);
    EXPECT_EQ(nav->depth(), 3);
    EXPECT_EQ(nav->contentAt(1), above);
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_FALSE(sheetResult.isReady());
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(page->isStarted());
    EXPECT_EQ(page->disposes, 0);
    EXPECT_EQ(page->graphicsEffect(), nullptr) << "its entrance ended";
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    spinFor(400);
    EXPECT_EQ(page->pos(), QPoint(0, 0)) << "nothing moves it any more";
    Navigator::setAnimationsEnabled(false);

    nav->popToFirst();
    flushDeletes();
    EXPECT_EQ(page->disposes, 0);
    auto *last = new ProbePage(QStringLiteral("last"));
    nav->push(last);
    const std::unique_ptr<QWidget> lastTaken(nav->takePage(last));
    EXPECT_EQ(nav->top(), home);
    EXPECT_TRUE(home->isVisible());
}

TEST_F(NavigatorTest, ASheetClosedWhileItsLoadIsRunningIsNeverTouchedAgain)
{
    bool touched = false;
    auto *sheet = new LoadingSheet(&touched);
    QPointer<LoadingSheet> guard(sheet);
    auto result = showSheet(home, sheet);
    EXPECT_TRUE(closeRoute(sheet, 1));
    EXPECT_EQ(QCoro::waitFor(result).toInt(), 1);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    bool other = false; // a load started later, so this one has surely finished
    auto *witness = new LoadingSheet(&other);
    showSheet(home, witness);
    spinUntil([&] { return other; }, 5000);
    EXPECT_FALSE(touched);

    // Left open, the same sheet shows its result.
    bool shown = false;
    showSheet(home, new LoadingSheet(&shown));
    spinUntil([&] { return shown; }, 5000);
    EXPECT_TRUE(shown);
}

TEST_F(NavigatorTest, SheetsAreDialogsOnTheDesktopLayoutOrWhenAsked)
{
    showSheet(home, new QLabel(QStringLiteral("asked")), { .showAsDialog = true });
    EXPECT_EQ(nav->kindAt(1), Navigator::Kind::Dialog);
    nav->resize(1100, 700);
    showSheet(home, new QLabel(QStringLiteral("desktop")));
    EXPECT_EQ(nav->kindAt(2), Navigator::Kind::Dialog);
    nav->resize(1099, 700);
    showSheet(home, new QLabel(QStringLiteral("tablet")));
    EXPECT_EQ(nav->kindAt(3), Navigator::Kind::BottomSheet);
}

// A sheet over a dialog closed by Escape gives the keys back to the dialog, whose own Escape then
// closes it: the keys stayed with the sheet that had gone, so the dialog ignored them.
// A click on the barrier closes the sheet; the second half of a double click whose first click
// opened the sheet (a row tapped with a double click) lands on the barrier too and leaves it
// open.
TEST_F(NavigatorTest, TheBarrierClosesTheSheetOnAClickOfItsOwnOnly)
{
    for (const ClickRun run : { ClickRun::StraySecondHalf, ClickRun::SingleClick }) {
        SCOPED_TRACE(run == ClickRun::SingleClick ? "a click" : "a second half");
        auto *sheet = new QLabel(QStringLiteral("sheet"));
        showSheet(home, sheet);
        ASSERT_EQ(nav->top(), sheet);
        QWidget *host = sheet->parentWidget()->parentWidget();
        const QPoint barrier(host->width() / 2, 4);
        ASSERT_FALSE(sheet->parentWidget()->geometry().contains(barrier));
        playClickRun(host, barrier, run, 10000);
        flushDeletes();
        EXPECT_EQ(nav->top() == sheet, run == ClickRun::StraySecondHalf);
        if (nav->top() == sheet)
            nav->pop();
        flushDeletes();
    }
}

TEST_F(NavigatorTest, TheKeysGoBackToTheOverlayBelowOneThatCloses)
{
    nav->resize(1100, 700);
    auto *below = new QPushButton(QStringLiteral("below"));
    showSheet(home, below, { .showAsDialog = true });
    auto *above = new QPushButton(QStringLiteral("above"));
    showSheet(below, above);
    ASSERT_EQ(nav->top(), above);
    EXPECT_EQ(nav->focusWidget(), above);

    QTest::keyClick(nav->focusWidget(), Qt::Key_Escape);
    flushDeletes();
    ASSERT_EQ(nav->top(), below);
    ASSERT_EQ(nav->focusWidget(), below);
    QTest::keyClick(nav->focusWidget(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(nav->top(), home);
}

// A sheet or dialog opening gives the keys to its first field or list, never to a button before
// it: a close button drew its focus ring on a dialog opened by the mouse, and Return pressed it.
// With nothing to type or move in, the host holds the keys: Escape closes, Tab reaches the first
// button.
TEST_F(NavigatorTest, AnOpenedSheetGivesTheKeysToAFieldOrAListNeverToAButton)
{
    nav->resize(1100, 700);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    enum class Second { Field, List, Button };
    for (const Second second : { Second::Field, Second::List, Second::Button }) {
        SCOPED_TRACE(int(second));
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *close = new QPushButton(QStringLiteral("close"));
        layout->addWidget(new QLabel(QStringLiteral("title")));
        layout->addWidget(close);
        QWidget *other = second == Second::Field ? static_cast<QWidget *>(new QLineEdit)
            : second == Second::List             ? static_cast<QWidget *>(new QListWidget)
                                                 : new QPushButton(QStringLiteral("other"));
        layout->addWidget(other);
        showSheet(home, content, { .showAsDialog = true });
        ASSERT_EQ(nav->top(), content);
        EXPECT_FALSE(close->hasFocus());
        if (second != Second::Button) {
            EXPECT_TRUE(other->hasFocus());
        } else {
            EXPECT_FALSE(other->hasFocus());
            QWidget *holder = QApplication::focusWidget();
            ASSERT_NE(holder, nullptr);
            EXPECT_FALSE(content->isAncestorOf(holder)) << "the host holds the keys";
            QTest::keyClick(holder, Qt::Key_Tab);
            EXPECT_TRUE(close->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        EXPECT_EQ(nav->top(), home);
    }

    // The keys are given once the content has started: a field its start hides never had them,
    // so they did not pass on to the button after it.
    auto *form = new FieldHidingPage;
    showSheet(home, form, { .showAsDialog = true });
    ASSERT_EQ(nav->top(), form);
    EXPECT_FALSE(form->field->isVisible());
    EXPECT_FALSE(form->button->hasFocus());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(form->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(nav->top(), home);
}

// A page pushed over one whose control holds the keys takes them itself: hidden with them, the
// page below passed them down the Tab chain to the new page's first stop (its back button, drawn
// as reached by the keyboard). Popped, the page below has them where it had them.
TEST_F(NavigatorTest, APushedPageTakesTheKeysItselfNotItsFirstStop)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *below = new BasePage;
    auto *held = new QPushButton(QStringLiteral("held"), below);
    nav->push(below);
    held->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(held->hasFocus());

    auto *above = new BasePage;
    auto *back = new QPushButton(QStringLiteral("back"), above);
    (new QVBoxLayout(above))->addWidget(back);
    nav->push(above);
    ASSERT_EQ(nav->top(), above);
    EXPECT_FALSE(back->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), above);

    nav->pop();
    flushDeletes();
    EXPECT_EQ(QApplication::focusWidget(), held);
}

// Tab and Shift+Tab over an open sheet or dialog stop only on its controls: the host around it
// (the dimmed barrier, which draws no mark) was a stop of its own, where a press landed on
// nothing seen. The host still holds the keys when nothing inside takes them, so Escape closes.
// Tab over a sheet or dialog goes round its own controls: never to its host, nor to the page
// beneath it (there, Escape closed the page and left the sheet open).
TEST_F(NavigatorTest, TabOverASheetNeverStopsOnItsHost)
{
    nav->resize(1100, 700);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *beneath = new QPushButton(QStringLiteral("beneath"), home);
    beneath->show();
    for (const bool dialog : { false, true }) {
        for (const bool backwards : { false, true }) {
            SCOPED_TRACE(testing::Message() << "dialog " << dialog << ", backwards " << backwards);
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            auto *first = new QPushButton(QStringLiteral("first"));
            auto *second = new QPushButton(QStringLiteral("second"));
            layout->addWidget(first);
            layout->addWidget(second);
            showSheet(home, content, { .showAsDialog = dialog });
            ASSERT_EQ(nav->top(), content);
            QWidget *host = QApplication::focusWidget();
            ASSERT_NE(host, nullptr);
            ASSERT_NE(qobject_cast<OverlayRouteHost *>(host), nullptr) << "the host holds the keys";
            EXPECT_FALSE(host->focusPolicy() & Qt::TabFocus);

            const QList<TabStop> stops = walkTabStops(12, backwards);
            ASSERT_FALSE(stops.isEmpty());
            EXPECT_EQ(stops.first().widget, backwards ? second : first);
            for (const TabStop &stop : stops) {
                EXPECT_EQ(qobject_cast<OverlayRouteHost *>(stop.widget), nullptr)
                    << "a stop on the host";
                EXPECT_TRUE(content->isAncestorOf(stop.widget)) << "a stop outside the sheet";
            }
            // Its two buttons, then round again to the first.
            EXPECT_EQ(stops.size(), 2);
            EXPECT_EQ(QApplication::focusWidget(), stops.first().widget);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            flushDeletes();
            ASSERT_EQ(nav->top(), home);
        }
    }
}

namespace {

// A page of a long text in a scroll area (which takes no focus), a button above it, a button
// and a field inside it.
class LongTextPage : public BasePage
{
public:
    LongTextPage()
        : above(new QPushButton(QStringLiteral("above"), this))
        , scroll(new QScrollArea(this))
        , inside(new QPushButton(QStringLiteral("inside")))
        , field(new QLineEdit)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(above);
        layout->addWidget(scroll, 1);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->addWidget(inside);
        column->addWidget(field);
        auto *text = new QLabel(QStringLiteral("line\n").repeated(200));
        column->addWidget(text);
        scroll->setWidget(body);
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
    }
    int value() const { return scroll->verticalScrollBar()->value(); }
    int maximum() const { return scroll->verticalScrollBar()->maximum(); }

    QPushButton *above;
    QScrollArea *scroll;
    QPushButton *inside;
    QLineEdit *field;
};

} // namespace

// The keys that scroll reach a page's scroll area when no control takes them: from the page
// itself, a button above the list, or the only button inside it (Home and End, which the area
// alone never took). A field keeps Home and End for its text; a page with nothing to scroll passes
// the keys on.
TEST_F(NavigatorTest, ThePagesKeysScrollItWhenNoControlTakesThem)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *page = new LongTextPage;
    nav->push(page);
    ASSERT_GT(page->maximum(), 0);
    const int step = page->scroll->verticalScrollBar()->singleStep();
    const int pageStep = page->scroll->verticalScrollBar()->pageStep();
    for (QWidget *holder : { static_cast<QWidget *>(page), static_cast<QWidget *>(page->above),
             static_cast<QWidget *>(page->inside) }) {
        SCOPED_TRACE(holder->metaObject()->className());
        page->scroll->verticalScrollBar()->setValue(0);
        holder->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(holder->hasFocus());
        const struct
        {
            Qt::Key key;
            int expected;
        } presses[] = {
            { Qt::Key_End, page->maximum() },
            { Qt::Key_Home, 0 },
            { Qt::Key_PageDown, pageStep },
            { Qt::Key_PageUp, 0 },
        };
        for (const auto &press : presses) {
            QTest::keyClick(holder, press.key);
            EXPECT_EQ(page->value(), press.expected) << press.key;
        }
        if (holder == page) {
            // The arrows as well (a button takes them to move the keys on).
            QTest::keyClick(holder, Qt::Key_Down);
            EXPECT_EQ(page->value(), step);
            QTest::keyClick(holder, Qt::Key_Up);
            EXPECT_EQ(page->value(), 0);
        }
        EXPECT_EQ(QApplication::focusWidget(), holder) << "the keys stay where they were";
    }

    page->field->setText(QStringLiteral("some text"));
    page->field->setFocus(Qt::TabFocusReason);
    page->scroll->verticalScrollBar()->setValue(0);
    QTest::keyClick(page->field, Qt::Key_End);
    EXPECT_EQ(page->value(), 0) << "the field's End moves its cursor";
    EXPECT_EQ(page->field->cursorPosition(), page->field->text().size());

    // Nothing to scroll: the key goes on to the navigator and is left alone.
    page->scroll->hide();
    page->setFocus(Qt::OtherFocusReason);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(page, &end);
    EXPECT_FALSE(end.isAccepted());
}

namespace {

// A page of a list of rows that Tab reaches (buttons), each with a button inside, and a long text
// under the rows.
class RowListPage : public BasePage
{
public:
    RowListPage()
        : scroll(new QScrollArea(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QPushButton(QStringLiteral("back"), this));
        layout->addWidget(scroll, 1);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        for (int i = 0; i < 40; ++i) {
            auto *row = new QPushButton(QStringLiteral("row %1").arg(i));
            row->setObjectName(QStringLiteral("row%1").arg(i));
            row->setMinimumHeight(48);
            auto *inner = new QPushButton(QStringLiteral("more"), row);
            inner->setObjectName(QStringLiteral("more%1").arg(i));
            inner->setGeometry(4, 4, 40, 20);
            column->addWidget(row);
            rows << row;
        }
        column->addWidget(new QLabel(QStringLiteral("tip")));
        scroll->setWidget(body);
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
    }
    QWidget *named(const QString &name) const { return findChild<QWidget *>(name); }

    QScrollArea *scroll;
    QList<QPushButton *> rows;
};

} // namespace

// Home and End on a row of a list whose rows are Tab stops take the keys to its first or last row
// and show it; Page Up and Down scroll and leave the keys; a control inside a row keeps them.
TEST_F(NavigatorTest, HomeAndEndOnARowTakeTheKeysToTheFirstOrLastRow)
{
    nav->resize(800, 600);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *page = new RowListPage;
    nav->push(page);
    QScrollBar *bar = page->scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const struct
    {
        const char *from;
        QList<Qt::Key> keys;
        const char *holder;
    } cases[] = {
        { "row5", { Qt::Key_End }, "row39" },
        { "row5", { Qt::Key_End, Qt::Key_Home }, "row0" },
        { "row39", { Qt::Key_Home, Qt::Key_PageDown }, "row0" },
        { "row5", { Qt::Key_PageDown, Qt::Key_PageUp }, "row5" },
        { "more5", { Qt::Key_End }, "more5" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        bar->setValue(0);
        page->named(QLatin1String(c.from))->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        QWidget *holder = QApplication::focusWidget();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->objectName(), QLatin1String(c.holder));
        EXPECT_TRUE(isSeenOnScreen(holder) || c.keys.last() == Qt::Key_PageDown
            || holder->objectName() == QLatin1String(c.from))
            << tabStopName(holder).toStdString();
    }
    // End leaves the list at its bottom (the last row and the text under it shown).
    page->rows.at(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->rows.at(3), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(isSeenOnScreen(page->rows.last()));
}

// A sheet with nothing to hold the keys (a long text: the change log) scrolls by them from its
// host.
TEST_F(NavigatorTest, ASheetWithoutControlsScrollsByTheKeysFromItsHost)
{
    nav->resize(1100, 700);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *content = new QScrollArea;
    content->setFocusPolicy(Qt::NoFocus);
    content->setWidget(new QLabel(QStringLiteral("line\n").repeated(200)));
    content->setMinimumHeight(300);
    showSheet(home, content);
    ASSERT_EQ(nav->top(), content);
    QWidget *host = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<OverlayRouteHost *>(host), nullptr);
    QScrollBar *bar = content->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(host, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(host, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(host, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(host, Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(nav->top(), home);
}

// A dialog fades in through an opacity effect on its frame and, once fully shown, keeps none: a
// merely disabled effect left its last half-transparent paint on screen, the page below showing
// through the dialog.
TEST_F(NavigatorTest, ADialogKeepsNoFadeOnceShown)
{
    Navigator::setAnimationsEnabled(true);
    auto *content = new QLabel(QStringLiteral("dialog"));
    showSheet(home, content, { .showAsDialog = true });
    QPointer<QWidget> frame = content->parentWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(qobject_cast<QGraphicsOpacityEffect *>(frame->graphicsEffect()), nullptr)
        << "fading in";
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->graphicsEffect() == nullptr; }, 2000));
    nav->pop();
    EXPECT_TRUE(QTest::qWaitFor(
        [&frame] {
            return frame && qobject_cast<QGraphicsOpacityEffect *>(frame->graphicsEffect());
        },
        1000))
        << "fading out";
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull(); }, 2000));
    Navigator::setAnimationsEnabled(false);
}

// A content that asks for little but needs more: its size hint is small, its minimum is not.
class NeedyContent : public QWidget
{
public:
    NeedyContent(QSize hint, QSize minimum, QSize minimumHint)
        : hint_(hint)
        , minimumHint_(minimumHint.isValid() ? minimumHint : QSize(0, 0))
    {
        setMinimumSize(minimum.expandedTo({ 0, 0 }));
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimumHint_; }

private:
    QSize hint_;
    QSize minimumHint_;
};

TEST(OverlayRouteHost, NeverHoldsTheContentBelowItsMinimumUnlessTheWindowIsSmaller)
{
    struct Case
    {
        const char *name;
        Navigator::Kind kind;
        QSize minimum; // set with setMinimumSize
        QSize minimumHint; // none: the base class's (nothing)
        QSize expected; // the least size the content gets in an 800 x 600 window
    };
    const Case cases[] = {
        // 40 % of the width would be 320.
        { "dialog, wider minimum", Navigator::Kind::Dialog, { 500, 0 }, {}, { 500, 0 } },
        { "dialog, wider minimum hint", Navigator::Kind::Dialog, {}, { 460, 40 }, { 460, 40 } },
        // 75 % of the height would be 450.
        { "dialog, taller minimum", Navigator::Kind::Dialog, { 300, 520 }, {}, { 300, 520 } },
        // A sheet takes 9/16 of the height: 337.
        { "sheet, taller minimum", Navigator::Kind::BottomSheet, { 0, 400 }, {}, { 0, 400 } },
        { "sheet, wider minimum hint", Navigator::Kind::BottomSheet, {}, { 700, 50 }, { 700, 50 } },
        // Only the window bounds it.
        { "dialog, minimum beyond the window", Navigator::Kind::Dialog, { 900, 700 }, {},
            { 800, 600 } },
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(800, 600);
        auto *content = new NeedyContent({ 100, 40 }, c.minimum, c.minimumHint);
        auto *host = new OverlayRouteHost(content, c.kind, {}, &window);
        host->setGeometry(window.rect());
        window.show();
        host->layoutFrame();
        QCoreApplication::processEvents();
        EXPECT_GE(content->width(), c.expected.width()) << c.name;
        EXPECT_GE(content->height(), c.expected.height()) << c.name;
        // The frame holds all of it (nothing cut off at its edge) when the window can.
        if (c.minimum.width() <= 800 && c.minimum.height() <= 600) {
            EXPECT_TRUE(host->frame()->rect().contains(content->geometry())) << c.name;
        }
        EXPECT_LE(host->frame()->width(), 800) << c.name;
        EXPECT_LE(host->frame()->height(), 600) << c.name;
        EXPECT_GE(host->frame()->x(), 0) << c.name;
    }
}

namespace {

// A page of a given size hint, as a page shown in a dialog (the book list, a book's editor).
class SizedPage : public BasePage
{
public:
    explicit SizedPage(QSize hint)
        : hint_(hint)
    { }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

} // namespace

// A page in a dialog over a page in a dialog covers it whole, so nothing of the page below (its
// app bar at the sides) shows around it, and takes its width, so the pages of one flow (a book's
// settings, then its clearing or its migration) keep one width; a small dialog over it (a
// question, a busy box) and a page in a dialog over a plain dialog keep their own size.
TEST_F(NavigatorTest, APageInADialogOverAPageInADialogCoversIt)
{
    nav->resize(1380, 900);
    struct Case
    {
        const char *name;
        bool pageBelow;
        bool pageAbove;
        QSize aboveHint;
        bool covers;
    };
    for (const Case &c : { Case { "page over page", true, true, { 300, 400 }, true },
             Case { "wider page over page", true, true, { 620, 400 }, true },
             Case { "small dialog over page", true, false, { 300, 400 }, false },
             Case { "page over small dialog", false, true, { 300, 400 }, false } }) {
        SCOPED_TRACE(c.name);
        QWidget *below = c.pageBelow ? static_cast<QWidget *>(new SizedPage({ 520, 700 }))
                                     : new NeedyContent({ 520, 700 }, {}, {});
        showSheet(home, below, { .showAsDialog = true });
        QWidget *above = c.pageAbove ? static_cast<QWidget *>(new SizedPage(c.aboveHint))
                                     : new NeedyContent(c.aboveHint, {}, {});
        showSheet(home, above, { .showAsDialog = true });
        QCoreApplication::processEvents();
        auto *belowHost = qobject_cast<OverlayRouteHost *>(below->parentWidget()->parentWidget());
        auto *aboveHost = qobject_cast<OverlayRouteHost *>(above->parentWidget()->parentWidget());
        ASSERT_NE(belowHost, nullptr);
        ASSERT_NE(aboveHost, nullptr);
        const QRect under = belowHost->frame()->geometry();
        const QRect over = aboveHost->frame()->geometry();
        EXPECT_EQ(over.contains(under), c.covers) << over.width() << " x " << over.height();
        if (c.covers) {
            EXPECT_EQ(over.width(), under.width());
        } else {
            EXPECT_LT(over.width(), under.width());
        }
        // A window made smaller lays both out again: still covered, inside the window.
        nav->resize(1200, 800);
        QCoreApplication::processEvents();
        EXPECT_EQ(
            aboveHost->frame()->geometry().contains(belowHost->frame()->geometry()), c.covers);
        if (c.covers) {
            EXPECT_EQ(aboveHost->frame()->width(), belowHost->frame()->width());
        }
        EXPECT_TRUE(nav->rect().contains(aboveHost->frame()->geometry()));
        closeRoute(above);
        closeRoute(below);
        flushDeletes();
        nav->resize(1380, 900);
    }
}

// A page whose content cannot be narrower than the dialog below still shows whole over it.
TEST_F(NavigatorTest, APageThatNeedsMoreWidthThanTheDialogBelowIsWiderThanIt)
{
    nav->resize(1380, 900);
    auto *below = new SizedPage({ 520, 700 });
    showSheet(home, below, { .showAsDialog = true });
    auto *above = new SizedPage({ 300, 400 });
    above->setMinimumWidth(600);
    showSheet(home, above, { .showAsDialog = true });
    QCoreApplication::processEvents();
    EXPECT_GE(above->width(), 600);
    auto *belowHost = qobject_cast<OverlayRouteHost *>(below->parentWidget()->parentWidget());
    auto *aboveHost = qobject_cast<OverlayRouteHost *>(above->parentWidget()->parentWidget());
    ASSERT_NE(belowHost, nullptr);
    ASSERT_NE(aboveHost, nullptr);
    EXPECT_TRUE(aboveHost->frame()->geometry().contains(belowHost->frame()->geometry()));
}

namespace {
// A control that notes why it last got the keys.
class ReasonProbe : public QWidget
{
public:
    explicit ReasonProbe(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setMinimumSize(20, 20);
    }
    std::optional<Qt::FocusReason> reason;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        reason = event->reason();
        QWidget::focusInEvent(event);
    }
};
} // namespace

// A page pushed while a control of the page below holds the keys by a click: hiding the page
// below does not pass them on as Tab does (the new page's first control would draw the
// keyboard's outline after a mouse click); the page closed, the opener has them back.
TEST_F(NavigatorTest, APagePushedUnderTheMouseGetsTheKeysAsNoTabAndGivesThemBack)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *opener = new QPushButton(QStringLiteral("open"), home);
    opener->show();
    for (const bool sheetOnTop : { false, true }) {
        SCOPED_TRACE(sheetOnTop ? "a page over a sheet" : "a page over a page");
        opener->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(opener->hasFocus());
        QWidget *below = home;
        if (sheetOnTop) {
            auto *sheet = new QWidget;
            auto *sheetButton = new QPushButton(QStringLiteral("in sheet"), sheet);
            (new QVBoxLayout(sheet))->addWidget(sheetButton);
            showSheet(home, sheet, {});
            ASSERT_EQ(nav->top(), sheet);
            sheetButton->setFocus(Qt::MouseFocusReason);
            below = sheet;
        }
        QWidget *holder = QApplication::focusWidget();
        auto *page = new ProbePage(QStringLiteral("second"));
        auto *probe = new ReasonProbe(page);
        nav->push(page);
        ASSERT_EQ(nav->top(), page);
        EXPECT_FALSE(probe->reason == Qt::TabFocusReason || probe->reason == Qt::BacktabFocusReason)
            << "the first control got the keys as by Tab";
        nav->close(page);
        flushDeletes();
        EXPECT_EQ(QApplication::focusWidget(), holder) << "the keys are back where they were";
        if (sheetOnTop) {
            nav->close(below);
            flushDeletes();
        }
    }
}
