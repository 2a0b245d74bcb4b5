// Screenshots of the statistics page, wide, 900 wide (the filter column beside it) and narrow, and
// narrow while a synchronisation runs
// (the app bar's sync indicator), in both themes and languages. Run with
// NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/intl/display_language.h"
#include "base/sync/sync_state.h"
#include "gui/kit/sync_ing_action_button.h"
#include "gui/theme/app_theme.h"

#include "support/widget_screenshot.h"

#include "stat_gui_fixture.h"

#include <QImage>
#include <QTimer>

namespace {

using StatScreenshots = StatWindowTest;

TEST_F(StatScreenshots, WideAndNarrow)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    someBills();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        for (const char *shot : { "wide", "medium", "narrow", "syncing" }) {
            const bool wide = qstrcmp(shot, "wide") == 0;
            const bool medium = qstrcmp(shot, "medium") == 0;
            const bool syncing = qstrcmp(shot, "syncing") == 0;
            syncStateProvider().set(SyncState {});
            nav->resize(wide ? QSize(1200, 900) : medium ? QSize(900, 700) : QSize(420, 900));
            BillStatPage *page = open();
            spinFor(250); // past the charts' 150 ms series animation
            if (syncing) {
                // The sync indicator as a synchronisation starts, held there: its spokes turn
                // every 83 ms, so a shot after a wait would catch them at any turn.
                syncStateProvider().set(SyncState { true, 0 });
                auto *indicator = page->findChild<SyncIngActionButton *>();
                ASSERT_NE(indicator, nullptr);
                ASSERT_TRUE(indicator->isSyncing());
                for (QTimer *spin : indicator->findChildren<QTimer *>())
                    spin->stop();
            }
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                out + QStringLiteral("/bill_stat_%1_%2.png").arg(QLatin1String(shot), v.suffix())));
            nav->pop();
            Q_UNUSED(page);
            flushDeletes();
        }
    });
    syncStateProvider().set(SyncState {});
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

} // namespace
