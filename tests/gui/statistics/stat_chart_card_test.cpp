#include "base/book/user_session.h"
#include "base/home/dashboard_rules.h"
#include "base/kv/kv.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/statistics/year_chart_builder.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/kit/switch_button.h"
#include "gui/statistics/member_pie_chart_wrapper.h"
#include "gui/statistics/single_stat_bar_chart.h"
#include "gui/statistics/stat_chart_card.h"
#include "gui/statistics/stat_pie_chart.h"
#include "gui/theme/icons.h"

#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <utility>

namespace {

using CardSeries = QList<std::shared_ptr<TimeGroupStat>>;

std::shared_ptr<TimeGroupStat> cardMonth(int month, double spend, double income = 0)
{
    auto m = std::make_shared<MonthStat>();
    m->month = month;
    m->statSet.addPureSpend(spend);
    m->statSet.addPureIncome(income);
    return m;
}

std::shared_ptr<TimeGroupStat> cardYear(int year, double spend)
{
    auto y = std::make_shared<YearStat>();
    y->year = year;
    y->statSet.addPureSpend(spend);
    return y;
}

class StatChartCardTest : public KitWindowTest
{
protected:
    StatChartCard *show(StatChartCard::Period period, int kind, const CardSeries &series,
        const DateFilter &filter = DateFilter::newYearFilter(2024))
    {
        auto *card = new StatChartCard(period, kind, UserSession::app());
        card->setData(filter, std::nullopt, series);
        card->resize(800, 420);
        nav->push(card);
        spinFor(30);
        return card;
    }

    static void moveTo(QWidget *viewport, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }

    TempSettings settings;
};

} // namespace

TEST_F(StatChartCardTest, KindsModesAndTheYearCard)
{
    saveChartMode(1);
    StatChartCard *month = show(StatChartCard::Period::Month, 0, { cardMonth(3, 50, 80) });
    EXPECT_EQ(month->kind(), 0);
    EXPECT_EQ(month->kindSwitch()->selectedIndex(), 0);
    EXPECT_TRUE(month->barView()->isVisibleTo(month));
    EXPECT_FALSE(month->lineView()->isVisibleTo(month));

    // Choosing the segment already selected builds nothing; "Balance" draws the balance.
    const int builds = month->buildCount();
    month->onSwitchType(0);
    EXPECT_EQ(month->buildCount(), builds);
    month->onSwitchType(chart_kind::kBalance);
    EXPECT_EQ(month->kindSwitch()->selectedIndex(), 2);
    EXPECT_EQ(month->barView()->model().seriesBillTypes, (QList<int> { 5 }));

    // A mode tap shows lines, is stored, and the next card opens in it.
    month->modeButton()->click();
    EXPECT_EQ(month->mode(), 0);
    EXPECT_TRUE(month->lineView()->isVisibleTo(month));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("stat_chart_mode"), -1), 0);
    StatChartCard *day
        = show(StatChartCard::Period::Day, 1, {}, DateFilter::newMonthFilter(2024, 3));
    EXPECT_EQ(day->mode(), 0);
    EXPECT_EQ(day->kindSwitch()->selectedIndex(), 1);
    // The existing month card keeps its own mode until it is created again.
    day->modeButton()->click();
    EXPECT_EQ(day->mode(), 1);
    EXPECT_EQ(month->mode(), 0);

    // The year card: four segments on "All", no mode button, bars after lines were chosen.
    saveChartMode(0);
    StatChartCard *year = show(
        StatChartCard::Period::Year, chart_kind::kBoth, { cardYear(2024, 10), cardYear(2023, 20) });
    EXPECT_EQ(year->modeButton(), nullptr);
    EXPECT_EQ(year->kindSwitch()->selectedIndex(), 3);
    EXPECT_EQ(year->kindSwitch()->itemRect(3).isValid(), true);
    EXPECT_FALSE(year->kindSwitch()->itemRect(4).isValid());
    EXPECT_TRUE(year->barView()->isVisibleTo(year));
    EXPECT_FALSE(year->lineView()->isVisibleTo(year));
}

// The growth given with the figures is the drawn chart's only: bars or lines drawn whole at once
// (0) or for a shortened time, and every chart built afterwards (another kind or mode, new
// figures without a growth of their own) grows for the usual time.
TEST_F(StatChartCardTest, TheGrowthGivenWithTheFiguresIsTheirChartsOnly)
{
    saveChartMode(1);
    const auto growth = [](const QChartView *view) {
        const QChart *chart = view->chart();
        return chart->animationOptions().testFlag(QChart::SeriesAnimations)
            ? chart->animationDuration()
            : 0;
    };
    auto *card = new StatChartCard(StatChartCard::Period::Month, 0, UserSession::app());
    const CardSeries series { cardMonth(3, 50, 80), cardMonth(4, 20) };
    const DateFilter year = DateFilter::newYearFilter(2024);
    for (const int given : { 0, 60 }) {
        card->setData(year, std::nullopt, series, given);
        EXPECT_EQ(card->lastGrowthMs(), given);
        EXPECT_EQ(growth(card->barView()), given);
    }
    card->onSwitchType(chart_kind::kBalance);
    EXPECT_EQ(growth(card->barView()), kStatChartGrowthMs);
    card->toggleMode(); // lines
    EXPECT_EQ(growth(card->lineView()), kStatChartGrowthMs);
    card->setData(year, std::nullopt, series, 0);
    EXPECT_EQ(growth(card->lineView()), 0);
    card->setData(year, std::nullopt, series);
    EXPECT_EQ(growth(card->lineView()), kStatChartGrowthMs);
    EXPECT_EQ(card->lastGrowthMs(), kStatChartGrowthMs);
    delete card;
}

TEST_F(StatChartCardTest, HoveringAZeroMonthRaisesAStubAndLeavingClearsIt)
{
    saveChartMode(1);
    StatChartCard *card
        = show(StatChartCard::Period::Month, 0, { cardMonth(4, 100), cardMonth(5, 40) });
    StatBarChartView *view = card->barView();
    ASSERT_EQ(view->model().scale.headroom, 5);
    QWidget *viewport = view->viewport();

    // June has no bills: a zero rod, raised to a stub of the headroom while hovered.
    moveTo(viewport, view->groupCenter(5));
    EXPECT_EQ(view->touchedIndex(), 5);
    EXPECT_EQ(view->drawnHeights(5), (QList<double> { 5 }));
    EXPECT_TRUE(view->tooltipText().endsWith(QStringLiteral("Expense 0.00")))
        << view->tooltipText().toStdString();
    // May rises by the headroom and still reads its own amount.
    moveTo(viewport, view->groupCenter(4));
    EXPECT_EQ(view->drawnHeights(4), (QList<double> { 45 }));
    EXPECT_EQ(view->drawnHeights(5), (QList<double> { 0 }));
    EXPECT_TRUE(view->tooltipText().endsWith(QStringLiteral("Expense 40.00")));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(view->touchedIndex(), -1);
    EXPECT_EQ(view->drawnHeights(4), (QList<double> { 40 }));
    EXPECT_TRUE(view->tooltipText().isEmpty());
}

TEST_F(StatChartCardTest, SingleStatisticsChartByPeriod)
{
    auto *chart = new SingleStatTimeBarChart;
    chart->resize(600, 400);
    nav->push(chart);
    RangeBillListDay days;
    days.refresh({});
    chart->setData(std::nullopt, DateFilter::newMonthFilter(2025, 2), &days);
    spinFor(20);
    EXPECT_TRUE(chart->chartView()->isVisibleTo(chart));
    EXPECT_EQ(chart->chartView()->model().values.size(), 28);
    EXPECT_TRUE(chart->chartView()->showsEmptyText());
    EXPECT_EQ(chart->kindSwitch(), nullptr);

    RangeBillListMonth months;
    months.refresh({});
    chart->setData(1, DateFilter::newYearFilter(2025), &months);
    EXPECT_EQ(chart->kind(), 1);
    EXPECT_EQ(chart->chartView()->model().values.size(), 12);
    chart->setData(std::nullopt, DateFilter(), &months);
    EXPECT_FALSE(chart->chartView()->isVisibleTo(chart));
}

TEST_F(StatChartCardTest, TinyValuesKeepEveryGridLine)
{
    // 0.1 at most: labels every 0.02 round to repeated texts, yet each keeps its grid line.
    StatChartCard *card = show(StatChartCard::Period::Month, 0, { cardMonth(2, 0.1) });
    const auto axes = card->barView()->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    const auto *axis = qobject_cast<QCategoryAxis *>(axes.first());
    ASSERT_NE(axis, nullptr);
    const ChartScale &scale = card->barView()->model().scale;
    EXPECT_EQ(axis->count(), leftAxisLabels(scale.minValue, scale.topValue, scale.interval).size());
    EXPECT_GE(axis->count(), 5);
}

// A chart whose height follows its width keeps that height when its layout is squeezed for a
// moment (a scroll area's content laid out at its old height before the area grows it): shrunk
// and grown back, it laid its chart out again and started its series' animation anew.
TEST_F(StatChartCardTest, AChartFittingItsWidthIsNotSqueezedBelowItsHeight)
{
    QWidget box;
    auto *column = new QVBoxLayout(&box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new StatBarChartView;
    column->addWidget(view);
    auto *below = new QWidget;
    below->setMinimumHeight(300);
    column->addWidget(below);
    column->addStretch(1);
    box.resize(600, 1000);
    box.show();
    spinFor(30);
    const int fitted = view->heightForWidth(view->width());
    ASSERT_GT(fitted, 100);
    EXPECT_EQ(view->height(), fitted);
    for (const int height : { fitted, 300, 120 }) {
        box.resize(600, height); // less than the chart and the widget below need
        column->activate();
        EXPECT_EQ(view->height(), fitted) << "box " << height;
    }
    box.resize(400, 1000); // narrower: the height follows the width again
    spinFor(30);
    EXPECT_EQ(view->height(), view->heightForWidth(400));
}

namespace {

// The bottom labels a chart view draws now, left to right, as view rectangles: of its scene's
// text items those under the plot (not the value axis's) that show one of the model's labels.
template<class View> QList<std::pair<QString, QRectF>> drawnBottomLabels(const View &view)
{
    const QStringList &labels = view.model().bottomLabels;
    const double plotBottom
        = view.chart()->mapToScene(view.chart()->plotArea()).boundingRect().bottom();
    QList<std::pair<QString, QRectF>> out;
    for (QGraphicsItem *item : view.scene()->items()) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()
            || !labels.contains(text->toPlainText())
            || text->sceneBoundingRect().center().y() < plotBottom)
            continue;
        out.append(
            { text->toPlainText(), view.mapFromScene(text->sceneBoundingRect()).boundingRect() });
    }
    std::sort(out.begin(), out.end(),
        [](const auto &a, const auto &b) { return a.second.left() < b.second.left(); });
    return out;
}

// What is wrong with the drawn labels ("" for nothing): a label outside the view, two that
// overlap, the first one missing, or others than the view says it shows.
template<class View> std::string bottomLabelFault(const View &view)
{
    const QList<std::pair<QString, QRectF>> drawn = drawnBottomLabels(view);
    const QList<std::pair<int, QString>> shown = view.shownBottomLabels();
    if (drawn.size() != shown.size()) {
        std::string all;
        for (const auto &[l, r] : drawn)
            all += l.toStdString() + "@" + std::to_string(r.left()) + "," + std::to_string(r.top())
                + " ";
        return "drawn " + std::to_string(drawn.size()) + ", shown " + std::to_string(shown.size())
            + " " + all;
    }
    QString first;
    for (const QString &label : view.model().bottomLabels) {
        if (!label.isEmpty()) {
            first = label;
            break;
        }
    }
    if (drawn.isEmpty() || drawn.first().first != first)
        return "the first label is not drawn";
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const auto &[label, rect] = drawn.at(i);
        if (label != shown.at(i).second)
            return "drawn " + label.toStdString() + " for " + shown.at(i).second.toStdString();
        if (rect.left() < 0 || rect.right() > view.width())
            return label.toStdString() + " leaves the view";
        if (i > 0 && rect.left() < drawn.at(i - 1).second.right())
            return label.toStdString() + " overlaps the one before";
    }
    return {};
}

// Resizes `view` to each of `widths` (its height following) and expects its bottom labels whole,
// apart and all drawn; `what` names the case in a failure.
template<class View>
void expectBottomLabelsFit(View &view, std::span<const int> widths, const std::string &what)
{
    for (const int width : widths) {
        SCOPED_TRACE(what + " at " + std::to_string(width));
        view.resize(width, view.heightForWidth(width));
        spinUntil([&view] { return bottomLabelFault(view).empty(); }, 1000);
        EXPECT_EQ(bottomLabelFault(view), "");
    }
}

} // namespace

// The bar charts' bottom labels at every width from a narrow card to a wide window, in both
// languages: the first and the last inside the view, none overlapping (thinned where they
// would), and every label the view means to show drawn.
TEST_F(StatChartCardTest, BottomLabelsFitEveryWidth)
{
    ApplicationFontScope fonts;
    for (const QLocale &language :
        { TextsLanguageScope::english(), TextsLanguageScope::chinese() }) {
        TextsLanguageScope texts(language);
        QList<std::shared_ptr<TimeGroupStat>> months;
        QList<int> years;
        for (int i = 0; i < 30; ++i) {
            months.prepend(cardMonth(i % 12 + 1, 10 + i));
            years.prepend(2022 + i / 12);
        }
        const struct
        {
            const char *name;
            StatChartModel model;
            ChartConfigs configs;
        } cases[] = {
            { "days of a month",
                buildDayChartModel(
                    DateFilter::create(2024, 3), nullptr, std::nullopt, chart_kind::kBoth, true),
                dashboard::dayChartConfigs() },
            { "months of a year",
                buildMonthChartModel(DateFilter::newYearFilter(2024),
                    CardSeries { cardMonth(3, 10) }, chart_kind::kBoth, true),
                dashboard::monthChartConfigs() },
            { "months of several years", dashboard::buildYearMonthSlotsModel(months, years),
                dashboard::monthChartConfigs() },
        };
        for (const auto &c : cases) {
            ASSERT_FALSE(c.model.bottomLabels.isEmpty()) << c.name;
            StatBarChartView view;
            view.setModel(c.model, c.configs, dashboard::kChartRatio);
            view.show();
            for (int width = 120; width <= 1400; width += 40) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width) + " in "
                    + language.name().toStdString());
                view.resize(width, view.heightForWidth(width));
                spinUntil([&view] { return bottomLabelFault(view).empty(); }, 1000);
                EXPECT_EQ(bottomLabelFault(view), "");
            }
        }
    }
}

// The line charts and the single statistics' bar charts fit their bottom labels as the bar charts
// do: at each width of a table from a narrow card to a wide window, in both languages, the
// first and the last label inside the view, none overlapping, every label meant drawn.
TEST_F(StatChartCardTest, LineAndSingleStatBottomLabelsFitEveryWidth)
{
    ApplicationFontScope fonts;
    const int widths[] = { 140, 200, 260, 320, 380, 440, 520, 620, 760, 900, 1100, 1400 };
    for (const QLocale &language :
        { TextsLanguageScope::english(), TextsLanguageScope::chinese() }) {
        TextsLanguageScope texts(language);
        const std::string in = " in " + language.name().toStdString();
        const CardSeries months { cardMonth(3, 1200, 800), cardMonth(7, 4000, 2500) };
        CardSeries days;
        for (const int day : { 2, 9, 20 }) {
            auto d = std::make_shared<DayStat>();
            d->time = localSeconds(2024, 3, day);
            d->statSet.addPureSpend(30.0 * day);
            d->statSet.addPureIncome(day == 9 ? 500 : 0);
            days.append(d);
        }
        const struct
        {
            const char *name;
            StatChartModel model;
            double lineWidth;
        } lines[] = {
            { "line days of a month",
                buildDayChartModel(
                    DateFilter::create(2024, 3), nullptr, days, chart_kind::kBoth, false),
                1 },
            { "line months of a year",
                buildMonthChartModel(
                    DateFilter::newYearFilter(2024), months, chart_kind::kBoth, false),
                0.5 },
        };
        for (const auto &c : lines) {
            ASSERT_FALSE(c.model.bottomLabels.isEmpty()) << c.name;
            StatLineChartView view;
            view.setModel(c.model, c.lineWidth);
            view.show();
            expectBottomLabelsFit(view, widths, c.name + in);
        }

        std::vector<std::unique_ptr<AbsBillGroup>> dayGroups;
        dayGroups.push_back(std::make_unique<BillGroupDay>(localSeconds(2024, 3, 8, 10), false));
        dayGroups.back()->statSet.addPureSpend(80);
        std::vector<std::unique_ptr<AbsBillGroup>> monthGroups;
        monthGroups.push_back(
            std::make_unique<BillGroupMonth>(localSeconds(2024, 3, 2), QString()));
        monthGroups.back()->statSet.addPureSpend(500);
        const struct
        {
            const char *name;
            SingleStatBarModel model;
            bool days;
        } singles[] = {
            { "single days of a month", buildSingleStatDayModel(0, 2024, 3, dayGroups), true },
            { "single months of a year", buildSingleStatMonthModel(0, monthGroups), false },
        };
        for (const auto &c : singles) {
            ASSERT_FALSE(c.model.bottomLabels.isEmpty()) << c.name;
            SingleStatBarChartView view;
            view.setModel(c.model, c.days, 2024, 3);
            view.show();
            expectBottomLabelsFit(view, widths, c.name + in);
        }
    }
}

// The single statistics' month chart labels its bars with their values: at each width of a table
// from a narrow card to a wide window, no two drawn labels overlap and none leaves the view, the
// highest bar's label and the last one are drawn wherever others are left out; a wide view draws
// them all.
TEST_F(StatChartCardTest, SingleStatValueLabelsNeverOverlapOrLeaveTheView)
{
    ApplicationFontScope fonts;
    const struct
    {
        const char *name;
        QList<std::pair<int, double>> months;
    } cases[] = {
        { "neighbours of similar height",
            { { 1, 140 }, { 3, 340 }, { 5, 540 }, { 6, 640 }, { 9, 940 }, { 11, 1140 } } },
        { "every month, long labels",
            { { 1, 98765.4 }, { 2, 87654.3 }, { 3, 99999.9 }, { 4, 91234.5 }, { 5, 95432.1 },
                { 6, 96543.2 }, { 7, 97654.3 }, { 8, 98123.4 }, { 9, 94321.1 }, { 10, 93210.9 },
                { 11, 92109.8 }, { 12, 90987.6 } } },
        { "the first and the last month", { { 1, 777.7 }, { 12, 888.8 } } },
        { "the highest second, off every second and third from the first",
            { { 1, 91000 }, { 2, 99999.9 }, { 3, 92000 }, { 4, 93000 }, { 5, 94000 }, { 6, 95000 },
                { 7, 96000 }, { 8, 97000 }, { 9, 98000 }, { 10, 91500 }, { 11, 92500 },
                { 12, 93500 } } },
        { "the highest last, a plateau before it",
            { { 2, 88888.8 }, { 3, 88888.8 }, { 4, 88888.8 }, { 5, 88888.8 }, { 6, 88888.8 },
                { 7, 88888.8 }, { 8, 88888.8 }, { 9, 88888.8 }, { 10, 88888.8 },
                { 12, 99999.9 } } },
    };
    const int widths[] = { 140, 200, 260, 300, 380, 520, 760, 1100 };
    for (const auto &c : cases) {
        std::vector<std::unique_ptr<AbsBillGroup>> groups;
        for (const auto &[month, value] : c.months) {
            groups.push_back(
                std::make_unique<BillGroupMonth>(localSeconds(2024, month, 2), QString()));
            groups.back()->statSet.addPureSpend(value);
        }
        SingleStatBarChartView view;
        view.setGrowthMs(0);
        view.setModel(buildSingleStatMonthModel(0, groups), false);
        view.show();
        // The labels of the highest bar (the first of equal ones) and of the last, as a wide view
        // draws them.
        view.resize(1600, view.heightForWidth(1600));
        spinFor(20);
        const auto all = view.shownValueLabels();
        ASSERT_EQ(all.size(), c.months.size());
        const auto highest = std::ranges::max_element(
            c.months, std::less {}, [](const auto &month) { return month.second; });
        const QString highestText = all.at(highest - c.months.begin()).first;
        const QString lastText = all.back().first;
        for (const int width : widths) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            view.resize(width, view.heightForWidth(width));
            spinFor(20);
            const auto shown = view.shownValueLabels();
            ASSERT_FALSE(shown.isEmpty());
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const auto &[text, box] = shown.at(i);
                EXPECT_TRUE(QRectF(view.rect()).contains(box))
                    << text.toStdString() << " leaves the view " << box.left() << "," << box.top()
                    << " " << box.width() << "x" << box.height() << " in " << view.width() << "x"
                    << view.height();
                for (qsizetype j = 0; j < i; ++j)
                    EXPECT_FALSE(box.intersects(shown.at(j).second))
                        << text.toStdString() << " overlaps " << shown.at(j).first.toStdString();
            }
            const auto drawn = [&](const QString &text) {
                return std::ranges::any_of(
                    shown, [&](const auto &label) { return label.first == text; });
            };
            EXPECT_TRUE(drawn(highestText)) << "the highest " << highestText.toStdString();
            EXPECT_TRUE(drawn(lastText)) << "the last " << lastText.toStdString();
            if (width >= 760) {
                EXPECT_EQ(shown.size(), c.months.size());
            }
        }
    }
}

// A row of labels 30 px wide, `spacing` apart in a view wide enough to hold them where they are:
// where they must be
// thinned, every second, third ... is shown counted from the first kept position, the kept ones
// always (the second unless it runs into the first), no counted one beside a kept one.
TEST(StatRowLabels, ThinningKeepsTheKeptPositions)
{
    const struct
    {
        const char *name;
        int count;
        double spacing;
        QList<qsizetype> kept;
        QSet<qsizetype> shown;
    } cases[] = {
        { "all fit", 5, 40, { 2, 4 }, { 0, 1, 2, 3, 4 } },
        { "nothing kept: from the first", 7, 20, {}, { 0, 2, 4, 6 } },
        { "a kept position out of the row or without a label counts as none", 7, 20, { -1, 9 },
            { 0, 2, 4, 6 } },
        { "from the highest, the last kept", 7, 20, { 3, 6 }, { 1, 3, 6 } },
        { "the last runs into the highest", 7, 20, { 5, 6 }, { 1, 3, 5 } },
        { "the highest first, every third but beside it", 12, 10, { 0, 11 }, { 0, 6, 11 } },
        { "the highest in the middle", 12, 10, { 5, 11 }, { 1, 5, 11 } },
        { "the highest the last", 12, 10, { 11, 11 }, { 3, 7, 11 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRectF> boxes;
        for (int i = 0; i < c.count; ++i)
            boxes.append(QRectF(c.spacing * (i + 0.5) - 15, 10, 30, 10));
        const auto fitted
            = statFitRowLabels(boxes, QRectF(-20, 0, c.spacing * c.count + 40, 100), c.kept);
        ASSERT_EQ(fitted.size(), c.count);
        QSet<qsizetype> shown;
        for (qsizetype i = 0; i < fitted.size(); ++i) {
            if (!fitted.at(i).isEmpty()) {
                shown.insert(i);
                EXPECT_EQ(fitted.at(i), boxes.at(i)) << i;
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// The single statistics' day chart labels its left axis as the other charts do: a label at each
// quarter of the largest day up to the top, no two alike, down to a day of one cent.
TEST_F(StatChartCardTest, SingleStatAxisLabelsAreDistinct)
{
    for (const double value : { 0.01, 0.03, 0.3, 0.5, 7.0, 80.0, 12345.0, 2.5e6 }) {
        SCOPED_TRACE(value);
        std::vector<std::unique_ptr<AbsBillGroup>> groups;
        groups.push_back(std::make_unique<BillGroupDay>(localSeconds(2024, 3, 8, 10), false));
        groups.back()->statSet.addPureSpend(value);
        SingleStatBarChartView view;
        view.setModel(buildSingleStatDayModel(0, 2024, 3, groups), true, 2024, 3);
        view.resize(400, view.heightForWidth(400));
        const auto axes = view.chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        auto *axis = qobject_cast<QCategoryAxis *>(axes.first());
        ASSERT_NE(axis, nullptr);
        QStringList texts;
        for (QString label : axis->categoriesLabels()) {
            label.remove(QChar(0x200B));
            if (!label.trimmed().isEmpty())
                texts << label;
        }
        EXPECT_EQ(texts.size(), 5) << texts.join(u' ').toStdString();
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size())
            << texts.join(u' ').toStdString();
    }
}

// The pie's labels: each leader line starts on the ring's outer edge at its slice and runs outside
// the ring, the texts are whole, clear of the pie and never overlap, at the widths the statistics
// page and the desktop dashboard use.
TEST(StatPieLabels, LinesStartOnTheRingAndTextsAreWholeAndApart)
{
    Navigator::setAnimationsEnabled(false);
    const QList<QColor> colours { QColor("#FF6B3D"), QColor("#FFA940"), QColor("#27C07D"),
        QColor("#95DE64"), QColor("#3E8BF7"), QColor("#13A8EF") };
    QList<stat_display::Slice> slices;
    // Many thin slices together at the top crowd their labels; a longer name.
    const double values[] = { 60, 50, 40, 30, 2, 1.5, 1, 0.5 };
    for (int i = 0; i < 8; ++i) {
        slices << stat_display::Slice { QString::number(i),
            (i == 3 ? QStringLiteral("Transport 14.29%")
                    : QStringLiteral("C%1 %2%").arg(i).arg(values[i])),
            values[i], colours.at(i % colours.size()) };
    }
    for (const int width : { 360, 560, 900 }) {
        QWidget window;
        auto *pie = new StatPieChart(&window);
        pie->setSlices(slices);
        window.resize(width, 600);
        pie->resize(width, pie->heightForWidth(width));
        window.show();
        spinFor(30);
        const QImage image = pie->grab().toImage();
        const QPointF centre = pie->pieCenter();
        const double radius = pie->pieRadius();
        ASSERT_GT(radius, 20) << width;
        const QList<StatPieChart::LabelPlacement> labels = pie->labelPlacements();
        ASSERT_EQ(labels.size(), slices.size()) << width;
        const double scale = image.width() / double(pie->width());
        for (const StatPieChart::LabelPlacement &label : labels) {
            const std::string at = std::to_string(width) + " " + label.text.toStdString();
            EXPECT_NEAR(QLineF(centre, label.start).length(), radius, 1.0) << at;
            // Just inside the line's start the pie shows the slice's colour: the line starts on
            // the pie's own edge, not in the air beside it.
            const QPointF inward = label.start + (centre - label.start) * (3.0 / radius);
            const QColor seen = image.pixelColor((inward * scale).toPoint());
            const QColor slice = slices.at(label.slice).color;
            EXPECT_LT(std::abs(seen.hue() - slice.hue()), 12) << at;
            // The whole line runs outside the ring: it never crosses a slice on its way out.
            for (const auto &[from, to] :
                { std::pair(label.start, label.elbow), std::pair(label.elbow, label.end) }) {
                for (int step = 0; step <= 10; ++step) {
                    const QPointF point = from + (to - from) * (step / 10.0);
                    EXPECT_GE(QLineF(centre, point).length(), radius - 0.5) << at;
                }
            }
            EXPECT_EQ(label.text, slices.at(label.slice).label) << at << ": not cut";
            // No text covers the pie: the point of its box nearest the centre lies outside it.
            const QPointF nearest(
                std::clamp(centre.x(), label.textRect.left(), label.textRect.right()),
                std::clamp(centre.y(), label.textRect.top(), label.textRect.bottom()));
            EXPECT_GE(QLineF(centre, nearest).length(), radius) << at;
            EXPECT_TRUE(QRectF(pie->rect()).contains(label.textRect)) << at;
            for (const StatPieChart::LabelPlacement &other : labels) {
                if (other.slice != label.slice) {
                    EXPECT_FALSE(label.textRect.intersects(other.textRect))
                        << at << " / " << other.text.toStdString();
                }
            }
        }
    }
}

// A pie too narrow for its labels even at its smallest ring shortens the categories' names,
// never their shares: each label still ends with its whole share and stays inside the view.
TEST(StatPieLabels, ANarrowPieShortensTheNamesNotTheShares)
{
    Navigator::setAnimationsEnabled(false);
    const char *names[]
        = { "Household", "Dining", "Transport", "Shopping", "Medical care", "Entertainment" };
    const double values[] = { 37.8, 21.69, 12.75, 12.61, 8.55, 6.6 };
    QList<stat_display::Slice> slices;
    for (int i = 0; i < 6; ++i) {
        slices << stat_display::Slice { QString::number(i),
            QStringLiteral("%1 %2%").arg(QLatin1String(names[i])).arg(values[i], 0, 'f', 2),
            values[i], QColor::fromHsv(i * 50, 200, 220) };
    }
    QWidget window;
    auto *pie = new StatPieChart(&window);
    pie->setSlices(slices);
    window.resize(240, 600);
    pie->resize(240, pie->heightForWidth(240));
    window.show();
    spinFor(30);
    const QList<StatPieChart::LabelPlacement> labels = pie->labelPlacements();
    ASSERT_EQ(labels.size(), slices.size());
    int shortened = 0;
    for (const StatPieChart::LabelPlacement &label : labels) {
        const QString whole = slices.at(label.slice).label;
        const QString share = whole.section(u' ', -1);
        EXPECT_TRUE(label.text.endsWith(share)) << label.text.toStdString();
        EXPECT_TRUE(QRectF(pie->rect()).contains(label.textRect)) << label.text.toStdString();
        if (label.text != whole) {
            ++shortened;
            EXPECT_TRUE(
                label.text == share || label.text.endsWith(QStringLiteral("\u2026 ") + share))
                << label.text.toStdString();
        }
    }
    EXPECT_GT(shortened, 0) << "the width leaves too little room for the whole labels";
}

// A member row's arrow is drawn as an arrow once shown: as a glyph given the text style, the polish
// put the text font back and it read "chevron_right".
TEST_F(StatChartCardTest, MemberRowsArrowIsAGlyph)
{
    TimeRangeStatistics result;
    MemberStat demo(QStringLiteral("u1"), QStringLiteral("Demo"));
    demo.statSet.pureSpend = 1143;
    result.memberStats = QList<MemberStat> { demo };
    auto *members = new MemberPieChartWrapper({});
    members->setResult(result, QStringLiteral("\u00a5"));
    members->resize(800, 600);
    nav->push(members);
    spinFor(30);
    ASSERT_EQ(members->rowCount(), 1);
    // The arrow is painted, never a text that a text style could turn into its glyph's name.
    EXPECT_EQ(members->findChildren<ArrowIndicatorRightWidget *>().size(), 1);
    for (QLabel *label : members->findChildren<QLabel *>())
        EXPECT_NE(label->text(), Icons::kChevronRight);
}
