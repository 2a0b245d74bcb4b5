#include "base/import_pack/import_pack_bills_presenter.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/bill_list/abs_bill_group.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPackUser = QStringLiteral("u100");
constexpr qint64 kPack = 42;

Bill packBill(qint64 id, qint64 time, qint64 packId = kPack, const QString &user = kPackUser)
{
    Bill b;
    b.id = id;
    b.userid = user;
    b.bookId = 7;
    b.type = Bill::kTypeSpend;
    b.money = 10;
    b.status = Bill::kStatusSynced;
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    b.packId = packId;
    return b;
}

// The ids of a grouped list, row by row, "G" for a day header.
QStringList rowsOf(const RangeBillListDay *list)
{
    QStringList out;
    for (qsizetype row = 0; list && row < list->rowCount(); ++row) {
        const BillListItem item = list->itemAt(row);
        out << (item.group ? QStringLiteral("G") : QString::number(item.bill->id));
    }
    return out;
}

class ImportPackBillsPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("pack.db")), kPackUser);
    }
    void store(const Bill &bill) { BillDao(db.get()).insertOrReplace(bill); }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(ImportPackBillsPresenterTest, ListsThePacksLiveBillsByDayInEitherOrder)
{
    store(packBill(1, localSeconds(2023, 12, 30, 9)));
    store(packBill(2, localSeconds(2024, 1, 2, 9)));
    store(packBill(3, localSeconds(2024, 1, 2, 18)));
    store(packBill(4, localSeconds(2024, 1, 3, 9), 43)); // another pack
    store(packBill(5, localSeconds(2024, 1, 3, 9), kPack, QStringLiteral("u200"))); // another user
    Bill deleted = packBill(6, localSeconds(2024, 1, 4, 9));
    deleted.status = Bill::kStatusDeleted;
    store(deleted);

    ImportPackBillsPresenter presenter(kPack, db.get(), [] { return kPackUser; });
    EXPECT_FALSE(presenter.list.get());
    presenter.load();
    ASSERT_TRUE(presenter.list.get());
    EXPECT_EQ(rowsOf(presenter.list.get().get()), (QStringList { "G", "3", "2", "G", "1" }));
    // Day titles carry the year.
    EXPECT_TRUE(
        presenter.list.get()->groups().front()->getTitle().startsWith(QStringLiteral("2024")));

    presenter.flipOrder();
    EXPECT_FALSE(presenter.sortByTimeDesc());
    EXPECT_EQ(rowsOf(presenter.list.get().get()), (QStringList { "G", "1", "G", "2", "3" }));
    presenter.flipOrder();
    EXPECT_TRUE(presenter.sortByTimeDesc());
    EXPECT_EQ(rowsOf(presenter.list.get().get()), (QStringList { "G", "3", "2", "G", "1" }));
}

TEST_F(ImportPackBillsPresenterTest, TitleCountsOnlyPacksOfMoreThanFiveBills)
{
    const QString base = QStringLiteral("Import Bill List");
    EXPECT_EQ(ImportPackBillsPresenter::title(base, nullptr), base);
    for (qint64 id = 1; id <= 5; ++id)
        store(packBill(id, localSeconds(2024, 1, int(id), 9)));
    ImportPackBillsPresenter presenter(kPack, db.get(), [] { return kPackUser; });
    presenter.load();
    EXPECT_EQ(ImportPackBillsPresenter::title(base, presenter.list.get().get()), base);
    store(packBill(6, localSeconds(2024, 1, 6, 9)));
    presenter.load();
    EXPECT_EQ(ImportPackBillsPresenter::title(base, presenter.list.get().get()),
        QStringLiteral("Import Bill List(6)"));
}

TEST_F(ImportPackBillsPresenterTest, APackWhoseBillsWereAllDeletedShowsNothing)
{
    for (qint64 id = 1; id <= 3; ++id) {
        Bill bill = packBill(id, localSeconds(2024, 1, int(id), 9));
        bill.status = Bill::kStatusDeleted;
        store(bill);
    }
    ImportPackBillsPresenter presenter(kPack, db.get(), [] { return kPackUser; });
    presenter.load();
    ASSERT_TRUE(presenter.list.get());
    EXPECT_EQ(presenter.list.get()->rowCount(), 0);
    EXPECT_EQ(presenter.list.get()->totalStat().totalSpend(), 0);
}

} // namespace
