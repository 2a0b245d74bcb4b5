// The page of an import pack's bills: its title with the count, the order button and the bill
// events it reloads on.

#include "gui/import_pack/bill_list_by_import_pack.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/import_pack/import_pack_bills_presenter.h"
#include "gui/bill_list/bill_list_model.h"
#include "gui/bill_list/bill_list_stat_summary_widget.h"
#include "gui/bill_list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

qint64 billIdAt(const BillListView *list, int row)
{
    const BillListModel *model = list->billModel();
    return model->data(model->index(row), BillListModel::BillIdRole).toLongLong();
}

Bill importedBill(qint64 id, qint64 time)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u1");
    b.bookId = 7;
    b.type = Bill::kTypeSpend;
    b.money = 10;
    b.status = Bill::kStatusSynced;
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    b.packId = 9;
    return b;
}

class ImportPackPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("pack.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        api.signOut();
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(ImportPackPageTest, TitleOrderAndReloadsFollowThePack)
{
    for (qint64 id = 1; id <= 6; ++id)
        BillDao(db.get()).insertOrReplace(importedBill(id, localSeconds(2024, 1, int(id), 9)));
    auto *page = new BillListByImportPack(9, db.get());
    nav->push(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List(6)"));
    // Six day headers and six bills, the newest day first.
    ASSERT_EQ(page->listView()->billModel()->rowCount(), 12);
    EXPECT_EQ(billIdAt(page->listView(), 1), 6);

    auto *sort = qobject_cast<IconButton *>(page->summary()->sortButton());
    ASSERT_TRUE(sort);
    const QString newestFirst = sort->glyph();
    sort->click();
    EXPECT_EQ(billIdAt(page->listView(), 1), 1);
    EXPECT_NE(sort->glyph(), newestFirst);

    // Deleting a bill elsewhere reloads the page; adding one does not.
    Bill gone = importedBill(6, localSeconds(2024, 1, 6, 9));
    gone.status = Bill::kStatusDeleted;
    BillDao(db.get()).insertOrReplace(gone);
    BillDao(db.get()).insertOrReplace(importedBill(7, localSeconds(2024, 1, 7, 9)));
    EventBus::eventBus().sendEvent(kEventBillAdd, QVariant::fromValue(importedBill(7, 0)));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List(6)"));
    EventBus::eventBus().sendEvent(kEventBillDelete, QVariant::fromValue(gone));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List(6)")); // 1..5 and 7
    EXPECT_EQ(billIdAt(page->listView(), page->listView()->billModel()->rowCount() - 1), 7);
}

} // namespace
