// The page of an import pack's bills: its title with the count, the order button and the bill
// events it reloads on.

#include "gui/import_pack/bill_list_by_import_pack.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/import_pack/import_pack_bills_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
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

// Every row as it shows: a header's title and right-hand text, a bill's id and whether its
// bottom is rounded.
QStringList rowsOf(const BillListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const BillListRowData *data = model.rowAt(row);
        if (data->kind == BillListRowData::Kind::Group)
            out << QStringLiteral("G%1 %2 %3")
                       .arg(data->groupIndex)
                       .arg(data->title, data->rightText);
        else
            out << model.data(model.index(row), BillListModel::BillIdRole).toString()
                    + (data->roundBottom ? QStringLiteral(" end") : QString());
    }
    return out;
}

// Whether the rows of `model`, its pages fetched to the end (by the view as it fills or here),
// come to `expected`.
bool fetchedTo(BillListModel &model, const QStringList &expected)
{
    if (model.canFetchMore())
        model.fetchMore();
    return rowsOf(model) == expected;
}

qint64 billIdAt(const BillListView *list, int row)
{
    const BillListModel *model = list->billModel();
    return model->data(model->index(row), BillListModel::BillIdRole).toLongLong();
}

Bill importedBill(qint64 id, qint64 time)
{
    Bill b = billtest::bill(id, time);
    b.bookId = 7;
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
    auto *page = new BillListByImportPack(9, UserSession::app(), db.get());
    nav->push(page);
    QTRY_VERIFY(page->newestShown());
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List (6)"));
    // Six day headers and six bills, the newest day first.
    ASSERT_EQ(page->listView()->billModel()->rowCount(), 12);
    EXPECT_EQ(billIdAt(page->listView(), 1), 6);

    auto *sort = qobject_cast<IconButton *>(page->summary()->sortButton());
    ASSERT_TRUE(sort);
    const QString newestFirst = sort->glyph();
    sort->click();
    QTRY_VERIFY(page->newestShown());
    EXPECT_EQ(billIdAt(page->listView(), 1), 1);
    EXPECT_NE(sort->glyph(), newestFirst);

    // Deleting a bill elsewhere reloads the page; adding one does not.
    Bill gone = importedBill(6, localSeconds(2024, 1, 6, 9));
    gone.status = Bill::kStatusDeleted;
    BillDao(db.get()).insertOrReplace(gone);
    BillDao(db.get()).insertOrReplace(importedBill(7, localSeconds(2024, 1, 7, 9)));
    EventBus::eventBus().sendEvent(kEventBillAdd, QVariant::fromValue(importedBill(7, 0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->newestShown());
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List (6)"));
    EventBus::eventBus().sendEvent(kEventBillDelete, QVariant::fromValue(gone));
    QCoreApplication::processEvents();
    QTRY_VERIFY(page->newestShown());
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List (6)")); // 1..5 and 7
    EXPECT_EQ(billIdAt(page->listView(), page->listView()->billModel()->rowCount() - 1), 7);
}

TEST_F(ImportPackPageTest, PagesShowTheWholeListAndANewerLoadOnlyItsOwnRows)
{
    qint64 id = 0;
    for (int day = 1; day <= 7; ++day) {
        for (int n = 0; n <= day % 3; ++n) {
            Bill bill = importedBill(++id, localSeconds(2024, 1, day, 9 + n));
            bill.money = double(day * 10 + n);
            BillDao(db.get()).insertOrReplace(bill);
        }
    }
    const auto wholeRows = [this] {
        ImportPackBillsPresenter whole(9, db.get(), [] { return QStringLiteral("u1"); });
        whole.load();
        BillListModel model(UserSession::app());
        model.setList(*whole.list.get());
        return rowsOf(model);
    };

    auto *page = new BillListByImportPack(9, UserSession::app(), db.get());
    page->setPageSize(2);
    nav->push(page);
    QTRY_VERIFY(page->newestShown());
    BillListModel &model = *page->listView()->billModel();
    EXPECT_TRUE(model.isPaged());
    const QStringList before = wholeRows();
    QTRY_VERIFY(fetchedTo(model, before));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List (%1)").arg(id));

    // Reloaded while the rows of the last load still ask for pages, and again before the first
    // reload answers: only the newest load's rows show.
    page->reload();
    Bill gone = importedBill(1, localSeconds(2024, 1, 1, 9));
    gone.status = Bill::kStatusDeleted;
    BillDao(db.get()).insertOrReplace(gone);
    BillDao(db.get()).insertOrReplace(importedBill(50, localSeconds(2024, 1, 4, 20)));
    page->reload();
    QTRY_VERIFY(page->newestShown());
    const QStringList after = wholeRows();
    EXPECT_NE(after, before);
    QTRY_VERIFY(fetchedTo(model, after));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Import Bill List (%1)").arg(id));
}

} // namespace
