/*
 * Checks how the bills of one import pack are read, ordered, titled and totalled, using a
 * temporary database and a fixed clock. Bills are stored through the DAO, load() reads them into a
 * list grouped by day, and helpers flatten that list into strings to compare. The list is null
 * until load() has run. The last test reads the same pack again in pages and through the figures
 * reader, and both must agree with the full load.
 */
#include "base/import_pack/import_pack_bills_presenter.h"

#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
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

// The defaults put a bill in the pack and under the user being tested, so a test passes another
// pack or user only for bills that must be left out.
Bill packBill(qint64 id, qint64 time, qint64 packId = kPack, const QString &user = kPackUser)
{
    Bill b = billtest::bill(id, time);
    b.userid = user;
    b.bookId = 7;
    b.packId = packId;
    return b;
}

// Every row of a grouped list as it shows: a day header's title and total, a bill's id, a pack
// row's account and money.
QStringList shownRows(const AbsRangeBillList &list)
{
    QStringList out;
    for (qsizetype row = 0; row < list.rowCount(); ++row) {
        const BillListItem item = list.itemAt(row);
        // The group is checked first because the other two branches read item.bill, which a header
        // row need not have.
        if (item.group)
            out << QStringLiteral("G %1 %2").arg(item.group->getTitle(), item.group->getTotal());
        else if (list.rows()[size_t(row)].kind == BillListRow::Kind::Pack)
            out << QStringLiteral("P %1 %2").arg(item.bill->assetid).arg(item.bill->money);
        else
            out << QString::number(item.bill->id);
        // The end mark makes the comparison cover where each day closes, and not only which rows
        // appear.
        if (item.bill && item.bill->isLastInGroup)
            out.last() += QStringLiteral(" end");
    }
    return out;
}

// The ids of a grouped list, row by row, "G" for a day header.
QStringList rowsOf(const RangeBillListDay *list)
{
    QStringList out;
    // The null check sits in the loop condition, so a list that was never loaded gives no rows.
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
    // The directory is declared before the database, so the database is destroyed first and its
    // file is no longer in use when the directory is removed.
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
    // Bills 3 (18:00) and 2 (09:00) share 2 January, and bill 1 stands alone on 30 December. Bills
    // 4, 5 and 6 are left out for their pack, user and status.
    EXPECT_EQ(rowsOf(presenter.list.get().get()), (QStringList { "G", "3", "2", "G", "1" }));
    // Day titles carry the year.
    EXPECT_TRUE(
        presenter.list.get()->groups().front()->getTitle().startsWith(QStringLiteral("2024")));

    // Flipping updates the shown list without another load(). Days and the bills within a day both
    // turn round, while each header stays above its own bills.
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
    // The id doubles as the day of January. Five bills are the last count without a number in the
    // title, and the sixth brings in "(6)".
    for (qint64 id = 1; id <= 5; ++id)
        store(packBill(id, localSeconds(2024, 1, int(id), 9)));
    ImportPackBillsPresenter presenter(kPack, db.get(), [] { return kPackUser; });
    presenter.load();
    EXPECT_EQ(ImportPackBillsPresenter::title(base, presenter.list.get().get()), base);
    store(packBill(6, localSeconds(2024, 1, 6, 9)));
    presenter.load();
    EXPECT_EQ(ImportPackBillsPresenter::title(base, presenter.list.get().get()),
        QStringLiteral("Import Bill List (6)"));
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
    // After loading, an empty pack gives a list with no rows, unlike the null list before load().
    ASSERT_TRUE(presenter.list.get());
    EXPECT_EQ(presenter.list.get()->rowCount(), 0);
    EXPECT_EQ(presenter.list.get()->totalStat().totalSpend(), 0);
}

TEST_F(ImportPackBillsPresenterTest, PagesReadToTheEndShowWhatTheWholeReadShows)
{
    const auto record = [](qint64 id, qint64 time, qint64 assetId) {
        Bill b = packBill(id, time);
        b.type = Bill::kTypeBaoxiaoRecord;
        b.assetid = assetId;
        return b;
    };
    struct Case
    {
        const char *name;
        QList<Bill> bills;
    };
    QList<Bill> many;
    qint64 id = 100;
    // Day n gets n % 4 + 1 bills, 22 in all over nine days. Bills 0 and 1 of a day share 8:00 and
    // bills 2 and 3 share 9:00, so the order among equal times is tested too. Bill 2 is the
    // income, and day * 10 + n makes every amount different, such as 32 on day 3.
    for (int day = 1; day <= 9; ++day) {
        // One to four bills a day, some at the same second, an income among them.
        for (int n = 0; n <= day % 4; ++n) {
            Bill b = packBill(++id, localSeconds(2024, 1, day, 8 + (n / 2)));
            b.type = n == 2 ? Bill::kTypeIncome : Bill::kTypeSpend;
            b.money = double(day * 10 + n);
            many << b;
        }
    }
    // In the last case records 2 and 3 share a day and asset 5, record 4 has that asset a day
    // earlier and record 5 has asset 6, so a page edge could fall among records that are shown
    // together.
    const QList<Case> cases = {
        { "empty", {} },
        { "one bill", { packBill(1, localSeconds(2024, 2, 3, 9)) } },
        { "more than a page", many },
        { "reimbursement records as one row",
            { packBill(1, localSeconds(2024, 2, 3, 9)), record(2, localSeconds(2024, 2, 2, 22), 5),
                record(3, localSeconds(2024, 2, 2, 21), 5),
                record(4, localSeconds(2024, 2, 1, 23), 5), // the same row on the day before
                record(5, localSeconds(2024, 2, 1, 20), 6),
                packBill(6, localSeconds(2024, 2, 1, 9)),
                packBill(7, localSeconds(2023, 12, 31, 9)) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use one database and reuse ids, so rows of the case before must go first.
        db->execute("DELETE FROM user_bill");
        for (const Bill &bill : c.bills)
            store(bill);
        // Another user's bill and a deleted one of the pack are in no read.
        store(packBill(900, localSeconds(2024, 1, 5, 9), kPack, QStringLiteral("u200")));
        Bill deleted = packBill(901, localSeconds(2024, 1, 5, 9));
        deleted.status = Bill::kStatusDeleted;
        store(deleted);

        ImportPackBillsPresenter presenter(kPack, db.get(), [] { return kPackUser; });
        for (bool newestFirst : { true, false }) {
            SCOPED_TRACE(newestFirst ? "newest first" : "oldest first");
            if (presenter.sortByTimeDesc() != newestFirst)
                presenter.toggleOrder();
            presenter.load();
            // This refers to the list the presenter holds, so nothing may load or reorder it
            // before the last comparison below.
            const RangeBillListDay &whole = *presenter.list.get();

            QStringList paged;
            qsizetype groups = 0;
            // No bill means the first page; after that the last bill of each page tells the reader
            // where to go on.
            std::optional<Bill> after;
            // The cap ends the loop even if a reader keeps announcing another page.
            for (int pages = 0; pages < 100; ++pages) {
                const BillListPage page = presenter.pageReader()(*db, after, 2);
                // Each page is grouped by itself and its rows are appended. That equals the full
                // list only if no day is split, since a split would add a second header with a
                // partial total. So the 2 passed to the reader can't be a strict limit: the four
                // bills of 3 January must arrive together.
                RangeBillListDay grouped(true);
                grouped.refresh(page.bills, newestFirst);
                paged << shownRows(grouped);
                groups += qsizetype(grouped.groups().size());
                if (!page.next)
                    break;
                // A page that announces another must hold a bill, because last() needs one to
                // continue from.
                ASSERT_FALSE(page.bills.isEmpty());
                after = page.bills.last();
            }
            EXPECT_EQ(paged, shownRows(whole));
            EXPECT_EQ(groups, qsizetype(whole.groups().size()));

            const ImportPackFigures figures = presenter.figuresReader()(*db);
            EXPECT_EQ(figures.count, whole.bills().size());
            // Counting creates an entry only for a type that occurs, so the figures must not list
            // absent types with a zero.
            QHash<int, qint64> types;
            for (const Bill &bill : whole.bills())
                ++types[bill.type];
            EXPECT_EQ(figures.typeCounts, types);
            EXPECT_EQ(figures.total.totalSpend(), whole.totalStat().totalSpend());
            EXPECT_EQ(figures.total.totalIncome(), whole.totalStat().totalIncome());
            EXPECT_EQ(figures.total.totalBaoXiao, whole.totalStat().totalBaoXiao);
            EXPECT_EQ(ImportPackBillsPresenter::title(QStringLiteral("T"), figures.count),
                ImportPackBillsPresenter::title(QStringLiteral("T"), &whole));
        }
    }
}

} // namespace
