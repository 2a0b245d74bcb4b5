// The hidden accounts page over a database of its own: rows of the hidden accounts only, showing
// one again (also from the row's own menu, which ends the row), and the empty hint.

#include "base/asset/hide_asset_list_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/refresh_stamp.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/hide_asset_list_page.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/refresh_button.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Accounts that differ in id, status and the name made from the id (1 gives "a1"), so a test can
// tell hidden from shown with nothing else in play.
Asset hideCandidate(qint64 id, int status)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = Asset::kTypeMoney;
    asset.stype = 11;
    asset.name = QStringLiteral("a%1").arg(id);
    asset.icon = QStringLiteral("icon");
    asset.status = status;
    return asset;
}

// Unlike a plain page test this one is signed in, with the service faked. Showing an account again
// succeeds, while the account list answers 503, so a test that wants a server list has to set its
// own answer.
class HideAssetListPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("hidden.db")), QString());
        api.signIn();
        api.service.on(QStringLiteral("asset/visible"),
            [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
        api.service.on(QStringLiteral("asset/list"),
            [](const FakeService::Request &) { return FakeService::Reply::error(503, QString()); });
    }
    void TearDown() override
    {
        // Requests still running are waited for before the window and the database go away.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Returns once the first load is over, so the rows can be counted right away.
    HideAssetListPage *open()
    {
        auto *page = new HideAssetListPage(UserSession::app(), db.get());
        nav->push(page);
        spinUntil([page] { return !page->presenter()->loadState().get().isLoading(); });
        return page;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(HideAssetListPageTest, ListsHiddenAccountsAndShowsOneAgain)
{
    AssetDao(db.get()).insertOrReplace(hideCandidate(1, Asset::kStatusHidden));
    // A shown account beside the hidden one: the single row expected below proves that it is
    // filtered out.
    AssetDao(db.get()).insertOrReplace(hideCandidate(2, Asset::kStatusShown));
    // A fresh stamp must be there before the page opens, or opening would ask the server; the
    // request count of 0 below relies on it.
    recordExpire(HideAssetListPresenter::refreshKey());
    HideAssetListPage *page = open();
    auto rows = page->listContent()->findChildren<AssetItemWidget *>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 0);

    // A new copy with the same id is enough, as the page works on the stored account.
    page->presenter()->showAgain(hideCandidate(1, Asset::kStatusHidden));
    // "asset.refresh_local" reloads the page: nothing is hidden any more.
    EXPECT_TRUE(spinUntil(
        [page] { return page->listContent()->findChildren<AssetItemWidget *>().isEmpty(); }));
    EXPECT_NE(page->listContent()->findChild<EmptyListHintWidget *>(), nullptr);
    auto *guide = page->listContent()->findChild<QLabel *>(QStringLiteral("hiddenGuide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->text(), QStringLiteral("What are hidden assets?"));
}

TEST_F(HideAssetListPageTest, CancelHideFromTheRowsMenuEndsTheRowSafely)
{
    AssetDao(db.get()).insertOrReplace(hideCandidate(1, Asset::kStatusHidden));
    recordExpire(HideAssetListPresenter::refreshKey());
    HideAssetListPage *page = open();
    auto rows = page->listContent()->findChildren<AssetItemWidget *>();
    ASSERT_EQ(rows.size(), 1);
    // Checked before the menu opens, since the timer below looks for this very text.
    ASSERT_EQ(rows.front()->menuTexts().at(2), QStringLiteral("Cancel Hide"));

    // The page reloads at once on "asset.refresh_local" and drops the row whose menu ran the
    // action: the menu and the row must be gone by then without being freed twice.
    QString chosen;
    // Queued before the menu opens, because openMenu() does not return while the menu is up. The
    // timer fires inside the menu's own event loop and makes the choice from there.
    QTimer::singleShot(0, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Cancel Hide")) {
                // Noted before the key press, which may end the menu and its actions. For the same
                // reason the loop is left right after it.
                chosen = action->text();
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // With no matching entry the menu is closed, so that openMenu() returns and the check on
        // chosen fails instead of the test hanging.
        menu->close();
    });
    rows.front()->openMenu(QPoint(10, 10));
    EXPECT_EQ(chosen, QStringLiteral("Cancel Hide"));
    EXPECT_TRUE(spinUntil(
        [page] { return page->listContent()->findChildren<AssetItemWidget *>().isEmpty(); }));
    // The row is gone from the page, and the database holds no hidden account either.
    EXPECT_EQ(
        AssetDao(db.get()).listAllAssets(QStringLiteral("u100"), Asset::kStatusHidden, {}).size(),
        0);
}

TEST_F(HideAssetListPageTest, PullingDownAsksTheServerEvenWithAFreshStamp)
{
    AssetDao(db.get()).insertOrReplace(hideCandidate(1, Asset::kStatusHidden));
    recordExpire(HideAssetListPresenter::refreshKey());
    HideAssetListPage *page = open();
    // No request on opening shows that the stamp counts as fresh, so the one counted later comes
    // from the pull.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 0);

    // The server knows accounts 1 and 3, the database only 1. Two rows at the end therefore prove
    // that the answer was stored and shown.
    Json list = Json::array();
    for (const qint64 id : { 1, 3 })
        list.push_back(hideCandidate(id, Asset::kStatusHidden).toJson(QStringLiteral("CNY")));
    Json data = Json::object();
    data["list"] = list;
    // Takes the place of the 503 answer. The delay of 100 ms keeps the refresh running long enough
    // for its state to be checked.
    api.service.on(QStringLiteral("asset/list"),
        [data](const FakeService::Request &) { return FakeService::Reply::ok(data).after(100); });
    page->refreshIndicator()->showAndRefresh();
    EXPECT_TRUE(page->refreshIndicator()->isRefreshing());
    // The indicator spins until the server's list is shown.
    ASSERT_TRUE(spinUntil([page] { return !page->refreshIndicator()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/list")), 1);
    EXPECT_EQ(page->listContent()->findChildren<AssetItemWidget *>().size(), 2);
}

} // namespace
