// The unsynchronised bills page reads only the columns its rows show: each bill and each day's
// figures come out as the read of whole bills gives them, a row of an unexpected kind is read
// whole, and the bill behind a row is read whole for its preview (only the user's). The read
// runs off the window's thread, and its answer is not shown to a user who changed meanwhile.

#include "base/labs/un_sync_bill_list_presenter.h"

#include "base/database/background_reader.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/tag_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/range_bill_list_day.h"

#include "base/database/bill_factory.h"
#include "support/fake_api.h"
#include "support/spin_until.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kUnSyncUser = QStringLiteral("u1");

class UnSyncReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("labs.db")), kUnSyncUser);
        Category food(QStringLiteral("Food"), 0);
        food.id = 1;
        food.userid = kUnSyncUser;
        CategoryDao(db.get()).saveAll(std::vector<Category> { food });
        Tag tag;
        tag.id = QStringLiteral("t1");
        tag.name = QStringLiteral("Trip");
        tag.userid = kUnSyncUser;
        TagDao(db.get()).insertOrReplace(tag);
    }
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    // A waiting bill of the user, made an hour apart by id, with every column set.
    static Bill pending(qint64 id, int type = Bill::kTypeSpend)
    {
        Bill b = billtest::bill(id, 1710000000 + id * 3600, type);
        b.userid = kUnSyncUser;
        b.status = Bill::kStatusChanged;
        b.money = 10 + double(id);
        b.cateid = 1;
        b.createtime = b.time - 5;
        b.updatetime = b.time + 5;
        b.platform = 3;
        b.remark = QStringLiteral("remark %1").arg(id);
        b.descinfo = QStringLiteral("Card");
        b.extra = BillExtra();
        return b;
    }

    // The read the page made before: every column of the same rows.
    QList<Bill> wholeRead(qint64 limit = UnSyncBillListPresenter::kLimit)
    {
        return BillDao(db.get()).loadListIndexedBy(Schema::kPushOrderIndex,
            Where::sql(
                { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
                { kUnSyncUser, Bill::kTypeBaoxiaoPack }),
            BillDao::billOrderCols(), limit, true);
    }

    QTemporaryDir dir;
    FakeApi api;
    std::unique_ptr<Database> db;
};

// A bill as the page shows it: its stored fields but those the page does not read, with its
// category, tags and refund and reimbursement bills.
QString unSyncShown(const Bill &b)
{
    Bill copy = b;
    copy.createtime = 0;
    copy.updatetime = 0;
    copy.platform = Bill::kPlatformHand;
    copy.fromact = QString();
    copy.targetact = QString();
    QStringList parts { QString::fromStdString(copy.toDbJson().dump()) };
    parts << (b.category ? b.category->name : QStringLiteral("-"));
    if (b.tagList) {
        for (const Tag &t : *b.tagList)
            parts << t.name;
    }
    for (const auto &linked : { b.refundBills, b.baoxiaoBills }) {
        if (linked) {
            for (const Bill &l : *linked)
                parts << QString::number(l.id) + QLatin1Char(':') + QString::number(l.money);
        }
    }
    return parts.join(u'|');
}

QString unSyncDayFigures(const QList<Bill> &bills)
{
    RangeBillListDay days(true);
    days.refresh(bills);
    QStringList parts;
    for (const auto &group : days.groups()) {
        const StatSet &s = group->statSet;
        parts << QStringLiteral("%1/%2/%3/%4")
                     .arg(s.totalSpend())
                     .arg(s.totalIncome())
                     .arg(s.transferFee)
                     .arg(s.imageCount);
    }
    return parts.join(u' ');
}

} // namespace

TEST_F(UnSyncReadTest, ShownColumnsGiveTheBillsAndDaysOfTheWholeRead)
{
    QList<Bill> bills;
    bills << pending(1);
    Bill tagged = pending(2);
    tagged.extra->tagIDs = QStringList { QStringLiteral("t1") };
    tagged.images = QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") };
    bills << tagged;
    Bill refunded = pending(3);
    refunded.extra->rfds = BillAmountList { { 4, 6 } };
    Bill refund = pending(4, Bill::kTypeRefund);
    refund.money = 6;
    bills << refunded << refund;
    Bill transfer = pending(5, Bill::kTypeTransfer);
    transfer.fromid = 7;
    transfer.targetid = 8;
    transfer.fromact = QStringLiteral("Cash");
    transfer.targetact = QStringLiteral("Bank");
    transfer.extra->transfee = 1.5;
    bills << transfer;
    Bill dollars = pending(6);
    dollars.extra->curr = CurrencyExtra { QStringLiteral("USD"), 10, QStringLiteral("CNY"), 70,
        QStringLiteral("CNY"), 70 };
    bills << dollars;
    Bill deleted = pending(7, Bill::kTypeIncome);
    deleted.status = Bill::kStatusDeleted;
    bills << deleted;
    Bill signedOut = pending(8);
    signedOut.userid = QString();
    bills << signedOut << pending(9) << pending(10);
    Bill someoneElse = pending(11);
    someoneElse.userid = QStringLiteral("u2");
    Bill synced = pending(12);
    synced.status = Bill::kStatusSynced;
    bills << someoneElse << synced;
    BillDao(db.get()).saveAll(bills);
    // A value of a kind the row reader does not read (an account id as a text): read whole.
    db->execute("UPDATE user_bill SET assetid='4' WHERE id=9");
    // A remark that is NULL rather than a text.
    db->execute("UPDATE user_bill SET remark=NULL WHERE id=10");

    const QList<Bill> whole = wholeRead();
    const QList<Bill> lean = UnSyncBillListPresenter::readUnSync(*db, kUnSyncUser);
    ASSERT_EQ(billtest::ids(lean), billtest::ids(whole));
    EXPECT_EQ(billtest::ids(lean), (QList<qint64> { 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }));
    for (qsizetype i = 0; i < lean.size(); ++i)
        EXPECT_EQ(unSyncShown(lean[i]), unSyncShown(whole[i])) << lean[i].id;
    EXPECT_EQ(unSyncDayFigures(lean), unSyncDayFigures(whole));
    // What the rows leave out is not read.
    EXPECT_EQ(lean.last().createtime, 0);
    EXPECT_EQ(lean.last().platform, Bill::kPlatformHand);

    // At most the limit, the newest first.
    EXPECT_EQ(billtest::ids(UnSyncBillListPresenter::readUnSync(*db, kUnSyncUser, 3)),
        billtest::ids(wholeRead(3)));
}

TEST_F(UnSyncReadTest, ARowsBillIsReadWholeForItsPreviewAndOnlyTheUsers)
{
    Bill transfer = pending(1, Bill::kTypeTransfer);
    transfer.fromact = QStringLiteral("Cash");
    Bill theirs = pending(2);
    theirs.userid = QStringLiteral("u2");
    BillDao(db.get()).saveAll(QList<Bill> { transfer, theirs });

    UnSyncBillListPresenter presenter(db.get(), kUnSyncUser);
    const QList<Bill> lean = UnSyncBillListPresenter::readUnSync(*db, kUnSyncUser);
    ASSERT_EQ(lean.size(), 1);
    const Bill whole = presenter.wholeBill(lean.first());
    EXPECT_EQ(whole.createtime, transfer.createtime);
    EXPECT_EQ(whole.platform, 3);
    EXPECT_EQ(whole.fromact, QStringLiteral("Cash"));
    ASSERT_TRUE(whole.category);
    EXPECT_EQ(whole.category->name, QStringLiteral("Food"));

    // Another user's bill is never read through the page: the shown one stays.
    Bill shownTheirs = theirs;
    shownTheirs.createtime = 0;
    EXPECT_EQ(presenter.wholeBill(shownTheirs).createtime, 0);
}

TEST_F(UnSyncReadTest, AReadForAUserNoLongerSignedInShowsNoBill)
{
    BillDao(db.get()).saveAll(QList<Bill> { pending(1), pending(2) });
    QString signedIn = kUnSyncUser;
    UnSyncBillListPresenter presenter(
        db.get(), kUnSyncUser, nullptr, [&signedIn] { return signedIn; });
    const auto loaded = [&presenter] {
        presenter.load();
        spinUntil([&presenter] { return presenter.list.get() != nullptr; });
        return presenter.list.get() ? billtest::ids(presenter.list.get()->bills())
                                    : QList<qint64> { -1 };
    };
    EXPECT_EQ(loaded(), (QList<qint64> { 2, 1 }));
    const Bill shown = presenter.list.get()->bills().first();

    // Another user signed in (or nobody) before the read ran: none of the page user's bills.
    for (const QString &now : { QStringLiteral("u2"), QString() }) {
        signedIn = now;
        EXPECT_TRUE(loaded().isEmpty());
        Bill lean = shown;
        lean.createtime = 0;
        EXPECT_EQ(presenter.wholeBill(lean).createtime, 0); // not read for the other user
    }
    signedIn = kUnSyncUser;
    EXPECT_EQ(loaded(), (QList<qint64> { 2, 1 }));
}

TEST_F(UnSyncReadTest, ReadOffTheThreadAndNotShownWhenTheUserChangedWhileItRan)
{
    BillDao(db.get()).saveAll(QList<Bill> { pending(1), pending(2) });
    QString signedIn = kUnSyncUser;
    UnSyncBillListPresenter presenter(
        db.get(), kUnSyncUser, nullptr, [&signedIn] { return signedIn; });
    EXPECT_TRUE(presenter.offThread()); // a database file
    presenter.load();
    ASSERT_TRUE(spinUntil([&presenter] { return presenter.list.get() != nullptr; }));
    EXPECT_EQ(billtest::ids(presenter.list.get()->bills()), (QList<qint64> { 2, 1 }));

    // Another user signs in (or nobody is signed in) after the read started for the page's user
    // and before its answer came: the answer is not shown.
    for (const QString &now : { QStringLiteral("u2"), QString() }) {
        SCOPED_TRACE(now.toStdString());
        signedIn = kUnSyncUser;
        presenter.load();
        // A turn at a time: the read starts on one, its answer is taken on a later one.
        for (int i = 0; i < 100 && BackgroundReader::readsUnderWay() == 0; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(BackgroundReader::readsUnderWay(), 1);
        signedIn = now;
        ASSERT_TRUE(spinUntil([&presenter] { return presenter.list.get() != nullptr; }));
        EXPECT_TRUE(presenter.list.get()->bills().isEmpty());
        EXPECT_EQ(presenter.title(), S::current().title_un_sync_bills());
    }
}

// One column at a time, each in a bill of its own: a value the shown columns' read could put in
// the wrong field, drop or read as another kind comes out as the whole read gives it.
TEST_F(UnSyncReadTest, EachShownColumnAloneComesOutAsTheWholeReadGivesIt)
{
    struct Case
    {
        const char *column;
        std::function<void(Bill &)> change;
        const char *sql = nullptr; // run on the stored row after the save
    };
    const std::vector<Case> cases = {
        { "remark", [](Bill &b) { b.remark = QStringLiteral("lunch with 小王"); } },
        { "remark NULL", [](Bill &) {}, "UPDATE user_bill SET remark=NULL" },
        { "money", [](Bill &b) { b.money = 1234.56; } },
        { "type", [](Bill &b) { b.type = Bill::kTypeIncome; } },
        { "category gone", [](Bill &b) { b.cateid = 99; } },
        { "no category", [](Bill &b) { b.cateid = std::nullopt; } },
        { "deleted", [](Bill &b) { b.status = Bill::kStatusDeleted; } },
        { "transfer accounts",
            [](Bill &b) {
                b.type = Bill::kTypeTransfer;
                b.fromid = 7;
                b.targetid = 8;
                b.extra->transfee = 1.5;
            } },
        { "account", [](Bill &b) { b.assetid = 42; } },
        { "account as a text", [](Bill &) {}, "UPDATE user_bill SET assetid='4'" },
        { "book",
            [](Bill &b) {
                b.bookId = 9;
                b.bookName = QStringLiteral("Trip book");
            } },
        { "author", [](Bill &b) { b.userName = QStringLiteral("Li"); } },
        { "nobody's", [](Bill &b) { b.userid = QString(); } },
        { "description", [](Bill &b) { b.descinfo = QStringLiteral("Visa 1234"); } },
        { "images",
            [](Bill &b) {
                b.images = QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") };
            } },
        { "images NULL", [](Bill &) {}, "UPDATE user_bill SET images=NULL" },
        { "no extra", [](Bill &b) { b.extra = std::nullopt; } },
        { "currency",
            [](Bill &b) {
                b.extra->curr = CurrencyExtra { QStringLiteral("USD"), 10, QStringLiteral("CNY"),
                    70, QStringLiteral("CNY"), 70 };
            } },
        { "tags, one gone",
            [](Bill &b) {
                b.extra->tagIDs = QStringList { QStringLiteral("t1"), QStringLiteral("gone") };
            } },
        { "reimbursement record of a pack",
            [](Bill &b) {
                b.type = Bill::kTypeBaoxiaoRecord;
                b.packId = 5;
                b.extra->bxsid = 3;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        db->execute("DELETE FROM user_bill");
        Bill b = pending(1);
        c.change(b);
        BillDao(db.get()).saveAll(QList<Bill> { b });
        if (c.sql)
            db->execute(c.sql);

        const QList<Bill> whole = wholeRead();
        const QList<Bill> lean = UnSyncBillListPresenter::readUnSync(*db, kUnSyncUser);
        ASSERT_EQ(whole.size(), 1);
        ASSERT_EQ(lean.size(), 1);
        EXPECT_EQ(unSyncShown(lean.first()), unSyncShown(whole.first()));
        EXPECT_EQ(lean.first().cateid, whole.first().cateid);
        EXPECT_EQ(lean.first().createtime, 0); // not read
    }
}
