#include "gui/kit/page_view.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/navigation/navigator.h"

#include "support/kit_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A horizontal scroll of `dx` pixels over `target`, in `phase`.
bool swipe(QWidget *target, int dx, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(dx, 0), QPoint(dx * 3, 0), Qt::NoButton,
        Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

// Two pages under a switch, in a window; pages are labels that count how often each was built.
class SegmentedPageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Navigator::setAnimationsEnabled(false);
        window.resize(600, 400);
    }
    void TearDown() override { Navigator::setAnimationsEnabled(false); }

    SegmentedPageView *make(int initial)
    {
        auto *view = new SegmentedPageView(
            { QStringLiteral("Expense"), QStringLiteral("Income") },
            [this](int index) -> QWidget * {
                ++built[index];
                return new QLabel(QStringLiteral("page %1").arg(index));
            },
            initial);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view->control());
        layout->addWidget(view, 1);
        window.show();
        QCoreApplication::processEvents();
        return view;
    }

    QWidget window;
    int built[2] = { 0, 0 };
};

TEST_F(SegmentedPageViewTest, BuildsAPageWhenItFirstComesIntoViewAndKeepsIt)
{
    SegmentedPageView *view = make(1);
    EXPECT_EQ(view->control()->currentIndex(), 1);
    EXPECT_EQ(view->pages()->currentPage(), 1);
    EXPECT_EQ(built[0], 0);
    EXPECT_EQ(built[1], 1);
    QWidget *income = view->pages()->pageAt(1);
    ASSERT_TRUE(income);
    EXPECT_TRUE(income->isVisible());
    EXPECT_EQ(income->geometry(), view->pages()->rect());

    view->setCurrentIndex(0);
    view->setCurrentIndex(1);
    view->setCurrentIndex(0);
    EXPECT_EQ(built[0], 1);
    EXPECT_EQ(built[1], 1);
    EXPECT_EQ(view->pages()->pageAt(1), income);
    EXPECT_FALSE(income->isVisible());
}

// A tap slides the pages; the slide itself reports no page change, so the index changes once.
TEST_F(SegmentedPageViewTest, TapSlidesThePagesAndReportsOnce)
{
    Navigator::setAnimationsEnabled(true);
    SegmentedPageView *view = make(0);
    QSignalSpy changes(view, &SegmentedPageView::currentIndexChanged);
    QSignalSpy swiped(view->pages(), &NXPageView::pageChanged);

    QTest::mouseClick(
        view->control(), Qt::LeftButton, {}, view->control()->segmentRect(1).center());
    EXPECT_EQ(view->control()->currentIndex(), 1);
    EXPECT_TRUE(view->pages()->isAnimating());
    EXPECT_EQ(built[1], 1); // built as the slide starts
    spinFor(NXPageView::kAnimationMs / 2);
    EXPECT_GT(view->pages()->position(), 0.0);
    EXPECT_LT(view->pages()->position(), 1.0);
    ASSERT_TRUE(spinUntil([view] { return !view->pages()->isAnimating(); }));
    EXPECT_EQ(view->pages()->position(), 1.0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(swiped.count(), 0);

    // A tap on the shown segment changes nothing.
    QTest::mouseClick(
        view->control(), Qt::LeftButton, {}, view->control()->segmentRect(1).center());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SegmentedPageViewTest, SwipeSelectsTheSegment)
{
    SegmentedPageView *view = make(0);
    QSignalSpy changes(view, &SegmentedPageView::currentIndexChanged);
    NXPageView *pages = view->pages();

    // A vertical scroll is the page's own.
    QWheelEvent vertical(QPointF(10, 10), pages->mapToGlobal(QPointF(10, 10)), QPoint(0, -40),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pages, &vertical);
    EXPECT_FALSE(vertical.isAccepted());

    // A short swipe springs back; the pages followed it meanwhile.
    EXPECT_TRUE(swipe(pages, -30, Qt::ScrollBegin));
    EXPECT_NEAR(pages->position(), 30.0 / pages->width(), 1e-9);
    EXPECT_EQ(built[1], 1); // uncovered, so built
    swipe(pages, 0, Qt::ScrollEnd);
    EXPECT_EQ(pages->position(), 0.0);
    EXPECT_EQ(changes.count(), 0);

    // A longer one (scroll towards the right) settles on the next page; a gesture without
    // phases ends when it pauses.
    for (int i = 0; i < 4; ++i)
        swipe(pages, -30);
    EXPECT_EQ(view->control()->currentIndex(), 0);
    ASSERT_TRUE(spinUntil([&changes] { return changes.count() == 1; }));
    EXPECT_EQ(view->control()->currentIndex(), 1);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_EQ(pages->position(), 1.0);

    // Past the last page nothing moves.
    swipe(pages, -200, Qt::ScrollBegin);
    swipe(pages, 0, Qt::ScrollEnd);
    EXPECT_EQ(changes.count(), 1);
    swipe(pages, 200, Qt::ScrollBegin);
    swipe(pages, 0, Qt::ScrollEnd);
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(SegmentedPageViewTest, ArrowKeysMoveBetweenSegments)
{
    SegmentedPageView *view = make(0);
    view->control()->setFocus();
    QTest::keyClick(view->control(), Qt::Key_Right);
    EXPECT_EQ(view->currentIndex(), 1);
    QTest::keyClick(view->control(), Qt::Key_Right);
    EXPECT_EQ(view->currentIndex(), 1);
    QTest::keyClick(view->control(), Qt::Key_Left);
    EXPECT_EQ(view->currentIndex(), 0);

    view->setLabels({ QStringLiteral("支出"), QStringLiteral("收入") });
    EXPECT_EQ(view->control()->labels(), (QStringList { "支出", "收入" }));
}

// A click picks a segment without taking the keys, so no focus ring is drawn for the mouse;
// the control is reached by Tab (ArrowKeysMoveBetweenSegments).
TEST_F(SegmentedPageViewTest, AClickPicksASegmentWithoutTakingTheKeys)
{
    SegmentedPageView *view = make(0);
    NXSlidingSegmentedControl *control = view->control();
    EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
    control->clearFocus();
    QTest::mouseClick(
        control, Qt::LeftButton, {}, QPoint(control->width() * 3 / 4, control->height() / 2));
    EXPECT_TRUE(spinUntil([view] { return view->currentIndex() == 1; }));
    EXPECT_FALSE(control->hasFocus());
}

TEST(SegmentedPageViewOwnership, UnplacedSwitchGoesWithTheView)
{
    auto *view = new SegmentedPageView({ QStringLiteral("A"), QStringLiteral("B") }, {});
    QPointer<NXSlidingSegmentedControl> control(view->control());
    delete view;
    EXPECT_FALSE(control);
}
