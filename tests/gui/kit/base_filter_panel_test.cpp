/*
 * Checks a filter panel that opens over a page, and the two chips used with it. A test places the
 * panel, shows the page, then calls setOpen(), which either starts a slide and fade or, with the
 * slide turned off, takes effect at once. The content is built once and kept until rebuild(),
 * which the subclass makes visible by numbering each build. Tests of the animated panel wait for
 * its opacity or visibility to settle before they read final positions.
 */
#include "gui/kit/base_filter_panel.h"

#include "gui/theme/app_theme.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A panel whose content is one label naming how often it was built.
class CountingFilterPanel : public BaseFilterPanel
{
public:
    using BaseFilterPanel::BaseFilterPanel;
    int builds = 0;

protected:
    QWidget *buildContent() override
    {
        ++builds;
        auto *label = new QLabel(QStringLiteral("content %1").arg(builds));
        label->setObjectName(QStringLiteral("content"));
        // The expected numbers below rest on this height: the panel is 120 high, and its closed
        // box lies at -120.
        label->setFixedHeight(120);
        return label;
    }
};

// Gives the text of the content label that is not hidden, or an empty string if there is none.
// Hidden ones are skipped, so a replaced label that is still a child is not taken for the current
// one.
QString shownContent(const BaseFilterPanel &panel)
{
    const auto labels = panel.box()->findChildren<QLabel *>(QStringLiteral("content"));
    for (auto *label : labels)
        if (!label->isHidden())
            return label->text();
    return {};
}

} // namespace

TEST(BaseFilterPanel, SlidesAndFadesInThenOutAndTakesNoInputWhileClosing)
{
    QWidget page;
    page.resize(400, 600);
    // Declared after its parent, so it is destroyed first; in the other order the page would try
    // to delete a child that lives on the stack.
    CountingFilterPanel panel(&page);
    panel.placeAt(QPoint(0, 40), 400);
    page.show();
    // The height is already that of the content, before the panel has been opened.
    EXPECT_EQ(panel.height(), 120);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));

    panel.setOpen(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LT(panel.box()->y(), 0); // starts above its place
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.opacity() == 1.0; }, 2000));
    EXPECT_DOUBLE_EQ(panel.slideProgress(), 1.0);
    EXPECT_EQ(panel.box()->pos(), QPoint(0, 0));

    panel.setOpen(false);
    // Input is refused as soon as closing starts, not when the fade ends, so a click cannot reach
    // a panel on its way out.
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel.isVisible()); // still fading out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 2000));
    EXPECT_DOUBLE_EQ(panel.opacity(), 0.0);
    EXPECT_EQ(panel.box()->y(), -120);
    EXPECT_EQ(panel.builds, 1); // the content is kept across closing
}

TEST(BaseFilterPanel, AnOpenPanelIsRenderedInItsPlace)
{
    // Rendering the window through a painter (the screenshots) draws a panel that has faded in
    // where it lies, also when its parent lies lower in the window.
    QWidget page;
    page.resize(200, 400);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::red);
    page.setPalette(palette);
    QWidget host(&page);
    // The panel covers 150 to 270 in the page. Drawn without its parent's offset it would cover 0
    // to 120, and the point at 155 would still be red.
    host.setGeometry(0, 150, 200, 250);
    CountingFilterPanel panel(&host);
    panel.placeAt(QPoint(0, 0), 200);
    page.show();
    panel.setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.opacity() == 1.0; }, 2000));
    const QImage image = renderWidget(&page);
    const qreal ratio = image.devicePixelRatio();
    // The image is in device pixels: at a ratio of 2 the point (195, 155) is read at (390, 310).
    const auto at = [&](int x, int y) { return image.pixelColor(QPoint(x * ratio, y * ratio)); };
    EXPECT_NE(at(195, 155), QColor(Qt::red)); // the panel's top right corner
    EXPECT_EQ(at(195, 320), QColor(Qt::red)); // below the panel
}

TEST(BaseFilterPanel, ReopenedWhileClosingTurnsRoundAndStaysOpen)
{
    QWidget page;
    page.resize(400, 600);
    CountingFilterPanel panel(&page);
    panel.placeAt(QPoint(0, 0), 400);
    page.show();
    panel.setOpen(true);
    QTest::qWait(100);
    panel.setOpen(false);
    QTest::qWait(60);
    panel.setOpen(true);
    // Leaves time for the interrupted closing to run out; its end must not hide a panel that has
    // been opened again.
    QTest::qWait(400);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isOpen());
    EXPECT_DOUBLE_EQ(panel.opacity(), 1.0);
    EXPECT_EQ(panel.box()->pos(), QPoint(0, 0));
}

TEST(BaseFilterPanel, WithoutTheSlideShowsAndHidesAtOnceAndRebuildReplacesTheContent)
{
    QWidget page;
    page.resize(400, 600);
    CountingFilterPanel panel(&page, /*slides=*/false);
    panel.placeAt(QPoint(0, 0), 400);
    page.show();
    QSignalSpy opened(&panel, &BaseFilterPanel::openChanged);
    panel.setOpen(true);
    panel.setOpen(true); // no second change
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(panel.isVisible());
    // Read with no wait, so the opacity has to be full by the time setOpen() returns.
    EXPECT_DOUBLE_EQ(panel.opacity(), 1.0);
    EXPECT_EQ(shownContent(panel), QStringLiteral("content 1"));

    // Rebuilt while open: the count goes from 1 to 2, and the new label has to be the one showing.
    panel.rebuild();
    EXPECT_EQ(shownContent(panel), QStringLiteral("content 2"));
    panel.setOpen(false);
    EXPECT_FALSE(panel.isVisible());
}

TEST(FilterDatePeriodButton, TapRunsTheActionAndLeavesTheSelectionToThePanel)
{
    int taps = 0;
    FilterDatePeriodButton chip(
        QStringLiteral("This month"), [&] { ++taps; }, false);
    const QSize unselected = chip.sizeHint();
    chip.click();
    EXPECT_EQ(taps, 1);
    // A click only runs the action; the chip changes its look when setSelected() is called on it.
    EXPECT_FALSE(chip.isSelected());
    chip.setSelected(true);
    EXPECT_TRUE(chip.isSelected());
    EXPECT_GE(chip.sizeHint().width(), unselected.width()); // bold title
}

TEST(FilterConfirmChip, IsDrawnInTheOnAccentColourOnTheAccentColourInEitherTheme)
{
    forEachThemeAndLanguage([](const ThemeAndLanguage &) {
        FilterConfirmChip chip(QStringLiteral("Confirm"), [] {});
        chip.resize(chip.sizeHint());
        // A ratio of 1 makes image pixels equal to widget coordinates, so the sample at x = 6 is 6
        // in from the left edge.
        const QImage image = renderWidget(&chip, 1.0);
        const QColor accent = AppTheme::current().colorScheme.secondary;
        // Just inside the left end, clear of the rounded corners and the title.
        EXPECT_EQ(image.pixelColor(6, image.height() / 2).rgb(), accent.rgb());
        // Some of the title is drawn in the on-accent colour.
        const QColor onAccent = AppTheme::current().colorScheme.onSecondary;
        // Smoothed glyph edges blend the two colours, so one pixel of exactly the on-accent colour
        // is enough, and both loops stop there.
        bool titleSeen = false;
        for (int x = 0; x < image.width() && !titleSeen; ++x)
            for (int y = 0; y < image.height() && !titleSeen; ++y)
                titleSeen = image.pixelColor(x, y).rgb() == onAccent.rgb();
        EXPECT_TRUE(titleSeen);
    });
}
