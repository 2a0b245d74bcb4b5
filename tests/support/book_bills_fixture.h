#pragma once

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/bill.h"

#include "base/database/bill_factory.h" // the database tests' bill builder (tests/base/database)
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The user, the book and the bills of `BookBillsTest`.
namespace book_bills {

inline const QString kUser = QStringLiteral("u100");
constexpr qint64 kBook = 7;

// A synced bill of `book` at `time` (also its creation and update time).
inline Bill bookBill(
    qint64 id, qint64 time, double money = 10, int type = Bill::kTypeSpend, qint64 book = kBook)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = kUser;
    b.bookId = book;
    b.money = money;
    return b;
}

} // namespace book_bills

// Book 7 of the signed-in user "u100" on 15 March 2024 at noon, over a real database file: the
// presenters that read one book's bills by period or by search are tested on it.
class BookBillsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        api.signIn(book_bills::kUser);
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("book.db")), book_bills::kUser);
    }
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    void store(const Bill &bill) { BillDao(db.get()).insertOrReplace(bill); }
    void store(const QList<Bill> &bills)
    {
        for (const Bill &b : bills)
            store(b);
    }
    // Lets queued work (loads, notifications) run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};
