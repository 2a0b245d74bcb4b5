// The account sort page over a database of its own: the rows of one kind in their order, a
// move by the list's keys offers "Save order", and a saved order is stored and closes the page.

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/asset/asset_sort_page.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds one cash account row of user "u100", the user id the page under test is also given. The
// id fills the name and the creation time as well: sortable(2, 1) is "a2", created at 2, with sort
// 1.
Asset sortable(qint64 id, int sort)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = Asset::kTypeMoney;
    asset.stype = 11;
    asset.name = QStringLiteral("a%1").arg(id);
    asset.sort = sort;
    asset.createtime = id;
    return asset;
}

class AssetSortPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("sort.db")), QString());
        api.signIn();
    }
    void TearDown() override
    {
        // Requests must end before the base teardown and before the members are destroyed, since a
        // late reply would otherwise reach a service and a database that are gone.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Members are destroyed in reverse order, so the database closes before the temporary
    // directory removes its file.
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetSortPageTest, MovesWithTheKeysAndSavesTheOrderThenCloses)
{
    for (const Asset &asset : { sortable(1, 0), sortable(2, 1), sortable(3, 2) })
        AssetDao(db.get()).insertOrReplace(asset);
    // The reply carries no accounts, so the order found in the database at the end can't come from
    // the server.
    api.service.on(QStringLiteral("asset/reorder"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    auto *page = new AssetSortPage(
        Asset::kTypeMoney, UserSession::app(), -1, 0, db.get(), QStringLiteral("u100"));
    nav->push(page);
    // The rows arrive after the push, so the list must hold all three before a row is made
    // current.
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->assets.get().size() == 3; }));
    EXPECT_EQ(page->appBar()->title(), "Cash Sort");
    EXPECT_FALSE(page->bottomBar()->isVisible());

    // Alt+Down moves the current row one place down.
    CategorySortListView *list = page->listView();
    list->setFocus();
    // Row 0 is account 1, so one step down turns 1, 2, 3 into 2, 1, 3.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QList<qint64> ids;
    for (const Asset &asset : page->presenter()->assets.get())
        ids << asset.assetId;
    EXPECT_EQ(ids, (QList<qint64> { 2, 1, 3 }));
    EXPECT_TRUE(page->bottomBar()->isVisible());

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Closing is the last step of a save, so this wait comes before the request and the stored
    // rows are read.
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/reorder"))->field(QStringLiteral("v")),
        QStringLiteral("[2,1,3]"));
    // The stored sort is the place in the saved list: account 2 now leads with 0 and account 1
    // follows with 1.
    EXPECT_EQ(AssetDao(db.get()).findById(2)->sort, 0);
    EXPECT_EQ(AssetDao(db.get()).findById(1)->sort, 1);
}

TEST_F(AssetSortPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    const QStringList names { "Wallet", "Savings", "Salary card", "钱包", "储蓄卡", "工资卡" };
    for (int i = 0; i < 3; ++i) {
        Asset asset = sortable(i + 1, i);
        asset.money = 1000.5 * (i + 1);
        AssetDao(db.get()).insertOrReplace(asset);
    }
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        for (int i = 0; i < 3; ++i) {
            Asset asset = *AssetDao(db.get()).findById(i + 1);
            // The second half of the names is Chinese: for i = 1 the index is 1 in English and 4
            // in Chinese.
            asset.name = names.at(i + (look.chinese ? 3 : 0));
            AssetDao(db.get()).insertOrReplace(asset);
        }
        auto *page = new AssetSortPage(
            Asset::kTypeMoney, UserSession::app(), -1, 0, db.get(), QStringLiteral("u100"));
        nav->push(page);
        ASSERT_TRUE(spinUntil([page] { return page->presenter()->assets.get().size() == 3; }));
        page->presenter()->move(0, 2); // the order changed: "Save order" shows
        nav->resize(520, 700);
        spinFor(50);
        const QString name = QStringLiteral("asset_sort_%1.png").arg(look.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name)));
        nav->pop();
        // Destroys the popped page now, so the next look starts without it.
        flushDeletes();
    });
}

} // namespace
