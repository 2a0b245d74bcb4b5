/*
 * Drives an app bar inside real pages on a navigator and checks its leading button, title, taps,
 * simple actions and overflow menu. The fixture shows one page first, so a test starts at depth 1
 * and a further push makes 2, which is when a bar gets its back arrow. Bars are examined after the
 * push, and events are processed before sizes and positions are measured. The theme and language
 * outlive a single test, so the set-up applies both again each time.
 */
#include "gui/kit/app_bar.h"

#include "base/intl/display_language.h"
#include "gui/kit/icon_button.h"
#include "gui/navigation/base_page.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A page with a bar and a long list.
class BarPage : public BasePage
{
public:
    explicit BarPage(AppBarOptions options)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = NXAppBar::build(QStringLiteral("Title"), options);
        layout->addWidget(bar);
        list = new QScrollArea(this);
        auto *content = new QWidget;
        // In a window 600 high this leaves a scroll range of at least 4400, so the offset of 3000
        // used below can be reached.
        content->setMinimumHeight(5000);
        list->setWidget(content);
        layout->addWidget(list);
    }
    // Both widgets become children of the page through its layout, so these pointers are valid
    // only as long as the page is.
    NXAppBar *bar;
    QScrollArea *list;
};

class AppBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests read the depth and the leading button straight after a push or a click,
        // without waiting, so no route transition may be running.
        Navigator::setAnimationsEnabled(false);
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        nav.resize(700, 600);
        nav.show();
        nav.push(first = new BarPage({}));
    }
    Navigator nav;
    BarPage *first = nullptr;
};

} // namespace

TEST_F(AppBarTest, TheBackArrowShowsWhenThereIsAPageToGoBackTo)
{
    EXPECT_EQ(first->bar->leadingButton(), nullptr);
    auto *second = new BarPage({});
    nav.push(second);
    ASSERT_NE(second->bar->leadingButton(), nullptr);
    // The click takes the depth from 2 back to 1; `second` has left the navigator and is not used
    // after this.
    QTest::mouseClick(second->bar->leadingButton(), Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 1);

    // A close icon wins over `leading`, and closes the route.
    auto *custom = new QWidget;
    auto *third = new BarPage({ .closeIcon = QStringLiteral("close"), .leading = custom });
    nav.push(third);
    ASSERT_NE(third->bar->leadingButton(), nullptr);
    EXPECT_TRUE(custom->isHidden());
    EXPECT_EQ(third->bar->leadingButton()->toolTip(), QStringLiteral("Close"));
    QTest::mouseClick(third->bar->leadingButton(), Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 1);

    // There is a page to go back to here as well, so only the option can account for the missing
    // arrow.
    auto *fourth = new BarPage({ .automaticallyImplyLeading = false });
    nav.push(fourth);
    EXPECT_EQ(fourth->bar->leadingButton(), nullptr);
}

// A theme switch polishes every widget again: the title keeps the bar's title style in both
// themes, in size, weight and colour.
TEST_F(AppBarTest, TheTitleKeepsItsStyleThroughThemeSwitches)
{
    const auto *title = first->bar->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    // The search returns the first label it finds in the bar, so the text confirms that it is the
    // title.
    ASSERT_EQ(title->text(), QStringLiteral("Title"));
    // The set-up leaves the theme light, so every round is a real change, and each theme is
    // entered twice.
    for (const bool dark : { true, false, true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().apply(AppTheme::build(dark));
        QCoreApplication::processEvents();
        // Read again in each round, after the switch, so that the label is compared with the theme
        // now in force.
        const TextStyle &style = AppTheme::current().appBarTitle;
        EXPECT_EQ(title->font().pixelSize(), style.pixelSize);
        EXPECT_EQ(title->font().weight(), style.weight);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), style.color);
    }
}

TEST_F(AppBarTest, TapsScrollToTheTopAndCallOnTapOnlyWhenAsked)
{
    int taps = 0;
    auto *page = new BarPage({ .onTap = [&] { ++taps; }, .tapScrollToTop = true });
    nav.push(page);
    page->list->verticalScrollBar()->setValue(3000);
    EXPECT_TRUE(page->bar->isTappable());
    QTest::mouseClick(page->bar, Qt::LeftButton, {}, QPoint(300, 28));
    // The callback has run by the time the click returns, while the scroll still has to be waited
    // for.
    EXPECT_EQ(taps, 1);
    // The scroll is animated over a second.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return page->list->verticalScrollBar()->value() == 0; }, 10000));

    // Neither option: not tappable.
    EXPECT_FALSE(first->bar->isTappable());
}

TEST_F(AppBarTest, SimpleActionsPreferTheIconAndAreDisabledWithoutAHandler)
{
    int presses = 0;
    QWidget *both = NXAppBar::buildSimpleBarAction([&] { ++presses; },
        { .icon = QStringLiteral("search"),
            .iconAsset = QStringLiteral(":/icons/nelvox.svg"),
            .tooltips = QStringLiteral("Find") });
    auto *iconButton = qobject_cast<IconButton *>(both);
    ASSERT_NE(iconButton, nullptr);
    // Both an icon and an asset were given; the glyph shows that the icon was used.
    EXPECT_EQ(iconButton->glyph(), QStringLiteral("search"));
    EXPECT_EQ(iconButton->toolTip(), QStringLiteral("Find"));
    QTest::mouseClick(iconButton, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // An empty handler still gives a widget, but a disabled one, and a title alone does not give
    // an icon button.
    QWidget *text = NXAppBar::buildSimpleBarAction({}, { .title = QStringLiteral("Save") });
    EXPECT_EQ(qobject_cast<IconButton *>(text), nullptr);
    EXPECT_FALSE(text->isEnabled());
    // Neither action was put into a bar, so no parent deletes them.
    delete both;
    delete text;
}

TEST_F(AppBarTest, ATitleWidgetThatGrowsLaterGetsItsRoom)
{
    auto *label = new QLabel(QStringLiteral("Short"));
    auto *page = new BarPage({ .centerTitle = true, .titleWidget = label });
    nav.push(page);
    QCoreApplication::processEvents();
    // The title's style or text comes after the bar was laid out: the bar places it again.
    label->setText(QStringLiteral("A much longer title than before"));
    QCoreApplication::processEvents();
    // The label's parent is the box that the bar places, so the box has to widen and be centred
    // again, not just the label.
    QWidget *box = label->parentWidget();
    EXPECT_GE(box->width(), label->sizeHint().width());
    // The tolerance covers integer rounding: a box 200 wide centred in a bar of 700 spans 250 to
    // 449, whose centre is 349, not 350.
    EXPECT_NEAR(box->geometry().center().x(), page->bar->width() / 2, 1);
}

TEST_F(AppBarTest, SimpleActionIconsFollowAThemeChangeUnlessGivenAColour)
{
    std::unique_ptr<QWidget> themed(
        NXAppBar::buildSimpleBarAction([] {}, { .icon = QStringLiteral("search") }));
    std::unique_ptr<QWidget> fixed(NXAppBar::buildSimpleBarAction(
        [] {}, { .icon = QStringLiteral("search"), .iconColor = QColor(Qt::red) }));
    auto *themedIcon = qobject_cast<IconButton *>(themed.get());
    auto *fixedIcon = qobject_cast<IconButton *>(fixed.get());
    ASSERT_TRUE(themedIcon && fixedIcon);
    // Copied, not held by reference, because the theme is replaced before the comparison.
    const QColor light = AppTheme::current().appBarTitle.color;
    EXPECT_EQ(themedIcon->iconColor(), light);

    AppTheme::instance().apply(AppTheme::build(true));
    const QColor dark = AppTheme::current().appBarTitle.color;
    // If both themes had the same colour, the checks below could not tell an icon that follows the
    // theme from one that does not.
    EXPECT_NE(dark, light);
    EXPECT_EQ(themedIcon->iconColor(), dark);
    EXPECT_EQ(fixedIcon->iconColor(), QColor(Qt::red));
    AppTheme::instance().apply(AppTheme::build(false));
    EXPECT_EQ(themedIcon->iconColor(), light);
}

TEST_F(AppBarTest, ActionsThatDoNotFitMoveIntoTheMoreMenuNeverOverTheBackArrow)
{
    // -1 stands for no action pressed, as the indexes start at 0.
    int pressed = -1;
    QList<QWidget *> actions;
    for (int i = 0; i < 12; ++i) {
        // The index is captured by value, so each action reports its own number after the loop has
        // moved on.
        actions << NXAppBar::buildSimpleBarAction([&pressed, i] { pressed = i; },
            { .icon = QStringLiteral("search"), .tooltips = QStringLiteral("Action %1").arg(i) });
    }
    // A page's own hidden action stays hidden through every change of width.
    actions.at(5)->hide();
    auto *page = new BarPage({ .actions = actions });
    nav.push(page);
    NXAppBar *bar = page->bar;
    QWidget *back = bar->leadingButton();
    ASSERT_NE(back, nullptr);
    // From narrow to wide, so actions that went into the menu have to come back into the bar as
    // room appears.
    for (const int width : { 300, 420, 560, 800, 1000 }) {
        SCOPED_TRACE(width);
        nav.resize(width, 600);
        QCoreApplication::processEvents();
        // Mapped into the bar's coordinates, since a button's own position is relative to its
        // direct parent; the action boxes below are mapped the same way.
        const QRect backBox(back->mapTo(bar, QPoint(0, 0)), back->size());
        int inBar = 0;
        for (QWidget *action : actions) {
            if (action == actions.at(5)) {
                EXPECT_FALSE(action->isVisible());
                EXPECT_FALSE(bar->overflowActions().contains(action));
                continue;
            }
            if (bar->overflowActions().contains(action))
                continue;
            ++inBar;
            ASSERT_TRUE(action->isVisible());
            const QRect box(action->mapTo(bar, QPoint(0, 0)), action->size());
            EXPECT_FALSE(box.intersects(backBox));
            EXPECT_GE(box.width(), action->sizeHint().width());
            EXPECT_LE(box.right(), bar->width());
        }
        // Twelve actions less the hidden one: with 4 in the bar, for example, the menu must hold
        // the other 7, so none is lost or counted twice.
        EXPECT_EQ(inBar + bar->overflowActions().size(), 11);
        // The button may be null, so that is tested first; it must be visible exactly when
        // something has overflowed.
        EXPECT_EQ(
            bar->moreButton() && bar->moreButton()->isVisible(), !bar->overflowActions().isEmpty());
        if (!bar->overflowActions().isEmpty()) {
            // The menu runs a hidden action.
            QMenu *menu = bar->openOverflowMenu();
            ASSERT_EQ(menu->actions().size(), bar->overflowActions().size());
            // The last action is in the menu whenever there is one, so actions leave the bar from
            // the end of the list.
            EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Action 11"));
            menu->actions().last()->trigger();
            menu->close();
            EXPECT_EQ(pressed, 11);
            // Reset, so that the next width cannot pass on the press recorded at this one.
            pressed = -1;
        }
    }
    // Placed again with nothing changed, the bar stays still (no endless relayout).
    nav.resize(420, 600);
    QCoreApplication::processEvents();
    // A copy of the list taken once the bar has gone from 1000 down to 420; the further event
    // rounds must leave the same actions in the same order.
    const QList<QWidget *> before = bar->overflowActions();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(bar->overflowActions(), before);
    // The arrow found before all the resizing is still the one that works, taking the depth from 2
    // to 1.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 1);
}
