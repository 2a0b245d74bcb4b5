// The deletion of an account driven through its dialogs (routes of the test's navigator)
// against the fake service, and the detail page's information sheet that starts it.

#include "base/asset/asset_detail_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_names.h"
#include "gui/asset/asset_delete_flow.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/asset/asset_info_sheet.h"
#include "gui/asset/asset_navigation.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An account of user u100 with the fields the flow and the sheet read. The creation time is a
// local one, so the sheet shows 2023-07-09 in any time zone.
Asset stored(qint64 id, int type, int stype = 11)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = type;
    asset.stype = stype;
    asset.name = QStringLiteral("a%1").arg(id);
    asset.icon = QStringLiteral("icon");
    asset.money = 40;
    asset.createtime = QDateTime(QDate(2023, 7, 9), QTime(10, 0)).toSecsSinceEpoch();
    return asset;
}

// Runs the deletion against a real database file and a fake service. By default the check finds
// nothing bound to the account and the delete succeeds; a test changes either answer before it
// starts the flow. `deleted` counts the calls of the flow's completion callback.
class AssetDeleteFlowTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("delete.db")), QString());
        api.signIn();
        checkWith(0, 0);
        // The handler reads deleteReply when the request arrives, so a test can still change the
        // answer after SetUp.
        api.service.on(QStringLiteral("asset/delete"),
            [this](const FakeService::Request &) { return deleteReply; });
    }
    void TearDown() override
    {
        // Requests have to end first, since their callbacks still use the window and the database.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Sets how many installments and repeat tasks the server reports for the account. Calling it
    // again replaces the earlier answer.
    void checkWith(int plans, int tasks)
    {
        Json data = Json::object();
        data["installcount"] = plans;
        data["repeatcount"] = tasks;
        // `data` is captured by value because the handler outlives this call.
        api.service.on(QStringLiteral("asset/deletecheck"),
            [data](const FakeService::Request &) { return FakeService::Reply::ok(data); });
    }

    // Starts the flow on `asset` (stored first), confirms the first warning and types the code.
    void startAndConfirm(const Asset &asset)
    {
        // Replaces a row with the same id, so one test can run the flow twice on the same account.
        AssetDao(db.get()).insertOrReplace(asset);
        AssetDeleteFlow::start(
            home, asset, UserSession::app(), [this] { ++deleted; }, db.get(),
            QStringLiteral("u100"));
        auto *warning = top<NXDialogReact>();
        // ASSERT macros return from the function they are in, which is why this helper returns
        // void.
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->titleLabel()->text(),
            QStringLiteral("Are you sure you want to delete this asset?"));
        EXPECT_EQ(warning->confirmButton()->text(), QStringLiteral("Confirm Deletion"));
        warning->confirmButton()->click();
        auto *code = top<ConfirmCodeDialog>();
        ASSERT_NE(code, nullptr);
        // The code is read from the dialog itself, as it is not known beforehand.
        code->field()->setPlainText(code->code());
        code->confirmButton()->click();
    }

    int requests(const char *path) const
    {
        return api.service.requestCount(QString::fromLatin1(path));
    }

    FakeApi api;
    // Members are destroyed in reverse order, so the database below closes before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeService::Reply deleteReply = FakeService::Reply::ok();
    int deleted = 0;
};

TEST_F(AssetDeleteFlowTest, ADebtSkipsTheCheckAndIsDeletedAfterTheCode)
{
    EventRecorder events(
        { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete });
    // The delay keeps the request open long enough for the busy dialog to be seen.
    deleteReply = FakeService::Reply::ok().after(200);
    startAndConfirm(stored(5, Asset::kTypeDebtLoan, Asset::kSubTypeDebt));
    auto *busy = top<LoadingDialog>();
    // A debt sends its delete straight after the code, so the dialog is already there without
    // waiting. Other kinds ask the server first.
    ASSERT_NE(busy, nullptr); // the busy dialog while the server deletes
    ASSERT_TRUE(spinUntil([this] { return deleted == 1; }));
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(requests("asset/deletecheck"), 0);
    EXPECT_EQ(requests("asset/delete"), 1);
    EXPECT_FALSE(AssetDao(db.get()).findById(5).has_value());
    // The exact count shows that each event is sent once, and the names below fix their order: the
    // lists refresh before the deletion is announced.
    EXPECT_EQ(events.texts().size(), 3u);
    EXPECT_EQ(events.names(),
        (QStringList { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete }));
}

TEST_F(AssetDeleteFlowTest, BoundPlansAskOnceMoreAndCancellingThereDeletesNothing)
{
    checkWith(2, 0);
    startAndConfirm(stored(1, Asset::kTypeCredit, 22));
    // The second question comes only after the server's answer, and another dialog of the same
    // class came before it. Waiting for the title tells the two apart.
    ASSERT_TRUE(spinUntil([this] {
        auto *dialog = top<NXDialogReact>();
        return dialog && dialog->titleLabel()->text() == QStringLiteral("Double Confirmation");
    }));
    auto *again = top<NXDialogReact>();
    // Only the count above zero is named; the 0 repeat tasks do not appear. The double blanks are
    // part of the expected text.
    EXPECT_EQ(again->messageLabel()->text(),
        QStringLiteral(
            "Detected  2  installments and Deleting this asset will also terminate the associated "
            "installments or repeat tasks. Are you sure you want to continue?"));
    again->cancelButton()->click();
    // Leaves time for a delete request that must not come; checking at once would prove little.
    spinFor(50);
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(requests("asset/delete"), 0);
    EXPECT_TRUE(AssetDao(db.get()).findById(1).has_value());

    // Confirmed the second time: deleted.
    startAndConfirm(stored(1, Asset::kTypeCredit, 22));
    ASSERT_TRUE(spinUntil([this] {
        auto *dialog = top<NXDialogReact>();
        return dialog && dialog->titleLabel()->text() == QStringLiteral("Double Confirmation");
    }));
    // From here the flow goes on as for an account with nothing bound to it: the delete is sent
    // and the local row goes.
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return deleted == 1; }));
    EXPECT_FALSE(AssetDao(db.get()).findById(1).has_value());
}

TEST_F(AssetDeleteFlowTest, AnUnclearCheckOrAFailedDeleteChangesNothing)
{
    EventRecorder events(
        { kEventBillMainRefreshLocal, kEventAssetRefreshLocal, kEventAssetDelete });
    // A bill that belongs to account 1. After the refused delete it must still point there.
    BillDao(db.get()).saveAll({ [] {
        Bill bill;
        bill.id = 10;
        bill.userid = QStringLiteral("u100");
        bill.type = Bill::kTypeSpend;
        bill.money = 3;
        bill.status = Bill::kStatusSynced;
        bill.time = bill.createtime = bill.updatetime = 1700000000;
        bill.assetid = 1;
        return bill;
    }() });

    // 200 without data: the flow ends after the check.
    api.service.on(QStringLiteral("asset/deletecheck"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    startAndConfirm(stored(1, Asset::kTypeMoney));
    ASSERT_TRUE(spinUntil([this] { return requests("asset/deletecheck") == 1; }));
    // The request is counted when it reaches the service, so the flow needs a moment more to
    // handle the answer.
    spinFor(50);
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(requests("asset/delete"), 0);

    // The server refuses the delete: the busy dialog goes, everything stays.
    checkWith(0, 0);
    deleteReply = FakeService::Reply::error(500, QStringLiteral("refused"));
    startAndConfirm(stored(1, Asset::kTypeMoney));
    ASSERT_TRUE(spinUntil([this] { return requests("asset/delete") == 1; }));
    // Waits for the busy dialog to close, which shows that the refusal has been handled before the
    // database is checked.
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(AssetDao(db.get()).findById(1).has_value());
    EXPECT_EQ(BillDao(db.get()).findById(10)->assetid, 1);
    // No entry in the user log and none of the three events: local data and the pages must not
    // hear of a deletion the server refused.
    EXPECT_TRUE(UserLogDao(db.get()).listAll().empty());
    EXPECT_TRUE(events.names().isEmpty());
}

TEST_F(AssetDeleteFlowTest, DismissingTheBusyDialogEarlyStillCompletesTheDeletion)
{
    EventRecorder events({ kEventAssetDelete });
    // Long enough to dismiss the busy dialog and open another sheet before the answer arrives.
    deleteReply = FakeService::Reply::ok().after(400);
    startAndConfirm(stored(1, Asset::kTypeMoney));
    // This kind of account goes through the check first, so the busy dialog appears only after
    // that answer.
    ASSERT_TRUE(spinUntil([this] { return top<LoadingDialog>() != nullptr; }));
    QTest::mouseClick(
        top<LoadingDialog>(), Qt::LeftButton, {}, QPoint(3, 3)); // a tap outside its box
    EXPECT_EQ(nav->top(), home);
    // Something else opens meanwhile: the answer must not close it.
    auto *other = new QLabel(QStringLiteral("other"));
    showSheet(home, other);
    ASSERT_TRUE(spinUntil([this] { return deleted == 1; }));
    // The flow may close only its own dialog. Popping whatever is on top would take this sheet
    // away.
    EXPECT_EQ(nav->top(), other);
    EXPECT_FALSE(AssetDao(db.get()).findById(1).has_value());
    EXPECT_EQ(events.count(kEventAssetDelete), 1);
    nav->pop();
}

TEST_F(AssetDeleteFlowTest, TheDetailPageDeletesFromItsInformationSheetAndCloses)
{
    RecordingToasts toasts;
    Asset card = stored(1, Asset::kTypeMoney, 12);
    card.name = QStringLiteral("Salary");
    card.extra = AssetExtra {};
    card.extra->bank = QStringLiteral("Harbour Bank");
    card.extra->initmoney = 1200;
    // Expected as "Include in Total Assets: No" in the sheet.
    card.incount = 0;
    card.remark = QStringLiteral("payroll");
    AssetDao(db.get()).insertOrReplace(card);
    // The page is expected to go away during the test, and a QPointer turns null when it is
    // destroyed.
    QPointer<AssetDetailPage> page = new AssetDetailPage(card, UserSession::app(), db.get());
    nav->push(page);
    // Before the first load starts, the presenter is not loading either, so the load count has to
    // be checked as well.
    spinUntil(
        [&page] { return page->presenter()->loadCount() > 0 && !page->presenter()->loading(); });

    page->openSettings();
    auto *sheet = top<AssetInfoSheet>();
    ASSERT_NE(sheet, nullptr);
    // The initial amount is the 1200 of the extra, not the account's money of 40, and the rows
    // must come in this order.
    EXPECT_EQ(sheet->rowTexts(),
        (QStringList { "Bank: Harbour Bank", "Initial Amount: 1200.00", "Create time: 2023-07-09",
            "Include in Total Assets: No", "Remark: payroll" }));
    auto *remove = qobject_cast<QAbstractButton *>(sheet->deleteAction());
    ASSERT_NE(remove, nullptr);
    remove->click();
    auto *warning = top<NXDialogReact>();
    ASSERT_NE(warning, nullptr); // the sheet closed, the warning opened over the page
    warning->confirmButton()->click();
    auto *code = top<ConfirmCodeDialog>();
    ASSERT_NE(code, nullptr);
    code->field()->setPlainText(code->code());
    code->confirmButton()->click();
    // Null is tested first, because a page already destroyed must not be asked whether it is
    // visible.
    ASSERT_TRUE(spinUntil([&page] { return page.isNull() || !page->isVisible(); }));
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_FALSE(AssetDao(db.get()).findById(1).has_value());
}

// The information sheet and the first warning of the deletion, in both themes and languages
// (written to NELVOX_SCREENSHOTS_DIR when set, as docs/screenshots/asset_info_sheet_* and
// asset_delete_warning_*).
TEST_F(AssetDeleteFlowTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    nav->resize(520, 900);
    // Climbs from the content to the overlay that hosts it and returns that overlay's frame, so
    // the picture includes the border around the sheet. Content without such a host is returned as
    // it is.
    const auto frameOf = [](QWidget *content) -> QWidget * {
        for (QWidget *w = content; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<OverlayRouteHost *>(w))
                return host->frame();
        }
        return content;
    };
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Never stored in the database: the flow is cancelled at its first warning, before
        // anything is looked up or deleted.
        Asset card = stored(1, Asset::kTypeMoney, 12);
        card.extra = AssetExtra {};
        card.extra->bank
            = look.chinese ? QStringLiteral("招商银行") : QStringLiteral("Harbour Bank");
        card.extra->initmoney = 1200;
        card.remark = look.chinese ? QStringLiteral("工资卡") : QStringLiteral("Salary account");
        const QString suffix = look.suffix() + QStringLiteral(".png");
        AssetInfoSheet::show(home, card, [] {});
        // Gives the sheet time to open and lay out before the picture is taken.
        spinFor(30);
        auto *sheet = top<AssetInfoSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(saveWidgetScreenshot(
            frameOf(sheet), QDir(outDir).filePath(QStringLiteral("asset_info_sheet_") + suffix)));
        // Closes the sheet so that the warning opens over the home page alone.
        nav->popToFirst();
        AssetDeleteFlow::start(
            home, card, UserSession::app(), {}, db.get(), QStringLiteral("u100"));
        spinFor(30);
        ASSERT_NE(top<NXDialogReact>(), nullptr);
        EXPECT_TRUE(saveWidgetScreenshot(frameOf(top<NXDialogReact>()),
            QDir(outDir).filePath(QStringLiteral("asset_delete_warning_") + suffix)));
        // Cancelling ends the flow, so the empty completion callback is not needed.
        top<NXDialogReact>()->cancelButton()->click();
        nav->popToFirst();
        flushDeletes();
    });
    // Across all themes and languages, cancelling the first warning must never reach the server.
    EXPECT_EQ(requests("asset/deletecheck"), 0);
}

TEST(AssetNavigation, AnAccountOpensThePageOfItsKind)
{
    using asset_navigation::DetailTarget;
    // Types 1 to 6 each have a page. 0 and 7 lie just outside on either side and must give None
    // instead of falling back to the common page.
    const std::pair<int, DetailTarget> cases[] = {
        { 1, DetailTarget::Common },
        { 2, DetailTarget::Credit },
        { 3, DetailTarget::Common },
        { 4, DetailTarget::Common },
        { 5, DetailTarget::DebtLoan },
        { 6, DetailTarget::DebtLoan },
        { 0, DetailTarget::None },
        { 7, DetailTarget::None },
    };
    for (const auto &[type, target] : cases)
        EXPECT_EQ(asset_navigation::detailTargetOf(type), target) << type;
}

} // namespace
