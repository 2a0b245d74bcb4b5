#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Each look is set when its call comes, in the order of the file names, and what was set before
// comes back after.
TEST(ForEachThemeAndLanguage, SetsEachLookInTurnAndPutsBackTheOneBefore)
{
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(true));
    const int flashTime = QApplication::cursorFlashTime();
    QStringList seen;
    forEachThemeAndLanguage([&seen](const ThemeAndLanguage &look) {
        EXPECT_EQ(AppTheme::current().isDark(), look.dark);
        EXPECT_EQ(DisplayLanguage::codeOf(languageProvider().get()), look.language());
        EXPECT_EQ(QApplication::cursorFlashTime(), 0) << "a blinking text cursor";
        seen << look.suffix();
    });
    EXPECT_EQ(seen, (QStringList { "light_en", "light_zh", "dark_en", "dark_zh" }));
    EXPECT_TRUE(AppTheme::current().isDark());
    EXPECT_EQ(languageProvider().get(), QLocale(QLocale::English));
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    AppTheme::instance().apply(AppTheme::build(false));
}

namespace {

// A child that keeps its own hover flag from enter and leave events, as the kit's buttons do.
class HoverProbe final : public QWidget
{
public:
    using QWidget::QWidget;
    bool hovered = false;

protected:
    void enterEvent(QEnterEvent *) override { hovered = true; }
    void leaveEvent(QEvent *) override { hovered = false; }
};

} // namespace

// A shot shows no hover look, whether the pointer was moved onto a child or rests where a
// window comes up (the platform's starting place is over a page's back button).
TEST(SaveWidgetScreenshot, TakesThePointerOffTheWindowFirst)
{
    for (const bool movedOnto : { true, false }) {
        SCOPED_TRACE(movedOnto ? "moved onto the child" : "window shown under the pointer");
        QWidget window;
        window.setGeometry(0, 0, 200, 120);
        auto *probe = new HoverProbe(&window);
        probe->setGeometry(4, 4, 40, 40);
        const QPoint onProbe = probe->geometry().center();
        if (!movedOnto)
            QCursor::setPos(onProbe);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (movedOnto)
            QCursor::setPos(onProbe);
        QCoreApplication::processEvents();
        if (!probe->underMouse())
            continue; // this platform sent no enter: nothing to take away

        QTemporaryDir dir;
        ASSERT_TRUE(saveWidgetScreenshot(&window, dir.filePath(QStringLiteral("shot.png"))));
        EXPECT_FALSE(probe->underMouse());
        EXPECT_FALSE(probe->hovered);
        EXPECT_FALSE(window.underMouse());
    }
}
