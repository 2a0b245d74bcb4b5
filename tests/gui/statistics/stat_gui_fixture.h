/*
 * Prepares a signed-in user and a seeded database for tests of the statistics page, and offers
 * helpers that store bills and show the page. SetUp opens the database in a temporary directory
 * and stores categories and books through their DAOs. A test then stores bills with someBills or
 * add and calls open, which pushes a page reading that same database. Bills stored before open are
 * already there for the page's first run.
 */
#pragma once

#include "base/book/book_list_presenter.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/refresh_stamp.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/category.h"
#include "base/statistics/stat_presenter.h"
#include "gui/statistics/bill_stat_page.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"

#include <QTemporaryDir>

#include <memory>

// A window-sized navigator over a database of its own with "u1" signed in, the clock in June
// 2024, book 7 ("Family") and book 8 ("Trip", months from day 10), and a few categories.
class StatWindowTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("stat.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        CategoryDao categories(db.get());
        const char *names[] = { "Food", "Car", "Home", "Fun", "Health" };
        for (int i = 0; i < 5; ++i)
            categories.insertOrReplace(category(i + 1, 0, names[i]));
        // The fourth argument makes this a child of category 1, "Food", so it gets level 2.
        categories.insertOrReplace(category(11, 0, "Lunch", 1));
        categories.insertOrReplace(category(21, 1, "Salary"));
        categories.insertOrReplace(category(22, 1, "Bonus"));
        BookDao books(db.get());
        books.insertOrReplace(book(7, "Family"));
        Book trip = book(8, "Trip");
        // The config needs a value before the arrow on the next line can reach into it.
        trip.config = BookConfig();
        trip.config->setRangeValue(QStringLiteral("m10"));
        books.insertOrReplace(trip);
        // The stored book lists are fresh: the filter column does not ask the server for them.
        recordExpire(BookListPresenter::refreshKey(1));
        recordExpire(BookListPresenter::refreshKey(0));
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        api.signOut();
    }

    // A parent above 0 gives level 2, and the default of -1 gives level 1. The book is fixed at 7,
    // so book 8 has no categories of its own.
    static Category category(qint64 id, int type, const char *name, qint64 parent = -1)
    {
        Category c(QString::fromUtf8(name), type);
        c.id = id;
        c.userid = QStringLiteral("u1");
        c.bookId = 7;
        c.parentId = parent;
        c.level = parent > 0 ? 2 : 1;
        return c;
    }

    static Book book(qint64 id, const char *name)
    {
        Book b;
        b.bookId = id;
        b.name = QString::fromUtf8(name);
        b.userid = QStringLiteral("u1");
        // Adding the id keeps creation times distinct: book 8 is one second younger than book 7.
        b.createtimeInSec = 1600000000 + id;
        return b;
    }

    Bill add(qint64 id, int type, double money, qint64 time, qint64 cateid, const char *user = "u1",
        qint64 bookId = 7)
    {
        Bill b = billtest::bill(id, time, type);
        b.userid = QString::fromLatin1(user);
        b.bookId = bookId;
        b.money = money;
        b.cateid = cateid;
        BillDao(db.get()).insertOrReplace(b);
        return b;
    }

    // A month of bills: five expense categories, two incomes, a second member.
    void someBills()
    {
        // Entry i goes to category i + 1 on day 3 + 5i, so 420.5 falls on 3 May and 12 on 23 May.
        const double spend[] = { 420.5, 230, 180, 95.3, 12 };
        for (int i = 0; i < 5; ++i)
            add(i + 1, Bill::kTypeSpend, spend[i], localSeconds(2024, 5, 3 + i * 5, 12), i + 1);
        // Category 11 sits under "Food", so the six expenses still span only five top-level
        // categories.
        add(6, Bill::kTypeSpend, 36, localSeconds(2024, 5, 4, 9), 11, "u2");
        add(7, Bill::kTypeIncome, 5000, localSeconds(2024, 5, 10, 10), 21);
        add(8, Bill::kTypeIncome, 800, localSeconds(2024, 5, 20, 10), 22, "u2");
    }

    // The default period is May 2024, the month someBills fills, and not the clock's June.
    BillStatPage *open(std::optional<DateFilter> period = DateFilter::create(2024, 5))
    {
        auto *page = new BillStatPage(UserSession::app(), period, db.get(), book(7, "Family"));
        nav->push(page);
        // The presenter's first run completes while events are processed, so the page is returned
        // only after waiting for it.
        spinUntil([page] { return page->presenter().runs() > 0; });
        spinFor(20);
        return page;
    }

    // localSeconds gives seconds and the clock takes milliseconds.
    FakeClock clock { localSeconds(2024, 6, 15, 12) * 1000 };
    // Declared before db, so it is destroyed after it: the database closes before its directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
};
