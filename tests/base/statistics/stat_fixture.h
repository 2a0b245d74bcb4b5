/*
 * Gives statistics tests a database with a fixed set of categories, plus helpers to add bills and
 * run the statistics over them. SetUp stores the categories, a test then calls add for its bills,
 * and stat or helper reads them back through LocalStatHelper. Categories, bills and the default
 * book share the id kBook, which ties the rows to the query.
 */
#pragma once

#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/category_dao.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/category.h"
#include "base/records/currency_extra.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/local_stat_helper.h"

#include "support/dao_fixture.h"
#include "support/local_seconds.h"

#include <memory>

// A database of bills in book 7 of user "u1" (named "Me", base currency "CNY"), with a few
// categories: expense "Food" (1) with "Lunch" (11) and "Dinner" (12), expense "Car" (2), income
// "Salary" (3); "Orphan" (31) is an expense sub-category whose parent 30 does not exist.
class StatTest : public DaoTest
{
protected:
    static constexpr qint64 kBook = 7;

    void SetUp() override
    {
        DaoTest::SetUp();
        CategoryDao categories(dbp());
        categories.insertOrReplace(category(1, 0, "Food"));
        categories.insertOrReplace(category(11, 0, "Lunch", 1));
        categories.insertOrReplace(category(12, 0, "Dinner", 1));
        categories.insertOrReplace(category(2, 0, "Car"));
        categories.insertOrReplace(category(3, 1, "Salary"));
        categories.insertOrReplace(category(31, 0, "Orphan", 30));
        // The income counterpart of "Orphan": its parent 40 is not stored either.
        categories.insertOrReplace(category(41, 1, "Orphan income", 40));
    }

    // A positive parent makes a level 2 category. The default of -1 gives a top-level one.
    static Category category(qint64 id, int type, const char *name, qint64 parent = -1)
    {
        Category c(QString::fromUtf8(name), type);
        c.id = id;
        c.userid = QStringLiteral("u1");
        c.bookId = kBook;
        c.parentId = parent;
        c.level = parent > 0 ? 2 : 1;
        return c;
    }

    // Stores a synchronised bill of "u1" in book 7 and returns it.
    Bill add(qint64 id, int type, double money, qint64 time, std::optional<qint64> cateid = {},
        const std::function<void(Bill &)> &edit = {})
    {
        // `edit` runs after the defaults and before the insert, so it can override any of them and
        // the change is stored. Adding an id a second time replaces the earlier bill.
        Bill b = billtest::bill(id, time, type);
        b.bookId = kBook;
        b.money = money;
        b.cateid = cateid;
        if (edit)
            edit(b);
        BillDao(dbp()).insertOrReplace(b);
        return b;
    }

    // Meant for use inside `edit`. It keeps other extra data the bill already has and does not
    // touch b.money, so a test sets that separately.
    static void inCurrency(Bill &b, const char *source, double sourceValue, double baseValue)
    {
        if (!b.extra)
            b.extra = BillExtra();
        CurrencyExtra c;
        c.srcSymbol = QString::fromLatin1(source);
        c.srcValue = sourceValue;
        c.targetSymbol = QStringLiteral("CNY");
        c.targetValue = baseValue;
        b.extra->curr = c;
    }

    static Book book(qint64 id = kBook)
    {
        Book b;
        b.bookId = id;
        b.name = QStringLiteral("Book ") + QString::number(id);
        return b;
    }

    TimeRangeStatistics stat(const DateFilter &date, const CurrencyFilter *currency = nullptr,
        const BookMemberFilter *members = nullptr)
    {
        // The query is given the addresses of this local and of `date`. Both outlive the call, and
        // the result is returned by value. A null member or currency pointer means that filter is
        // not used.
        BookFilter books(book());
        return helper().stat({ &date, &books, members, currency });
    }

    // Builds a new helper on each call, so a test can add bills between two queries without
    // keeping one around.
    LocalStatHelper helper()
    {
        return LocalStatHelper(
            dbp(), { QStringLiteral("u1"), QStringLiteral("Me"), QStringLiteral("CNY") });
    }
};
