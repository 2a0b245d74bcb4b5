// The asset line page and the asset-record guide on a fixed clock, against a real database and
// the fake "assetline" area: the rows and the bar in and out of adjust mode, the guide's Close,
// "Next step" / "Get Started" and the initialisation's success and failure, and screenshots of
// the page out of and in adjust mode (docs/screenshots, asset_line_page_*.png,
// asset_line_adjust_*.png).

#include "base/asset_record/asset_line_presenter.h"
#include "base/asset_record/asset_record_init_presenter.h"
#include "base/book/user_session.h"
#include "base/database/database.h"
#include "gui/asset_record/asset_line_chart_widget.h"
#include "gui/asset_record/asset_line_page.h"
#include "gui/asset_record/asset_record_init_page.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/asset_record/asset_snapshot_item_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/range_year_switch_widget.h"
#include "gui/statistics/stat_bill_sheets.h"

#include "support/asset_line_fixture.h"
#include "support/balance_fixture.h"
#include "support/fake_asset_line_service.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QCategoryAxis>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class AssetLinePageTest : public AssetLineWindowTest
{
protected:
    AssetLinePage *openPage()
    {
        AssetLinePage *page = newPage();
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }
    static QAbstractButton *button(QWidget *bar, const QString &text)
    {
        for (auto *b : bar->findChildren<QAbstractButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(AssetLinePageTest, RowsAndTheBarInAndOutOfAdjustMode)
{
    AssetLinePage *page = openPage();
    const QList<QWidget *> rows = page->rowWidgets();
    ASSERT_EQ(rows.size(), 6); // October 2023 to February 2024, then the live March
    const auto row = [&](int i) { return static_cast<AssetSnapshotItemWidget *>(rows[i]); };
    EXPECT_EQ(row(0)->monthLabel()->text(), QStringLiteral("2023/10"));
    EXPECT_EQ(row(0)->diffLabel()->text(), QStringLiteral("+100.00"));
    ASSERT_NE(row(0)->hintLabel(), nullptr) << "the hint under the earliest month";
    EXPECT_EQ(row(1)->diffLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(row(3)->valueLabel()->text(), QStringLiteral("500.00"));
    EXPECT_EQ(row(5)->diffLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(page->chart()->points()->count(), 6);
    EXPECT_EQ(page->chart()->line()->count(), 5 * 12 + 1); // the curve through the six months
    EXPECT_EQ(page->chart()->monthAxis()->titleText(), QStringLiteral("Month"));
    EXPECT_FALSE(page->yearSwitch()->isHidden());

    button(page->actionBar(), QStringLiteral("Manually Adjust"))->click();
    EXPECT_TRUE(page->presenter()->isAdjusting());
    EXPECT_TRUE(page->yearSwitch()->isHidden());
    EXPECT_EQ(button(page->actionBar(), QStringLiteral("Save")), nullptr);
    ASSERT_NE(button(page->actionBar(), QStringLiteral("Reset")), nullptr);

    page->presenter()->typeValue(1, 300);
    ASSERT_NE(button(page->actionBar(), QStringLiteral("Save")), nullptr);
    const auto shown = static_cast<AssetSnapshotItemWidget *>(page->rowWidgets()[2]);
    EXPECT_EQ(shown->valueLabel()->text(), QStringLiteral("340.00")) << "carried forward";

    // Newest first: the live row leads, the hint stays under the earliest month.
    page->presenter()->setDescending(true);
    const QList<QWidget *> reversed = page->rowWidgets();
    EXPECT_EQ(static_cast<AssetSnapshotItemWidget *>(reversed.first())->diffLabel()->text(),
        QStringLiteral("--"));
    EXPECT_NE(static_cast<AssetSnapshotItemWidget *>(reversed.last())->hintLabel(), nullptr);

    // Cancel forgets the typed November (shown fifth, newest first).
    button(page->actionBar(), QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(page->presenter()->isAdjusting());
    EXPECT_EQ(static_cast<AssetSnapshotItemWidget *>(page->rowWidgets()[4])->valueLabel()->text(),
        QStringLiteral("100.00"));
}

// The year switch names the years the chart draws, and the value axis keeps one label format.
TEST_F(AssetLinePageTest, TheTitleNamesTheChartsYearsAndTheAxisOneFormat)
{
    AssetLinePage *page = openPage();
    ASSERT_EQ(page->rowWidgets().size(), 6);
    // The window is 2020-2024; the account's line runs from 2023/10 to the live 2024/03.
    EXPECT_EQ(page->yearSwitch()->titleText().toStdString(), "2023-2024");
    // Balances from 100 to 500: whole steps of 200, so "0" rather than "0.00" beside "200".
    EXPECT_EQ(
        page->chart()->valueAxis()->categoriesLabels().join(u' ').toStdString(), "0 200 400 600");

    // A window before the account: nothing drawn, the window's own years.
    page->yearSwitch()->leftButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->presenter()->loaded(); }));
    ASSERT_TRUE(spinUntil([&] { return page->rowWidgets().isEmpty(); }));
    EXPECT_EQ(page->yearSwitch()->titleText().toStdString(), "2015-2019");
    page->yearSwitch()->rightButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->rowWidgets().size() == 6; }));
    EXPECT_EQ(page->yearSwitch()->titleText().toStdString(), "2023-2024");

    // A month of 1,500 puts decimals on the axis: every label carries two.
    page->presenter()->startAdjust();
    page->presenter()->typeValue(4, 1500);
    const QStringList labels = page->chart()->valueAxis()->categoriesLabels();
    ASSERT_FALSE(labels.isEmpty());
    for (const QString &label : labels)
        EXPECT_TRUE(label.contains(u'.')) << labels.join(u' ').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("1.00K"))) << labels.join(u' ').toStdString();
}

TEST_F(AssetLinePageTest, TappingAMonthsDifferenceRebuildsTheRowsAfterTheTapsHandler)
{
    AssetLinePage *page = openPage();
    QPointer<AssetSnapshotItemWidget> row
        = static_cast<AssetSnapshotItemWidget *>(page->rowWidgets().first());
    ASSERT_NE(row->hintLabel(), nullptr);
    // The difference's column holds the label; a tap there opens the month's bills and hides
    // the hint for good, which rebuilds the rows.
    QWidget *diff = row->diffLabel()->parentWidget();
    while (diff->parentWidget() != row)
        diff = diff->parentWidget();
    QTest::mouseClick(diff, Qt::LeftButton, {}, diff->rect().center());
    ASSERT_FALSE(row.isNull()) << "deleted inside its own tap";
    EXPECT_FALSE(row->isVisible());
    flushDeletes();
    EXPECT_TRUE(row.isNull());
    const QList<QWidget *> rows = page->rowWidgets();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(static_cast<AssetSnapshotItemWidget *>(rows.first())->hintLabel(), nullptr);
    EXPECT_TRUE(
        spinUntil([this] { return dynamic_cast<BillListByAsset *>(nav->top()) != nullptr; }));
}

TEST_F(AssetLinePageTest, GuideClosesOrStartsTheInitialisation)
{
    int ready = 0;
    auto *guide = new AssetRecordSettingPage(
        balance::kUser, [&] { ++ready; }, UserSession::app());
    nav->push(guide);
    EXPECT_EQ(guide->nextButton()->text(), QStringLiteral("Next step"));
    guide->nextButton()->click();
    guide->nextButton()->click();
    EXPECT_EQ(guide->currentPage(), 2);
    EXPECT_EQ(guide->nextButton()->text(), QStringLiteral("Get Started"));
    guide->gotoNextPage();
    EXPECT_EQ(guide->currentPage(), 2) << "no page after the last";
    guide->moveToPage(1);
    EXPECT_EQ(guide->nextButton()->text(), QStringLiteral("Next step"));
    guide->closeButton()->click();
    flushDeletes();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(api.service.requests().size(), 0);

    // "Get Started": the guide gives way to the initialisation; a refusal offers Retry and Back.
    server.failWith(QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
    guide = new AssetRecordSettingPage(
        balance::kUser, [&] { ++ready; }, UserSession::app());
    nav->push(guide);
    guide->moveToPage(2);
    guide->nextButton()->click();
    flushDeletes();
    ASSERT_TRUE(spinUntil([&] {
        auto *init = top<AssetRecordInitPage>();
        return init && init->retryButton()->isVisible();
    }));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(AssetRecordInitPresenter::isInitialised());

    server.answerNormally(QString::fromLatin1(FakeAssetLineService::kInit));
    top<AssetRecordInitPage>()->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return ready == 1; }));
    flushDeletes();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(AssetRecordInitPresenter::isInitialised());
}

// On a wide window the guide's texts stand in a column centred under its picture, not from the
// window's left edge.
TEST_F(AssetLinePageTest, GuideTextsStandInACentredColumn)
{
    for (const int width : { 480, 1580 }) {
        std::unique_ptr<QWidget> page(buildAssetRecordGuidePage(0));
        page->resize(width, 900);
        page->show();
        QCoreApplication::processEvents();
        auto *column = page->findChild<QWidget *>(QStringLiteral("assetRecordGuideColumn"));
        ASSERT_NE(column, nullptr);
        const QRect inPage(column->mapTo(page.get(), QPoint(0, 0)), column->size());
        EXPECT_LE(inPage.width(), kAssetRecordGuideWidth) << width;
        EXPECT_NEAR(inPage.center().x(), page->width() / 2, 12) << width;
        if (width < kAssetRecordGuideWidth) {
            EXPECT_GE(inPage.width(), width - 12)
                << "a narrow window gives the column nearly its whole width";
        }
    }
}

TEST_F(AssetLinePageTest, InitFailureCanGoBack)
{
    server.failWith(QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
    auto *init = new AssetRecordInitPage(
        balance::kUser, [] {}, UserSession::app());
    nav->push(init);
    ASSERT_TRUE(spinUntil([&] { return init->backButton()->isVisible(); }));
    init->backButton()->click();
    flushDeletes();
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(AssetLinePageTest, ScreenshotsInAdjustModeOfTheGuideAndOfAFailedInitialisation)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        nav->resize(QSize(720, 900));
        AssetLinePage *page = newPage();
        nav->replace(page);
        QCoreApplication::processEvents();
        // Out of adjust mode: the year switch names the years the chart draws.
        ASSERT_TRUE(settleAnimations(nav));
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/asset_line_page_%1.png").arg(look.suffix())));
        page->presenter()->startAdjust();
        page->presenter()->typeValue(1, 300);
        QCoreApplication::processEvents();
        ASSERT_TRUE(settleAnimations(nav));
        const QImage image = renderWidget(nav);
        EXPECT_EQ(image.size(), QSize(720, 900) * 2);
        if (look.dark)
            EXPECT_LT(meanLightness(image), 0.35);
        else
            EXPECT_GT(meanLightness(image), 0.6);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/asset_line_adjust_%1.png").arg(look.suffix())));

        // The guide's first page, and the initialisation after a refusal (Retry and Back).
        auto *guide = new AssetRecordSettingPage(
            balance::kUser, [] {}, UserSession::app());
        nav->replace(guide);
        ASSERT_TRUE(settleAnimations(nav));
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/asset_record_guide_%1.png").arg(look.suffix())));
        server.failWith(
            QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
        auto *init = new AssetRecordInitPage(
            balance::kUser, [] {}, UserSession::app());
        nav->replace(init);
        // Retry and Back stand in a row that is hidden while the request runs: the buttons
        // themselves are never hidden, so only their being visible tells the refusal is shown.
        ASSERT_TRUE(spinUntil([&] { return init->retryButton()->isVisible(); }));
        ASSERT_TRUE(settleAnimations(nav));
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/asset_record_init_failed_%1.png").arg(look.suffix())));
        server.answerNormally(QString::fromLatin1(FakeAssetLineService::kInit));
    });
}
