// Screenshots of the statistics page, wide and narrow, in both themes and languages. Run with
// NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"

#include "support/widget_screenshot.h"

#include "stat_gui_fixture.h"

#include <QImage>

namespace {

using StatScreenshots = StatWindowTest;

TEST_F(StatScreenshots, WideAndNarrow)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    someBills();
    const struct
    {
        bool dark;
        QLocale locale;
        const char *suffix;
    } variants[] = {
        { false, QLocale(QLocale::English), "light_en" },
        { false, QLocale(QLocale::Chinese, QLocale::China), "light_zh" },
        { true, QLocale(QLocale::English), "dark_en" },
        { true, QLocale(QLocale::Chinese, QLocale::China), "dark_zh" },
    };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.suffix);
        languageProvider().set(v.locale);
        AppTheme::instance().apply(AppTheme::build(v.dark));
        for (const bool wide : { true, false }) {
            nav->resize(wide ? QSize(1200, 900) : QSize(420, 900));
            BillStatPage *page = open();
            spinFor(80);
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                out + QStringLiteral("/bill_stat_%1_%2.png")
                          .arg(QLatin1String(wide ? "wide" : "narrow"), QLatin1String(v.suffix))));
            nav->pop();
            Q_UNUSED(page);
            flushDeletes();
        }
    }
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

} // namespace
