// Screenshots of a month chart card as bars and as lines, in both themes and languages, with
// the pointer over May. Run with NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images.

#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/statistics/year_chart_builder.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/statistics/stat_chart_card.h"
#include "gui/theme/app_theme.h"

#include "support/kit_fixture.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

std::shared_ptr<TimeGroupStat> shotMonth(int month, double spend, double income)
{
    auto m = std::make_shared<MonthStat>();
    m->month = month;
    m->statSet.addPureSpend(spend);
    m->statSet.addPureIncome(income);
    return m;
}

void shotHover(QWidget *viewport, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

using StatChartScreenshots = KitWindowTest;

TEST_F(StatChartScreenshots, MonthCardAsBarsAndLines)
{
    TempSettings settings;
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    const QList<std::shared_ptr<TimeGroupStat>> series { shotMonth(1, 3200, 8000),
        shotMonth(2, 4100.5, 8000), shotMonth(3, 2650, 9500), shotMonth(5, 5400, 8000),
        shotMonth(6, 1200, 12000), shotMonth(8, 3900, 8000), shotMonth(9, 2800, 8200) };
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
        for (const int mode : { 1, 0 }) {
            saveChartMode(mode);
            auto *page = new QWidget;
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, AppTheme::current().canvasColor);
            page->setPalette(palette);
            auto *card
                = new StatChartCard(StatChartCard::Period::Month, -1, UserSession::app(), page);
            card->setData(DateFilter::newYearFilter(2024), std::nullopt, series);
            page->resize(720, 360);
            card->setGeometry(12, 12, 696,
                card->heightForWidth(696) > 0 ? card->heightForWidth(696)
                                              : card->sizeHint().height());
            nav->push(page);
            spinFor(250);
            if (mode == 1)
                shotHover(card->barView()->viewport(), card->barView()->groupCenter(4));
            else
                shotHover(card->lineView()->viewport(), card->lineView()->groupCenter(4));
            spinFor(250);
            const QImage image = renderWidget(card);
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(card,
                out
                    + QStringLiteral("/stat_month_card_%1_%2.png")
                          .arg(QLatin1String(mode == 1 ? "bars" : "lines"),
                              QLatin1String(v.suffix))));
            nav->pop();
            flushDeletes();
        }
    }
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

} // namespace
