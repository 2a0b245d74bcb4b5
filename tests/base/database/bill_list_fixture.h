#pragma once

#include "base/database/bill_dao.h"
#include "base/records/book.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"
#include "support/temp_settings.h"

#include <memory>
#include <vector>

// The bills, categories and tags of the list and search tests, and their fixture: a fresh
// database and settings store, and March 2024 in local time.
namespace billtest {

inline const QString kUser = QStringLiteral("u1");

// A book filter lives in one place (views watch it): a fresh one per call.
inline const BookFilter &booksOf(std::initializer_list<qint64> ids)
{
    static std::vector<std::unique_ptr<BookFilter>> filters;
    filters.push_back(std::make_unique<BookFilter>());
    for (qint64 id : ids)
        filters.back()->addBook(Book(id, kUser));
    return *filters.back();
}

inline Bill in(Bill b, qint64 book, const char *user = "u1")
{
    b.bookId = book;
    b.userid = QString::fromUtf8(user);
    return b;
}

inline Bill withCategory(Bill b, qint64 cateid)
{
    b.cateid = cateid;
    return b;
}

inline Bill withMoney(Bill b, double money)
{
    b.money = money;
    return b;
}

inline Bill inCurrency(Bill b, const char *symbol, double value)
{
    CurrencyExtra record;
    record.srcSymbol = QString::fromUtf8(symbol);
    record.srcValue = value;
    b.setCurrencyExtra(record);
    return b;
}

inline Category category(qint64 id, const char *name, qint64 book, qint64 parent = -1, int type = 0)
{
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = book;
    c.userid = kUser;
    return c;
}

inline Tag tag(const char *id, const char *name)
{
    Tag t;
    t.id = QString::fromUtf8(id);
    t.name = QString::fromUtf8(name);
    t.userid = kUser;
    return t;
}

class BillListTest : public DaoTest
{
protected:
    TempSettings settings_; // the user's switches, for the defaults that read them

    // March 2024 in local time (the zone is fixed when the tests start, so not before).
    const DateFilter kMarch = DateFilter::create(2024, 3);
    const qint64 kMarchStart = kMarch.getStartDayInSec();
    const qint64 kMarchEnd = kMarch.getEndDayInSec();

    void store(const QList<Bill> &bills) { BillDao(dbp()).saveAll(bills); }
};

} // namespace billtest
