// Screenshots of a month chart card as bars and as lines, in both themes and languages, with
// the pointer over May; and of a narrow day chart card as lines and the single statistics' day
// and month bars, narrow (their bottom labels thinned). Run
// with NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images.

#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/statistics/single_stat_chart_model.h"
#include "base/statistics/year_chart_builder.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/statistics/single_stat_bar_chart.h"
#include "gui/statistics/stat_chart_card.h"
#include "gui/theme/app_theme.h"

#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <string_view>

namespace {

// Builds fixed sample figures, puts a chart widget on the window for each look and saves it as an
// image. Each pass runs in the same order: choose theme, language and chart mode, create the
// widgets, give them data, size them, push the page, wait, then check and save. The theme,
// language and chart mode are shared state outside the widgets, so they must be in place before a
// card is made. The numbers are computed from constants, so each run draws the same data.
std::shared_ptr<TimeGroupStat> shotMonth(int month, double spend, double income)
{
    auto m = std::make_shared<MonthStat>();
    m->month = month;
    m->statSet.addPureSpend(spend);
    m->statSet.addPureIncome(income);
    return m;
}

// Sends the move straight to the viewport, so the real cursor is not involved. sendEvent delivers
// it before returning, which is why the event may live on the stack. No button is held, so it
// counts as hovering and not as a drag.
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
    // April, July and the last three months are left out on purpose of the list, so positions here
    // are not month numbers: May is the fourth entry, at index 3.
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
        // 1 is bars and 0 is lines, as the branch below reads them. The card is handed no mode, so
        // the value has to be stored before the card is constructed.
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
            // QWidget's heightForWidth gives -1 when the height does not depend on the width; the
            // size hint then supplies the height. The width of 696 leaves 12 pixels on both sides
            // of the 720 wide page.
            card->setGeometry(12, 12, 696,
                card->heightForWidth(696) > 0 ? card->heightForWidth(696)
                                              : card->sizeHint().height());
            nav->push(page);
            // Lets the page be shown and the series animation run out before the pointer arrives;
            // the second wait gives the hover time to be drawn.
            spinFor(250);
            if (mode == 1)
                shotHover(card->barView()->viewport(), card->barView()->groupCenter(4));
            else
                shotHover(card->lineView()->viewport(), card->lineView()->groupCenter(4));
            spinFor(250);
            const QImage image = renderWidget(card);
            // Compares two booleans, so it fails both for a dark look drawn light and for a light
            // look drawn dark.
            EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(card,
                out
                    + QStringLiteral("/stat_month_card_%1_%2.png")
                          .arg(QLatin1String(mode == 1 ? "bars" : "lines"),
                              QLatin1String(v.suffix))));
            nav->pop();
            // Carries out the pending deletions now, before the next pass changes the mode, theme
            // or language.
            flushDeletes();
        }
    }
    // Theme and language outlive the test, so the loop's last look, dark Chinese, is undone here.
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

// A day card of March as lines at the width of a statistics page in a window of about 700 px,
// and narrower.
TEST_F(StatChartScreenshots, NarrowDayCardAsLines)
{
    TempSettings settings;
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    QList<std::shared_ptr<TimeGroupStat>> series;
    // Gives eleven days: 1, 4, 7 and so on to 31.
    for (int day = 1; day <= 31; day += 3) {
        auto d = std::make_shared<DayStat>();
        d->time = QDateTime(QDate(2024, 3, day), QTime(0, 0)).toSecsSinceEpoch();
        // The remainder keeps the spend between 40 and 199 and makes it jump: day 1 gives 77, day
        // 4 gives 188, day 7 gives 139. Income is 120 on even days and 0 on odd ones.
        d->statSet.addPureSpend(40 + (day * 37) % 160);
        d->statSet.addPureIncome(day % 2 ? 0 : 120);
        series.append(d);
    }
    saveChartMode(0);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        for (const int width : { 420, 300 }) {
            auto *page = new QWidget;
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, AppTheme::current().canvasColor);
            page->setPalette(palette);
            auto *card
                = new StatChartCard(StatChartCard::Period::Day, -1, UserSession::app(), page);
            card->setData(DateFilter::create(2024, 3), std::nullopt, series);
            page->resize(width + 24, 400);
            card->setGeometry(12, 12, width,
                card->heightForWidth(width) > 0 ? card->heightForWidth(width)
                                                : card->sizeHint().height());
            nav->push(page);
            // A failed ASSERT returns from the lambda, not from the test body, and skips the
            // remaining widths of this look.
            ASSERT_TRUE(settleAnimations(nav));
            EXPECT_EQ(meanLightness(renderWidget(card)) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(card,
                out + QStringLiteral("/stat_day_card_lines_%1_%2.png").arg(width).arg(v.suffix())));
            nav->pop();
            flushDeletes();
        }
    });
}

// The single statistics' day chart of March, month chart of a year (its highest bar in June, whose
// value stays where its neighbours' are left out) and day chart of one bill of 0.30 (its left axis
// in cents), 300 wide.
TEST_F(StatChartScreenshots, NarrowSingleStatBars)
{
    TempSettings settings;
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        // The vectors own their groups and are declared outside the chart loop, so the groups stay
        // alive while each view built from them is shown.
        std::vector<std::unique_ptr<AbsBillGroup>> days;
        for (int day = 2; day <= 31; day += 4) {
            days.push_back(std::make_unique<BillGroupDay>(localSeconds(2024, 3, day, 10), false));
            // Eight days from 2 to 30, with spends between 20 and 109: day 2 gives 78, day 6 gives
            // 104.
            days.back()->statSet.addPureSpend(20 + (day * 29) % 90);
        }
        std::vector<std::unique_ptr<AbsBillGroup>> months;
        for (const int month : { 1, 3, 5, 6, 9, 11 }) {
            months.push_back(
                std::make_unique<BillGroupMonth>(localSeconds(2024, month, 2), QString()));
            // The formula alone would give June 640, below September's 940 and November's 1140;
            // 1640 makes it the highest bar.
            months.back()->statSet.addPureSpend(month == 6 ? 1640 : 100 * month + 40);
        }
        std::vector<std::unique_ptr<AbsBillGroup>> cents;
        cents.push_back(std::make_unique<BillGroupDay>(localSeconds(2024, 3, 12, 10), false));
        cents.back()->statSet.addPureSpend(0.3);
        for (const char *chart : { "days", "months", "cents" }) {
            // The string_view makes this compare the text; two plain char pointers would be
            // compared by address. The "cents" chart is a day chart too.
            const bool byDay = chart != std::string_view("months");
            auto *page = new QWidget;
            auto *frame = new QWidget(page);
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, AppTheme::current().cardColor);
            frame->setPalette(palette);
            auto *view = new SingleStatBarChartView(frame);
            // Only "cents" starts with a c, so the first letter is enough to pick the list. Both
            // lists are lvalues of one type, so the choice yields a reference; vectors of
            // unique_ptr could not be copied.
            view->setModel(byDay ? buildSingleStatDayModel(0, 2024, 3, *chart == 'c' ? cents : days)
                                 : buildSingleStatMonthModel(0, months),
                byDay, 2024, 3);
            // The height is asked for once the model is set. The frame adds 12 pixels around the
            // view, hence 324 for 300, and it is the frame that is saved, so the card colour shows
            // behind the bars.
            frame->setGeometry(0, 0, 324, view->heightForWidth(300) + 24);
            view->setGeometry(12, 12, 300, view->heightForWidth(300));
            nav->push(page);
            ASSERT_TRUE(settleAnimations(nav));
            EXPECT_EQ(meanLightness(renderWidget(frame)) < 0.5, v.dark);
            EXPECT_TRUE(saveWidgetScreenshot(frame,
                out
                    + QStringLiteral("/single_stat_bars_%1_300_%2.png")
                          .arg(QLatin1String(chart), v.suffix())));
            nav->pop();
            flushDeletes();
        }
    });
}

} // namespace
