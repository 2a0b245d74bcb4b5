// The account picker: the display-mode question and its remembered answer, list and grid,
// single choice with the no-account entry, multiple choice, the add-account block, the reload on
// "asset.submit", and the screenshots (docs/screenshots/choose_asset_*.png).

#include "base/asset/asset_picker_loader.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"
#include "gui/theme/icons.h"

#include "asset_sheet_fixture.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/pixels_near.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds an account in memory only; a test must still save it through AssetDao before a picker can
// list it. The id doubles as createtime, so a higher id also means a later creation time. A credit
// account gets stype 22 and a CreditInfo with a limit of 20000, while any other type gets stype 11
// and leaves creditInfo unset.
Asset pickerAccount(qint64 id, int type, double money, const QString &name, int status = 0)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = type;
    asset.stype = type == Asset::kTypeCredit ? 22 : 11;
    asset.name = name;
    asset.money = money;
    asset.status = status;
    asset.createtime = id;
    if (type == Asset::kTypeCredit) {
        CreditInfo credit;
        credit.limit = 20000;
        asset.creditInfo = credit;
    }
    return asset;
}

class ChooseAssetSheetTest : public AssetSheetTest
{
protected:
    void SetUp() override
    {
        // The shared fixture is prepared first, then the remembered display mode is removed, so a
        // test that wants to skip the question has to store a mode itself. The order of tests
        // therefore does not matter.
        AssetSheetTest::SetUp();
        KV::removeUser(QStringLiteral("choose_asset_mode"));
        // The server refuses the account list with a 503, so the entries a test sees come from the
        // rows it wrote to the database itself. Requests are still counted, which the test without
        // accounts relies on.
        api.service.on(QStringLiteral("asset/list"),
            [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    }

    // Saves six accounts with fixed ids that the expected lists below are built on: 3 and 6 are
    // credit cards, 1, 2 and 5 are money accounts, 4 is an investment, and 5 is hidden. Only the
    // names depend on the language, so a lookup such as "asset_3" works in both.
    void storeSample(bool chinese = false)
    {
        const auto n = [chinese](const char *en, const char *zh) {
            return QString::fromUtf8(chinese ? zh : en);
        };
        AssetDao(db.get()).saveAll(QList<Asset> {
            pickerAccount(1, Asset::kTypeMoney, 1000, n("Wallet", "钱包")),
            pickerAccount(2, Asset::kTypeMoney, 15230.5, n("Savings", "储蓄卡")),
            pickerAccount(3, Asset::kTypeCredit, -2500, n("Travel card", "旅行信用卡")),
            pickerAccount(4, Asset::kTypeInvest, 5200, n("Fund", "基金")),
            pickerAccount(5, Asset::kTypeMoney, 20, n("Old purse", "旧钱包"), Asset::kStatusHidden),
            pickerAccount(6, Asset::kTypeCredit, -300, n("Spare card", "副卡")),
        });
    }

    // Shows a new sheet and spins the event loop until its loading ends, so callers can read the
    // entries at once. Both arguments are moved into the sheet. The returned pointer must not be
    // used after the sheet is popped and flushDeletes has run; tests that open a second picker
    // assign it anew.
    ChooseAssetSheetWidget *open(
        ChooseAssetArgs args = {}, ChooseAssetSheetWidget::OnChosen chosen = {})
    {
        auto *sheet = new ChooseAssetSheetWidget(
            std::move(chosen), UserSession::app(), std::move(args), db.get());
        showSheet(home, sheet);
        spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

    // Flattens the entries into numbers that a test can compare in one line: -2 for the add block,
    // -1 for the no-account entry, otherwise the account id. The two flags are tested before the
    // asset is dereferenced, because those entries need not carry one.
    static QList<qint64> ids(const ChooseAssetSheetWidget *sheet)
    {
        QList<qint64> list;
        for (const ChooseAssetItem &item : sheet->items())
            list << (item.isAdd ? -2 : item.isNone ? -1 : item.asset->assetId);
        return list;
    }
};

// The display-mode question answered by the keys: a card reached by Tab shows the keys' outline
// (a click none), and Space (or Enter, as for every button) picks it.
TEST_F(ChooseAssetSheetTest, TheDisplayModeCardsArePickedByTheKeys)
{
    storeSample();
    // Qt gives keyboard focus only inside the active window, so the focus checks below mean
    // nothing until the window is active.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    ChooseAssetSheetWidget *sheet = open();
    ASSERT_TRUE(sheet->showsModeQuestion());
    auto *list = sheet->findChild<SheetOptionColoredItemWidget *>(QStringLiteral("modeList"));
    ASSERT_NE(list, nullptr);
    QWidget *card = list->card();
    // Grabs the card afresh on each call and counts the pixels close to the theme's secondary
    // colour, with a tolerance of 40. Zero means no outline, and a drawn one must give more than
    // 100.
    const auto outline = [card] {
        return pixelsNear(card->grab().toImage(), AppTheme::current().colorScheme.secondary, 40);
    };
    EXPECT_EQ(outline(), 0);
    card->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(outline(), 0) << "a click drew the keys' outline";
    // Focus is dropped first because setting it on a widget that already has it sends no new focus
    // event, and the card would never learn of the Tab reason.
    card->clearFocus();
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    EXPECT_GT(outline(), 100) << "no outline while the card holds the keys";
    QTest::keyClick(card, Qt::Key_Space);
    EXPECT_FALSE(sheet->showsModeQuestion());
    EXPECT_FALSE(sheet->showsGrid());
    EXPECT_EQ(AssetPickerMode::stored(), AssetPickerMode::kList);
}

TEST_F(ChooseAssetSheetTest, AsksForTheDisplayModeOnceAndRemembersIt)
{
    storeSample();
    ChooseAssetSheetWidget *sheet = open();
    EXPECT_TRUE(sheet->showsModeQuestion());
    // While the question is open the sheet offers no actions; the mode switch and "Add" appear
    // only after a mode is picked.
    EXPECT_TRUE(sheet->actionTexts().isEmpty());
    EXPECT_FALSE(sheet->loadingView()->isVisible());
    auto *grid = sheet->findChild<SheetOptionColoredItemWidget *>(QStringLiteral("modeGrid"));
    ASSERT_NE(grid, nullptr);
    click(grid->card());
    EXPECT_TRUE(sheet->showsGrid());
    EXPECT_EQ(AssetPickerMode::stored(), AssetPickerMode::kGrid);
    EXPECT_EQ(sheet->actionTexts(), (QStringList { Icons::kGridView, QStringLiteral("Add") }));
    // Every account has its cell; the cards form the first group.
    EXPECT_NE(sheet->body()->findChild<QWidget *>(QStringLiteral("cell_6")), nullptr);
    // The first sheet is closed and deleted before the next one opens, so the second picker can
    // only know the mode from what was stored.
    nav->pop();
    flushDeletes();

    // The next picker opens in the grid at once; the switch turns it into a list and stores it.
    sheet = open();
    EXPECT_FALSE(sheet->showsModeQuestion());
    EXPECT_TRUE(sheet->showsGrid());
    sheet->switchMode();
    EXPECT_FALSE(sheet->showsGrid());
    EXPECT_EQ(AssetPickerMode::stored(), AssetPickerMode::kList);
    // Five rows for six saved accounts, since hidden account 5 is left out by default.
    EXPECT_EQ(sheet->body()->findChildren<AssetItemWidget *>().size(), 5);
}

TEST_F(ChooseAssetSheetTest, SingleChoiceReportsTheAccountOrNone)
{
    storeSample();
    // With a mode already stored the picker opens straight into its list, without the question.
    AssetPickerMode::store(AssetPickerMode::kList);
    std::vector<std::optional<Asset>> chosen;
    ChooseAssetSheetWidget *sheet = open({ .canChooseNull = true, .excludeIds = { 6 } },
        [&chosen](const std::optional<Asset> &asset) { chosen.push_back(asset); });
    // No-account entry first, cards first, no hidden account, the excluded card left out.
    EXPECT_EQ(ids(sheet), (QList<qint64> { -1, 3, 1, 2, 4 }));
    // Both clicks go to the same open sheet, and each adds one answer: an empty optional for the
    // no-account row, then account 2.
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("noneRow")));
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("asset_2")));
    // The size is asserted rather than expected, because the lines below index into the vector and
    // would read past its end if a click had gone unreported.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_FALSE(chosen[0]);
    ASSERT_TRUE(chosen[1]);
    EXPECT_EQ(chosen[1]->assetId, 2);
    // Rows of a picker have no action menu.
    for (const AssetItemWidget *row : sheet->body()->findChildren<AssetItemWidget *>())
        EXPECT_TRUE(row->menuTexts().isEmpty());

    // Grid: the no-account cell answers none too.
    sheet->setMode(AssetPickerMode::kGrid);
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("cell_none")));
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("cell_4")));
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_FALSE(chosen[2]);
    EXPECT_EQ(chosen[3]->assetId, 4);
}

TEST(ChooseAssetGridColumns, FollowTheWindowWidth)
{
    // The widths sit on both sides of each step: 375 still gives 4 columns and 376 gives 5, 499
    // gives 5 and 500 gives 8, 1099 gives 8 and 1100 drops back to 5. The height stays at 800
    // throughout.
    const struct
    {
        double width;
        int columns;
    } cases[] = { { 320, 4 }, { 375, 4 }, { 376, 5 }, { 499, 5 }, { 500, 8 }, { 1099, 8 },
        { 1100, 5 }, { 1600, 5 } };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseAssetSheetWidget::gridColumns(QSizeF(c.width, 800)), c.columns) << c.width;
}

TEST_F(ChooseAssetSheetTest, TheGridTakesTheColumnsOfTheWindowAndFollowsAResize)
{
    storeSample();
    AssetPickerMode::store(AssetPickerMode::kGrid);
    ChooseAssetSheetWidget *sheet = open({}, [](const std::optional<Asset> &) {});
    // Looks the layout up on every call instead of keeping a pointer, so it stays valid if a
    // resize rebuilds the grid, and answers 0 while there is none.
    const auto columns = [sheet] {
        const QGridLayout *grid = sheet->body()->findChild<QGridLayout *>();
        return grid ? grid->columnCount() : 0;
    };
    EXPECT_EQ(columns(), 5);
    nav->resize(700, 760);
    // The new column count may arrive only after events are processed, hence the wait. A width of
    // 700 falls in the 500 to 1099 range and gives 8 columns; 1200 lies above it and gives 5.
    spinUntil([&columns] { return columns() == 8; });
    EXPECT_EQ(columns(), 8);
    nav->resize(1200, 760);
    spinUntil([&columns] { return columns() == 5; });
    EXPECT_EQ(columns(), 5);
}

TEST_F(ChooseAssetSheetTest, MultipleChoiceTogglesTheSelectionAsAList)
{
    storeSample();
    QList<Asset> reported;
    int reports = 0;
    // Account 99 is preselected but never saved, so it has no row in the sheet.
    Asset gone = pickerAccount(99, Asset::kTypeMoney, 0, QStringLiteral("gone"));
    // The status of -1 lets the hidden account in. The preselected account 1 carries another name
    // and balance than the saved one, yet its row is marked, so the match is by id.
    ChooseAssetSheetWidget *sheet = open({ .assetStatus = -1,
        .multipleSelects = { pickerAccount(1, Asset::kTypeMoney, 0, QStringLiteral("x")), gone },
        .onMultipleSelected = [&](const QList<Asset> &selection) {
            reported = selection;
            ++reports;
        } });
    // No mode is stored here, yet a multiple choice skips the question, opens as a list and offers
    // no mode switch.
    EXPECT_FALSE(sheet->showsModeQuestion());
    EXPECT_FALSE(sheet->showsGrid());
    EXPECT_EQ(sheet->actionTexts(), (QStringList { QStringLiteral("Add") }));
    EXPECT_EQ(ids(sheet), (QList<qint64> { 3, 6, 1, 2, 4, 5 })); // hidden last
    // Answers false for a row or mark that is not found as well as for one that is off.
    const auto marked = [sheet](qint64 id) {
        auto *row = sheet->body()->findChild<QWidget *>(QStringLiteral("asset_%1").arg(id));
        auto *box = row ? row->findChild<NXCheckBox *>(QStringLiteral("selectedMark")) : nullptr;
        return box && box->isOn();
    };
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(3));

    // The selection starts as 1 and 99. Clicking 3 adds it, clicking 1 removes it, and each click
    // reports the whole selection, so the last report holds 99 and 3.
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("asset_3")));
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("asset_1")));
    EXPECT_EQ(reports, 2);
    QList<qint64> reportedIds;
    for (const Asset &asset : reported)
        reportedIds << asset.assetId;
    // An account the sheet no longer lists stays selected.
    EXPECT_EQ(reportedIds, (QList<qint64> { 99, 3 }));
    EXPECT_TRUE(marked(3));
    EXPECT_FALSE(marked(1));

    // The caller's actions replace the sheet's.
    nav->pop();
    flushDeletes();
    ActionItem done;
    done.text = QStringLiteral("Done");
    sheet = open({ .actions = QList<ActionItem> { done },
        .onMultipleSelected = [](const QList<Asset> &) {} });
    EXPECT_EQ(sheet->actionTexts(), (QStringList { QStringLiteral("Done") }));
}

TEST_F(ChooseAssetSheetTest, WithoutAccountsOnlyTheAddBlockShowsAndASavedAccountReloads)
{
    AssetPickerMode::store(AssetPickerMode::kList);
    // The no-account entry is allowed here, but with no account to choose from it is withheld and
    // the add block stands alone.
    ChooseAssetSheetWidget *sheet = open({ .canChooseNull = true });
    EXPECT_EQ(ids(sheet), (QList<qint64> { -2 }));
    EXPECT_NE(sheet->body()->findChild<QWidget *>(QStringLiteral("addBlock")), nullptr);
    // Fewer than two entries: the server is asked on every opening.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 1);

    // The row is written before the event is sent, because the reload the event triggers reads the
    // database. The add block then gives way to the no-account entry and the new account.
    AssetDao(db.get()).insertOrReplace(
        pickerAccount(1, Asset::kTypeMoney, 5, QStringLiteral("Wallet")));
    EventBus::eventBus().sendEvent(kEventAssetSubmit);
    spinUntil([&] { return ids(sheet).size() == 2 && !sheet->isLoading(); });
    EXPECT_EQ(ids(sheet), (QList<qint64> { -1, 1 }));
    // Never loaded from the server yet (it refused): asked again.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 2);
}

TEST_F(ChooseAssetSheetTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    nav->resize(520, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        storeSample(look.chinese);
        const QString suffix = look.suffix() + QStringLiteral(".png");
        const auto save = [&](const QString &name, QWidget *sheet) {
            spinFor(30);
            EXPECT_TRUE(saveWidgetScreenshot(frameOf(sheet), QDir(outDir).filePath(name + suffix)));
        };
        // Each round of theme and language begins with the question, which shows only while no
        // mode is stored.
        KV::removeUser(QStringLiteral("choose_asset_mode"));
        ChooseAssetSheetWidget *sheet = open({ .canChooseNull = true });
        save(QStringLiteral("choose_asset_mode_"), sheet);
        sheet->setMode(AssetPickerMode::kList);
        save(QStringLiteral("choose_asset_list_"), sheet);
        sheet->setMode(AssetPickerMode::kGrid);
        save(QStringLiteral("choose_asset_grid_"), sheet);
        nav->pop();
        flushDeletes();
        sheet = open({ .assetStatus = -1,
            .multipleSelects = { pickerAccount(1, Asset::kTypeMoney, 0, QString()) },
            .onMultipleSelected = [](const QList<Asset> &) {} });
        save(QStringLiteral("choose_asset_multiple_"), sheet);
        nav->pop();
        flushDeletes();
        // The credit card picker of a phone-wide window: its long title gives way to the
        // mode switch and "Add".
        nav->resize(400, 800);
        sheet = open({ .assetType = Asset::kTypeCredit,
            .emptyHint = S::current().no_credit_asset_hint(),
            .title = S::current().choose_asset_for_credit() });
        sheet->setMode(AssetPickerMode::kList);
        save(QStringLiteral("choose_asset_credit_narrow_"), sheet);
        auto *title = sheet->titleView()->findChild<SheetTitleWidget *>();
        EXPECT_NE(title, nullptr);
        // A plain check instead of an assertion: an assertion would leave the lambda early,
        // skipping the pop and the return to the 520 width that the next round needs.
        if (title) {
            // The title's right edge must end before the first action begins, which shows that the
            // long title was shortened rather than drawn beneath the buttons.
            EXPECT_LT(title->titleLabel()->geometry().right(),
                title->actionViews().at(0)->geometry().left());
        }
        nav->pop();
        flushDeletes();
        nav->resize(520, 900);
    });
}

} // namespace

// A display mode picked by a click leaves no keys' outline on the list that replaces the
// question; Tab then reaches its rows with the outline.
TEST_F(ChooseAssetSheetTest, AModePickedByAClickLeavesNoOutlineOnTheList)
{
    storeSample();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    ChooseAssetSheetWidget *sheet = open();
    ASSERT_TRUE(sheet->showsModeQuestion());
    auto *list = sheet->findChild<SheetOptionColoredItemWidget *>(QStringLiteral("modeList"));
    ASSERT_NE(list, nullptr);
    click(list->card());
    ASSERT_FALSE(sheet->showsModeQuestion());
    ASSERT_FALSE(sheet->showsGrid());
    // Looks at every widget in the body, not just the rows, since focus could have landed on a
    // nested child when the question was replaced.
    for (const QWidget *row : sheet->body()->findChildren<QWidget *>())
        EXPECT_FALSE(row->hasFocus())
            << "a click gave the keys to " << row->objectName().toStdString();
    // Credit cards are listed first, so account 3 is the top row of the list.
    QWidget *first = sheet->body()->findChild<QWidget *>(QStringLiteral("asset_3"));
    ASSERT_NE(first, nullptr);
    const auto outline = [first] {
        return pixelsNear(first->grab().toImage(), AppTheme::current().colorScheme.secondary, 40);
    };
    // A row may already contain pixels near the secondary colour, so its unfocused count is the
    // baseline, and the outline must add more than 100 to it.
    const int plain = outline();
    first->setFocus(Qt::TabFocusReason);
    EXPECT_GT(outline(), plain + 100) << "the row drew the keys' outline before Tab reached it";
}
