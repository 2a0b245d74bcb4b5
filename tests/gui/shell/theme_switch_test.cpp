// Views that live through a theme switch look as the same views made in the new theme: open
// on top, and covered by another page while the theme switched (a page under the top one is
// hidden, then shown again as the user goes back to it). One row per view whose texts or colours
// are set by the view itself; each is drawn after the switch and beside a fresh one, both ways
// (light to dark, dark to light). With NELVOX_SCREENSHOTS_DIR set, the switched pages are also
// written as <view>_switched_<theme>_<language>.png.

#include "base/asset/asset_detail_presenter.h"
#include "base/asset/asset_picker_loader.h"
#include "base/asset/hide_asset_list_presenter.h"
#include "base/asset_record/asset_line_presenter.h"
#include "base/asset_record/asset_trend_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/asset/debt_asset_detail_page.h"
#include "gui/asset/hide_asset_list_page.h"
#include "gui/asset_record/asset_line_page.h"
#include "gui/asset_record/asset_record_init_page.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/asset_record/asset_trend_page.h"
#include "gui/asset_record/balance_sheet_month_card.h"
#include "gui/book/book_member_item_widget.h"
#include "gui/bookmanage/book_invite_code_sheet.h"
#include "gui/import_pack/import_pack_item_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/select_tag_group_widget.h"

#include "support/asset_line_fixture.h"
#include "support/balance_fixture.h"
#include "support/fake_asset_line_service.h"
#include "support/kit_fixture.h"
#include "support/theme_switch_look.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// Fills a database with a few accounts and one repayment, scripts the server's replies, and builds
// the asset, book, import and tag views from them for the shared theme switch helpers. Each row of
// rows() holds a factory and a condition on the widget that factory returned; for views that load,
// the condition holds back the drawing until the content is there. SetUp must store the data and
// set the replies before a factory runs, since the views read them as they open. A condition casts
// without a check, so it must fit the type its own factory makes.
class ThemeSwitchTest : public AssetLineWindowTest
{
protected:
    void SetUp() override
    {
        AssetLineWindowTest::SetUp();
        nav->resize(720, 900);
        // The one account stored here as hidden, which gives the hidden accounts page a row to
        // show.
        Asset hidden = balance::ledgerAccount(8, 120);
        hidden.name = QStringLiteral("Savings");
        hidden.status = Asset::kStatusHidden;
        // Kept in a member as well as stored, because the debt_detail factory needs it after SetUp
        // has returned.
        debt = balance::ledgerDebtLoan(9, -500, 200);
        debt.name = QStringLiteral("Li Lei");
        // The same day as the loan's startdate below, once in seconds and once as text; keep the
        // two in step.
        debt.createtime = localSeconds(2024, 1, 5);
        debt.loanInfo->startdate = QStringLiteral("2024-01-05");
        debt.loanInfo->enddate = QStringLiteral("2024-12-31");
        Asset cash = balance::ledgerAccount(10, 260);
        cash.type = Asset::kTypeMoney;
        cash.stype = 11;
        cash.name = QStringLiteral("Cash");
        Asset card = balance::ledgerCard(11, -90);
        card.name = QStringLiteral("Travel card");
        // Saved after the names, types and loan dates are set: later changes to these objects
        // would not reach the stored rows.
        AssetDao(db.get()).saveAll(QList<Asset> { hidden, debt, cash, card });
        // The repayment is tied to the debt by its assetId, and its 200 is the same figure that
        // ledgerDebtLoan() was given above. Its date, 2 March 2024, falls between the loan's start
        // and end.
        Bill repaid = balance::onAccount(3, Bill::kTypeDebtRepay, 200, debt.assetId);
        repaid.time = repaid.createtime = repaid.updatetime = localSeconds(2024, 3, 2);
        BillDao(db.get()).saveAll(QList<Bill> { repaid });
        // A second file beside the main one, to which SetUp writes nothing, so the hidden accounts
        // page can be drawn in its empty state too.
        emptyDb = DBProvider::openDatabase(dir.filePath(QStringLiteral("empty.db")), QString());
        // Makes the init call fail, which brings asset_record_init_failed to its retry button;
        // with a normal reply the condition of that row would wait for a button that has no reason
        // to appear.
        server.failWith(
            QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
        // The code must equal the text that the book_invite_code row waits for; change both or
        // that row never becomes ready.
        api.service.on(QStringLiteral("book/invitecode"), [](const FakeService::Request &) {
            return FakeService::Reply::ok(FakeService::Json { { "v", "87654321" } });
        });
    }
    void TearDown() override
    {
        // The theme is shared by the whole process, so it is put back here for whichever test runs
        // next.
        AppTheme::instance().apply(AppTheme::build(false));
        AssetLineWindowTest::TearDown();
    }

    // `view` at the top of a plain page, as high as it asks (a row, a card).
    static QWidget *atTop(QWidget *view)
    {
        // The layout makes the page the parent of the view, so deleting the page deletes both. The
        // stretch takes the spare height, which would otherwise pull the view taller. A row built
        // this way hands its condition the page and not the view, so a cast to the view's type
        // would be wrong there; the rows that use it take always.
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 16, 0, 0);
        column->addWidget(view);
        column->addStretch(1);
        return page;
    }
    QList<ThemeSwitchRow> rows()
    {
        const auto always = [](QWidget *) { return true; };
        // Shared by the filled and the empty page: it looks at the load state and not at the
        // number of accounts, so it comes true for both.
        const auto hiddenAssetsLoaded = [](QWidget *view) {
            return !static_cast<HideAssetListPage *>(view)
                        ->presenter()
                        ->loadState()
                        .get()
                        .isLoading();
        };
        return {
            { "account_chooser_grid",
                [this] {
                    // The mode is stored outside the widget, so it is written before each
                    // construction; otherwise the chooser would open in whatever mode was stored
                    // last.
                    AssetPickerMode::store(AssetPickerMode::kGrid);
                    return new ChooseAssetSheetWidget({}, UserSession::app(), {}, db.get());
                },
                [](QWidget *view) {
                    return !static_cast<ChooseAssetSheetWidget *>(view)->isLoading();
                } },
            { "account_type_chooser",
                [this] {
                    return new ChooseAssetTypeSheetWidget({}, UserSession::app(), true, db.get());
                },
                [](QWidget *view) {
                    return !static_cast<ChooseAssetTypeSheetWidget *>(view)->isLoading();
                } },
            { "asset_line", [this] { return newPage(); },
                [](QWidget *view) {
                    // Waits for account rows, so the page is not compared while it is still
                    // filling.
                    return static_cast<AssetLinePage *>(view)->rowWidgets().size() > 1;
                } },
            { "asset_line_adjust", [this] { return newPage(); },
                [](QWidget *view) {
                    auto *page = static_cast<AssetLinePage *>(view);
                    if (page->rowWidgets().size() <= 1)
                        return false;
                    // This condition also drives the page. While there is at most one row it
                    // answers false; once there are more, it starts the adjustment and types 300.
                    // When asked again it finds isAdjusting() true and skips that step, so the
                    // value is not typed twice, and it answers true as soon as the presenter
                    // reports a change.
                    if (!page->presenter()->isAdjusting()) {
                        page->presenter()->startAdjust();
                        page->presenter()->typeValue(1, 300);
                    }
                    return page->presenter()->hasChanges();
                } },
            { "asset_record_guide",
                [] {
                    return new AssetRecordSettingPage(
                        balance::kUser, [] {}, UserSession::app());
                },
                always },
            { "asset_record_init_failed",
                [] {
                    return new AssetRecordInitPage(
                        balance::kUser, [] {}, UserSession::app());
                },
                [](QWidget *view) {
                    // In Qt, isVisible() is also false while a parent is hidden, so this can come
                    // true only when the page itself is shown.
                    return static_cast<AssetRecordInitPage *>(view)->retryButton()->isVisible();
                } },
            { "book_invite_code", [] { return new BookInviteCodeSheet(1, UserSession::app()); },
                [](QWidget *view) {
                    // The label gets this text from the scripted reply, so a match means that the
                    // request has come back.
                    return static_cast<BookInviteCodeSheet *>(view)->codeLabel()->text()
                        == QStringLiteral("87654321");
                } },
            { "book_member_row",
                [] {
                    // The owner's page: the row of another member, with its "Remove".
                    const Book book(5, balance::kUser, QStringLiteral("Trip"));
                    const BookMember member(5, QStringLiteral("u2"), QStringLiteral("Bob"));
                    return atTop(new BookMemberItemWidget(
                        book, member, balance::kUser, [](const QString &) {}));
                },
                always },
            { "import_pack_item",
                [] {
                    ImportPack pack;
                    pack.id = 3;
                    pack.name = QStringLiteral("March statement");
                    pack.count = 12;
                    return new ImportPackItemWidget(pack, [](const ImportPack &) {});
                },
                always, false },
            { "balance_sheet_month_card",
                [] {
                    // The live month, fallen from February: the change chip and the live tag.
                    auto sheet = std::make_shared<BalanceSheet>(
                        AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 3)));
                    // Total assets go from 1000 in February to 800 here, a drop of 200. The
                    // earlier month is reached through lastMonthSheet, which is set before the
                    // card is built.
                    sheet->totalAsset = 800;
                    sheet->totalLiability = 200;
                    sheet->items.append(BalanceSheetItemWrapper { .type = 1 });
                    auto february = std::make_shared<BalanceSheet>(
                        AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 2)));
                    february->totalAsset = 1000;
                    sheet->lastMonthSheet = february;
                    auto *tile
                        = new BalanceSheetWidgetStyle1(sheet, true, false, UserSession::app());
                    tile->setYear(2024);
                    return atTop(tile);
                },
                always },
            { "hidden_assets",
                [this] { return new HideAssetListPage(UserSession::app(), db.get()); },
                hiddenAssetsLoaded },
            { "hidden_assets_empty",
                [this] { return new HideAssetListPage(UserSession::app(), emptyDb.get()); },
                hiddenAssetsLoaded },
            { "debt_detail",
                [this] { return new DebtAssetDetailPage(debt, UserSession::app(), db.get()); },
                [](QWidget *view) {
                    auto *page = static_cast<DebtAssetDetailPage *>(view);
                    // Not loading alone could also hold before the first load has begun; the count
                    // rules that out.
                    return page->presenter()->loadCount() > 0 && !page->presenter()->loading();
                } },
            { "asset_trend",
                [this] {
                    return new AssetTrendPage(
                        loadLiveBalanceSheet(balance::kUser, QStringLiteral("CNY"), db.get()),
                        UserSession::app(), db.get());
                },
                [](QWidget *view) {
                    auto *page = static_cast<AssetTrendPage *>(view);
                    // Needs both: the end of the load and at least one tile, so a page without
                    // tiles does not pass as ready.
                    return !page->presenter()->loading.get() && !page->tiles().isEmpty();
                } },
            { "tag_group_choice_empty",
                [this] {
                    return new SelectTagGroupWidget(
                        {}, [](const TagGroup &) {}, db.get(), balance::kUser);
                },
                always, false },
        };
    }

    // As a member of the derived class it is destroyed before the inherited dir that its file lies
    // in.
    std::unique_ptr<Database> emptyDb; // no accounts
    Asset debt;
};

} // namespace

TEST_F(ThemeSwitchTest, ViewsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(ThemeSwitchTest, ScreenshotsOfTheViewsAfterASwitchWhileCovered)
{
    // Calls rows() anew, with a database filled by this test's own SetUp; nothing is carried over
    // from the comparison above.
    shootAfterThemeSwitch(nav, rows());
}
