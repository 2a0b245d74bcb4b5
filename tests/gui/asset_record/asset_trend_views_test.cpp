// The asset trend's views: the tip that only "Got it" hides, the chart's labels and selection,
// the chart card's empty and busy states, the month card's chip, the balance sheet page's rows
// and the trend page itself, rendered in both themes (with NELVOX_SCREENSHOTS_DIR set the images
// are written there: docs/screenshots, asset_trend_page_*.png).

#include "base/asset_record/asset_record_init_presenter.h"
#include "base/asset_record/asset_trend_presenter.h"
#include "base/asset_record/balance_sheet_detail_presenter.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/utils/date_time_extension.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/asset_record/asset_trend_chart.h"
#include "gui/asset_record/asset_trend_page.h"
#include "gui/asset_record/asset_trend_tips_widget.h"
#include "gui/asset_record/balance_sheet_detail_page.h"
#include "gui/asset_record/balance_sheet_month_card.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/glyph_colours.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"
#include "support/widget_screenshot.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

BalanceSheetPtr trendSheet(int year, int month, double asset, double liability)
{
    auto sheet = std::make_shared<BalanceSheet>(
        AssetSnapshot::getDataTimeInSec(DateFilter::create(year, month)));
    sheet->totalAsset = asset;
    sheet->totalLiability = liability;
    return sheet;
}

Asset trendAsset(qint64 id, int type, int stype, const QString &name, double init)
{
    Asset a(QString {});
    a.assetId = id;
    a.type = type;
    a.stype = stype;
    a.name = name;
    a.icon = QStringLiteral("icon");
    a.createtime = localSeconds(2023, 10, 1);
    a.incount = 1;
    a.extra = AssetExtra();
    a.extra->initmoney = init;
    a.money = init; // no bills: the balance is the initial amount
    return a;
}

class AssetTrendViewsTest : public KitWindowTest
{
protected:
    // The tip's alert icon is asked of the resource host: its answer (or failure) is awaited.
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    TempSettings settings;
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
};

TEST_F(AssetTrendViewsTest, OnlyGotItHidesTheDebtTipForGood)
{
    EXPECT_EQ(AssetTrendTipsWidget(false).kind(), std::nullopt);
    auto *tips = new AssetTrendTipsWidget(true, home);
    ASSERT_EQ(tips->kind(), std::optional<int>(3));

    tips->closeButton()->click(); // opens the explanation, hides nothing
    auto *sheet = top<IndexTipsListSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->items().size(), 2);
    closeRoute(sheet); // closed another way: the tip stays
    flushDeletes();
    EXPECT_EQ(tips->kind(), std::optional<int>(3));
    EXPECT_EQ(AssetTrendTipsWidget(true).kind(), std::optional<int>(3));

    tips->onTap();
    sheet = top<IndexTipsListSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->confirmButton(), nullptr);
    sheet->confirmButton()->button()->click(); // "Got it"
    flushDeletes();
    EXPECT_EQ(tips->kind(), std::nullopt);
    EXPECT_EQ(tips->closeButton(), nullptr);
    EXPECT_TRUE(KV::getUserBool(QStringLiteral("asset_trend_tipsv4_3")));
    EXPECT_EQ(AssetTrendTipsWidget(true).kind(), std::nullopt); // a later visit
}

TEST_F(AssetTrendViewsTest, GotItIsStoredWhenThePageReplacedTheCardMeanwhile)
{
    QTemporaryDir temp;
    std::unique_ptr<Database> db
        = DBProvider::openDatabase(temp.filePath(QStringLiteral("trend.db")), QString());
    Asset debt = trendAsset(3, Asset::kTypeDebtLoan, Asset::kSubTypeDebt, "Car loan", -4000);
    debt.status = Asset::kStatusFinished; // no finish date: the tip shows
    AssetDao(db.get()).saveAll(QList<Asset> { debt });
    recordExpire(AssetTrendPresenter::refreshKey());
    auto *page
        = new AssetTrendPage(loadLiveBalanceSheet(QString(), QStringLiteral("CNY"), db.get()),
            UserSession::app(), db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->tipsCard() && page->tipsCard()->kind(); }));
    ASSERT_TRUE(spinUntil([&] { return !page->presenter()->loading.get(); }));

    QPointer<AssetTrendTipsWidget> opened = page->tipsCard();
    opened->onTap();
    auto *sheet = top<IndexTipsListSheet>();
    ASSERT_NE(sheet, nullptr);
    // The months load again while the sheet is open: the page builds a new card.
    EventBus::eventBus().sendEvent(kEventAssetTrendRefresh, qint64(3));
    ASSERT_TRUE(spinUntil([&] { return opened.isNull(); }));
    ASSERT_NE(page->tipsCard(), nullptr);
    EXPECT_EQ(page->tipsCard()->kind(), std::optional<int>(3));

    sheet->confirmButton()->button()->click(); // "Got it"
    flushDeletes();
    EXPECT_TRUE(KV::getUserBool(QStringLiteral("asset_trend_tipsv4_3")));
    EXPECT_EQ(page->tipsCard()->kind(), std::nullopt);
}

TEST_F(AssetTrendViewsTest, TheChartAreaTakesTheAssetChartsRatio)
{
    struct Case
    {
        int windowWidth;
        int growth; // of the card's height when it widens by 480
    };
    // 480 / 4.8 on the desktop, 480 / 2 on a phone (the statistics' 3 and 16:9 would give 160
    // and 270). Both widths keep the chart above its least height.
    for (const Case c : { Case { 1200, 100 }, Case { 400, 240 } }) {
        SCOPED_TRACE(c.windowWidth);
        nav->resize(c.windowWidth, 900);
        StateHolder<bool> loading(false);
        AssetTrendChartWrapper card(loading, home);
        EXPECT_EQ(card.heightForWidth(1400) - card.heightForWidth(920), c.growth);
    }
}

TEST_F(AssetTrendViewsTest, TheChartLabelsFirstMiddleLastAndSelectsTheNearestMonth)
{
    const QList<BalanceSheetPtr> newestFirst
        = { trendSheet(2024, 2, 900, -100), trendSheet(2024, 1, 800, -300),
              trendSheet(2023, 12, 700, -200), trendSheet(2023, 11, 600, 0) };
    AssetTrendChartLineWidget chart(home);
    chart.resize(600, 300);
    chart.show();
    chart.setData(asset_trend_chart::kSeriesNet, newestFirst);
    EXPECT_EQ(chart.monthLabels(), (QStringList { "2023/11", "2023/12", "", "2024/02" }));
    EXPECT_LE(chart.valueRange().low, 500);
    EXPECT_GE(chart.valueRange().high, 800);
    QCoreApplication::processEvents();

    chart.selectAt(chart.pointOf(2) + QPoint(8, -20)); // near the third month
    EXPECT_EQ(chart.selected(), 2);
    EXPECT_TRUE(chart.tooltipText().contains("2024/01")) << chart.tooltipText().toStdString();
    EXPECT_TRUE(chart.tooltipText().contains("500.00")) << chart.tooltipText().toStdString();

    chart.setData(asset_trend_chart::kSeriesLiability, newestFirst);
    EXPECT_EQ(chart.selected(), -1);
    EXPECT_LT(chart.valueRange().low, 0);
    EXPECT_DOUBLE_EQ(chart.points()[2].value, -300);
}

// The tooltip writes the month's amount as the other figures do: grouped in thousands only while
// the user's thousand-separator switch is on.
TEST_F(AssetTrendViewsTest, TheTooltipFollowsTheThousandsSwitch)
{
    AssetTrendChartLineWidget chart(home);
    chart.resize(600, 300);
    chart.show();
    chart.setData(asset_trend_chart::kSeriesAsset,
        { trendSheet(2024, 2, 1234567.5, 0), trendSheet(2024, 1, 12345.6, 0) });
    QCoreApplication::processEvents();
    for (const bool thousands : { false, true }) {
        FakeMoneySettings money;
        money.thousands = thousands;
        chart.selectAt(chart.pointOf(1));
        const QString shown = chart.tooltipText();
        EXPECT_TRUE(shown.contains(thousands ? "1,234,567.50" : "1234567.50"))
            << thousands << ": " << shown.toStdString();
    }
}

// The value axis' title is written upright above the axis, clear of its labels and inside the
// view, in both languages: turned along the axis the Chinese glyphs lay on their side.
TEST_F(AssetTrendViewsTest, TheValueTitleStandsUprightAboveTheAxis)
{
    for (const QLocale &locale : { TextsLanguageScope::english(), TextsLanguageScope::chinese() }) {
        TextsLanguageScope language(locale);
        SCOPED_TRACE(locale.name().toStdString());
        AssetTrendChartLineWidget chart(home);
        chart.resize(368, 184);
        chart.show();
        chart.setData(asset_trend_chart::kSeriesNet,
            { trendSheet(2024, 2, 9000, -100), trendSheet(2024, 1, 8000, -300) });
        QCoreApplication::processEvents();
        chart.grab();
        for (const QAbstractAxis *axis : chart.chart()->axes(Qt::Vertical))
            EXPECT_FALSE(axis->isTitleVisible());
        const QGraphicsSimpleTextItem *title = chart.valueTitle();
        ASSERT_TRUE(title && title->isVisible());
        EXPECT_EQ(title->text(), S::current().balance_sheet_balance());
        EXPECT_EQ(title->sceneTransform().isRotating(), false);
        const QRectF shown = title->sceneBoundingRect();
        const QRect inView = chart.mapFromScene(shown).boundingRect();
        EXPECT_TRUE(chart.viewport()->rect().contains(inView))
            << inView.x() << "," << inView.y() << " " << inView.width() << "x" << inView.height();
        EXPECT_LE(shown.bottom(), chart.chart()->plotArea().top());
        for (const QGraphicsItem *item : chart.scene()->items()) {
            const auto *label = dynamic_cast<const QGraphicsTextItem *>(item);
            if (label && label->isVisible() && !label->toPlainText().isEmpty()) {
                EXPECT_FALSE(label->sceneBoundingRect().intersects(shown))
                    << label->toPlainText().toStdString();
            }
        }
    }
}

// The value axis writes every label in one format: "1.00K" beside "1.50K", never "1K" beside it.
TEST_F(AssetTrendViewsTest, TheValueAxisKeepsOneLabelFormat)
{
    struct Case
    {
        double low;
        double high;
        QStringList labels;
    };
    const Case cases[] = {
        { 1000, 2000, { "1.00K", "1.50K", "2.00K" } },
        { 1000, 5000, { "1K", "2K", "3K", "4K", "5K" } },
        { 200, 600, { "200", "300", "400", "500", "600" } },
    };
    AssetTrendChartLineWidget chart(home);
    chart.resize(600, 300);
    for (const Case &c : cases) {
        chart.setData(asset_trend_chart::kSeriesAsset,
            { trendSheet(2024, 2, c.high, 0), trendSheet(2024, 1, c.low, 0) });
        EXPECT_EQ(chart.valueLabels(), c.labels)
            << c.low << ".." << c.high << ": " << chart.valueLabels().join(u' ').toStdString();
    }
}

// The axes write their labels whole at every width the card takes, down to a phone's: the value
// labels are never cut to "…" nor the last month to "2024/1".
TEST_F(AssetTrendViewsTest, TheAxisLabelsStayWholeOnANarrowChart)
{
    QList<BalanceSheetPtr> newestFirst;
    for (int month = 12; month >= 1; --month)
        newestFirst << trendSheet(2024, month, 6000 + month * 30.5, -650);
    for (const QSize size :
        { QSize(336, 168), QSize(368, 184), QSize(600, 300), QSize(1168, 243) }) {
        SCOPED_TRACE(size.width());
        AssetTrendChartLineWidget chart(home);
        chart.resize(size);
        chart.show();
        chart.setData(asset_trend_chart::kSeriesNet, newestFirst);
        QCoreApplication::processEvents();
        chart.grab(); // lays the axes out as a paint does
        const QList<QAbstractAxis *> axes = chart.chart()->axes();
        ASSERT_EQ(axes.size(), 2);
        for (const QAbstractAxis *axis : axes)
            EXPECT_FALSE(axis->labelsTruncated()) << int(axis->orientation());
        // And the last month's label lies inside the view, not cut by its right edge.
        bool found = false;
        for (const QGraphicsItem *item : chart.scene()->items()) {
            const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            if (!text || !text->isVisible() || text->toPlainText() != QStringLiteral("2024/12"))
                continue;
            found = true;
            const QRect shown = chart.mapFromScene(text->sceneBoundingRect()).boundingRect();
            EXPECT_LE(shown.right(), chart.viewport()->width()) << shown.right();
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(AssetTrendViewsTest, TheChartCardShowsNoDataOrBusyAndSwitchesSeries)
{
    StateHolder<bool> loading(false);
    AssetTrendChartWrapper card(loading, home);
    card.resize(700, card.heightForWidth(700));
    card.show();
    EXPECT_TRUE(card.emptyLabel()->isVisible());
    EXPECT_FALSE(card.busyIndicator()->isVisible());
    EXPECT_FALSE(card.chart()->isVisible());
    loading.set(true);
    EXPECT_FALSE(card.emptyLabel()->isVisible());
    EXPECT_TRUE(card.busyIndicator()->isVisible());

    loading.set(false);
    card.setSheets({ trendSheet(2024, 2, 900, -100) });
    EXPECT_TRUE(card.chart()->isVisible());
    EXPECT_EQ(card.series(), asset_trend_chart::kSeriesNet);
    EXPECT_EQ(
        card.segments()->labels(), (QStringList { "Net Assets", "Total assets", "Total debt" }));
    card.chooseSegment(2);
    EXPECT_EQ(card.series(), asset_trend_chart::kSeriesLiability);
    EXPECT_DOUBLE_EQ(card.chart()->points()[0].value, -100);
}

TEST_F(AssetTrendViewsTest, TheMonthCardShowsTheChangeAndTheLiveTag)
{
    BalanceSheetPtr february = trendSheet(2024, 2, 800, 0);
    february->lastMonthSheet = trendSheet(2024, 1, 1000, 0);
    february->items.append(BalanceSheetItemWrapper { .type = 1 }); // has rows
    BalanceSheetWidgetStyle1 tile(february, true, true, UserSession::app());
    ASSERT_NE(tile.content(), nullptr);
    EXPECT_EQ(tile.monthText(), "02");
    ASSERT_NE(tile.content()->changeChip(), nullptr);
    EXPECT_EQ(tile.content()->changeChip()->text(), "20.0%");
    EXPECT_FALSE(tile.content()->changeChip()->rising());
    EXPECT_TRUE(tile.content()->changeLine()->text().contains("Decreased Compared to Last Month"));
    EXPECT_EQ(tile.content()->realTimeLabel(), nullptr);

    BalanceSheetPtr march = trendSheet(2024, 3, 800, 0);
    march->lastMonthSheet = february; // unchanged: no chip
    march->items.append(BalanceSheetItemWrapper { .type = 1 });
    BalanceSheetWidgetStyle1 live(march, false, false, UserSession::app());
    EXPECT_EQ(live.content()->changeChip(), nullptr);
    EXPECT_TRUE(live.content()->changeLine()->text().contains("Increased Compared to Last Month"));
    EXPECT_NE(live.content()->realTimeLabel(), nullptr);
    EXPECT_TRUE(live.lineAbove());
    EXPECT_FALSE(live.lineBelow());

    BalanceSheetWidgetStyle1 empty(trendSheet(2024, 1, 0, 0), false, false, UserSession::app());
    EXPECT_EQ(empty.content(), nullptr);
}

// The change chip's arrow points the way the net assets went, in the chip's colour (income or
// expense) of the theme in force; the live tag's help icon takes the theme's secondary colour.
TEST_F(AssetTrendViewsTest, TheChipArrowAndTheHelpIconFollowTheTheme)
{
    for (const bool rising : { true, false }) {
        SCOPED_TRACE(rising);
        BalanceSheetChangeLabelWidget chip(rising ? 0.2 : -0.2, rising);
        EXPECT_EQ(chip.arrow()->glyph(), rising ? Icons::kArrowUpward : Icons::kArrowDownward);
        for (const bool dark : { false, true }) {
            AppTheme::instance().apply(AppTheme::build(dark));
            EXPECT_EQ(glyphSolidColours(chip.arrow()),
                QSet<QRgb> { getBillColor(rising ? 1 : 0, dark).rgb() })
                << dark;
        }
        AppTheme::instance().apply(AppTheme::build(false));
    }
    // The help icon's strokes cover no pixel whole at its size: the colour it paints in.
    BalanceSheetRealTimeLabel tag;
    for (const bool dark : { false, true }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        EXPECT_EQ(tag.helpIcon()->color(), AppTheme::current().colorScheme.secondary) << dark;
    }
    AppTheme::instance().apply(AppTheme::build(false));
}

TEST_F(AssetTrendViewsTest, TheSheetPageListsGroupsSectionsAndRows)
{
    QList<SnapPtr> snaps;
    const auto snapOf = [&](const Asset &asset, double value) {
        auto snap = std::make_shared<AssetSnapshot>(AssetSnapshot::newSnap(asset,
            AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 2)), value, 0, std::nullopt));
        snaps << snap;
        return snap;
    };
    Asset finished = trendAsset(3, Asset::kTypeDebtLoan, Asset::kSubTypeDebt, "Loan from Ann", 0);
    finished.status = Asset::kStatusFinished;
    snapOf(trendAsset(1, Asset::kTypeMoney, 11, "Wallet", 0), 1000);
    snapOf(trendAsset(2, Asset::kTypeDebtLoan, Asset::kSubTypeLoan, "Lent to Bo", 0), 200);
    snapOf(finished, -600);
    auto sheet = std::make_shared<BalanceSheet>(
        BalanceSheet::newSheetFromAssetSnapshot(DateFilter::create(2024, 2), snaps));
    auto *page = new BalanceSheetDetailPage(sheet, UserSession::app());
    nav->push(page);
    flushDeletes();

    const auto header = page->listContent()->findChild<BalanceSheetHeaderWidget *>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->ratioText(), "50.00%");
    EXPECT_EQ(header->levelName(), "Higher Risk");
    const auto groups = page->listContent()->findChildren<BalanceSheetGroupWidget *>();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups[1]->amountText().contains("600.00"));
    EXPECT_EQ(page->listContent()->findChildren<BalanceSheetSubGroupWidget *>().size(), 2);
    const auto rows = page->listContent()->findChildren<BalanceSheetAssetWidget *>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[2]->valueTexts().value(0).startsWith("-"));

    page->presenter()->loadingAssetId.set(2); // the row of the reloading account spins
    const auto spinning = page->listContent()->findChildren<BalanceSheetAssetWidget *>();
    ASSERT_EQ(spinning.size(), 3);
    EXPECT_FALSE(spinning[0]->isLoading());
    EXPECT_TRUE(spinning[1]->isLoading());
    page->presenter()->loadingAssetId.set(std::nullopt);

    // The page in every look (written to docs/screenshots with NELVOX_SCREENSHOTS_DIR set).
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    nav->resize(900, 760);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *shown = new BalanceSheetDetailPage(sheet, UserSession::app());
        nav->push(shown);
        flushDeletes();
        ASSERT_TRUE(settleAnimations(nav));
        EXPECT_EQ(meanLightness(renderWidget(nav, 1.0)) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/balance_sheet_page_%1.png").arg(look.suffix())));
        nav->pop();
        flushDeletes();
    });
}

TEST_F(AssetTrendViewsTest, TheTrendPageInBothThemes)
{
    QTemporaryDir temp;
    std::unique_ptr<Database> db
        = DBProvider::openDatabase(temp.filePath(QStringLiteral("trend.db")), QString());
    Asset debt = trendAsset(3, Asset::kTypeDebtLoan, Asset::kSubTypeDebt, "Car loan", -4000);
    debt.status = Asset::kStatusFinished; // no finish date: the tip shows
    AssetDao(db.get()).saveAll(QList<Asset> { trendAsset(1, Asset::kTypeMoney, 11, "Wallet", 12000),
        trendAsset(2, Asset::kTypeDebtLoan, Asset::kSubTypeLoan, "Lent to Bo", 1500), debt });
    recordExpire(AssetTrendPresenter::refreshKey()); // nothing to download
    BalanceSheet live = loadLiveBalanceSheet(QString(), QStringLiteral("CNY"), db.get());

    ApplicationFontScope fonts;
    const QString dir = screenshotDir(temp.path());
    nav->resize(900, 1100);
    // Every look after the one before on the same window: a page built after a change of
    // theme or language must lay out as a fresh one does.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *page = new AssetTrendPage(live, UserSession::app(), db.get());
        nav->push(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->presenter()->loading.get(); }, 5000));
        flushDeletes();
        ASSERT_TRUE(settleAnimations(nav)); // the rebuilt list is laid out
        // This year: the live month, then February and January.
        ASSERT_EQ(page->tiles().size(), 3);
        EXPECT_EQ(page->tiles()[0]->monthText(), "03");
        EXPECT_NE(page->tiles()[0]->content()->realTimeLabel(), nullptr);
        for (BalanceSheetWidgetStyle1 *tile : page->tiles())
            EXPECT_GE(tile->width(), page->chartCard()->width() - 80) << "a squeezed month card";
        EXPECT_EQ(page->tipsCard()->kind(), std::optional<int>(3));
        EXPECT_TRUE(page->chartCard()->chart()->isVisible());
        EXPECT_EQ(page->refreshButton(), nullptr); // nobody signed in

        const QImage image = renderWidget(nav, 1.0);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/asset_trend_page_%1.png").arg(look.suffix())));
        nav->pop();
        flushDeletes();
    });
}

TEST_F(AssetTrendViewsTest, OverSeveralYearsTheTimelineWritesEachYearOnce)
{
    QTemporaryDir temp;
    std::unique_ptr<Database> db
        = DBProvider::openDatabase(temp.filePath(QStringLiteral("years.db")), QString());
    AssetDao(db.get()).saveAll(
        QList<Asset> { trendAsset(1, Asset::kTypeMoney, 11, "Wallet", 12000) });
    recordExpire(AssetTrendPresenter::refreshKey()); // nothing to download
    BalanceSheet live = loadLiveBalanceSheet(QString(), QStringLiteral("CNY"), db.get());
    auto *page = new AssetTrendPage(live, UserSession::app(), db.get());
    nav->push(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->presenter()->loading.get(); }, 5000));
    flushDeletes();
    const auto shown = [page] {
        QStringList marks;
        for (BalanceSheetWidgetStyle1 *tile : page->tiles())
            marks << tile->monthText() + u'/' + tile->yearText();
        return marks;
    };
    // This year: the period's title names it, no tile does.
    EXPECT_EQ(shown(), (QStringList { "03/", "02/", "01/" }));
    // All time, from the account's first month: the newest month of each year carries it.
    page->presenter()->setPeriod(DateFilter());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->presenter()->loading.get(); }, 5000));
    flushDeletes();
    EXPECT_EQ(shown(), (QStringList { "03/2024", "02/", "01/", "12/2023", "11/", "10/" }));
}

TEST_F(AssetTrendViewsTest, TheTrendOpensAfterTheGuideOnFirstUse)
{
    // Switched off: nothing opens (unless forced).
    AssetTrendPage::start(nav, std::nullopt, UserSession::app());
    flushDeletes();
    EXPECT_EQ(nav->depth(), 1);

    // Not yet prepared by the server: the guide first.
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1);
    AssetTrendPage::start(nav, std::nullopt, UserSession::app());
    flushDeletes();
    EXPECT_NE(top<AssetRecordSettingPage>(), nullptr);
    nav->pop();
    flushDeletes();

    // Prepared: the trend at once.
    KV::saveUserBool(QString::fromLatin1(AssetRecordInitPresenter::kInitialisedKey), true);
    recordExpire(AssetTrendPresenter::refreshKey()); // nothing to download
    AssetTrendPage::start(nav, std::nullopt, UserSession::app());
    flushDeletes();
    auto *page = top<AssetTrendPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->presenter()->loading.get(); }, 5000));
}

TEST(AssetTrendPageLabelTest, ACustomRangeIsLabelledByItsMonths)
{
    DateFilter range;
    range.setTimeRangeFilter(QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59)));
    const std::optional<QString> label = AssetTrendPage::periodLabel(range);
    ASSERT_TRUE(label.has_value());
    EXPECT_TRUE(label->contains(" ~ "));
    EXPECT_TRUE(label->startsWith(DateTimeExtension::formattedMonth(QDate(2024, 3, 1))));
    EXPECT_EQ(AssetTrendPage::periodLabel(DateFilter().convertThis2Year()), std::nullopt);
    EXPECT_EQ(AssetTrendPage::periodLabel(DateFilter::newYearFilter(2024)), std::nullopt);
}

} // namespace
