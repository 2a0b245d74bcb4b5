// Books, book kinds, members, installment plans and the user log.
#include "base/database/asset_dao.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/book_type_dao.h"
#include "base/database/card_dao.h"
#include "base/database/db_error.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/repeat_task_dao.h"
#include "base/database/user_log_dao.h"
#include "base/utils/date_utils.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

// The id doubles as the name, so book 1 is "b1" and a test can tell from the name alone which row
// came back. The defaults give a visible book with a null member, meaning one that is not shared.
Book makeBook(qint64 id, const QString &owner, const QString &member = QString(), int visible = 1)
{
    Book book(id, owner, QStringLiteral("b%1").arg(id));
    book.memberId = member;
    book.visible = visible;
    return book;
}

// Keeps the order of the list, so comparing the result with a QStringList checks the order the DAO
// returned as well as the members.
QStringList memberIds(const QList<BookMember> &members)
{
    QStringList ids;
    for (const BookMember &m : members)
        ids.append(m.id);
    return ids;
}

} // namespace

TEST_F(DaoOtherTest, BooksOfOwnersAndMembers)
{
    BookDao dao(dbp());
    // For u1 this gives two own books (1 visible, 3 hidden) and one shared through memberId (2).
    // Books 4 and 5 belong to others; 5 has the same owner as 2 but another member, so access has
    // to be decided per book and not per owner.
    dao.saveAll(QList<Book> { makeBook(1, "u1"), makeBook(2, "owner", "u1"),
        makeBook(3, "u1", QString(), 0), makeBook(4, "u2"), makeBook(5, "owner", "u2") });

    EXPECT_EQ(dao.findByUserAndId(1, "u1")->name, QStringLiteral("b1"));
    EXPECT_EQ(dao.findByUserAndId(2, "u1")->userid, QStringLiteral("owner")) << "a shared book";
    EXPECT_FALSE(dao.findByUserAndId(4, "u1").has_value());
    EXPECT_FALSE(dao.findByUserAndId(5, "u1").has_value());
    EXPECT_FALSE(dao.findByUserAndId(std::nullopt, "u1").has_value());
    // "OR" stays inside its condition: the book id still has to match.
    EXPECT_FALSE(dao.findByUserAndId(9, "u1").has_value());

    // A visible argument of -1 switches the filter off: books 1, 2 and 3 count. With 1 only books
    // 1 and 2 remain, with 0 only book 3, so shared books are counted like own ones.
    EXPECT_EQ(dao.totalCount("u1", -1), 3);
    EXPECT_EQ(dao.totalCount("u1", 1), 2);
    EXPECT_EQ(dao.totalCount("u1", 0), 1);
    EXPECT_EQ(dao.totalCount("nobody", -1), 0);
}

TEST_F(DaoOtherTest, BookListsInTheirDisplayOrder)
{
    BookDao dao(dbp());
    const auto book = [](qint64 id, const char *owner, const char *member, int visible, int sort,
                          qint64 created) {
        Book b = makeBook(id, QString::fromUtf8(owner), QString::fromUtf8(member), visible);
        b.sort = sort;
        b.createtimeInSec = created;
        return b;
    };
    // The values make each sort level matter. Books 4 and 2 tie on sort 0 and are split by
    // creation, 200 before 300. Book 1 is older, but its sort of 2 puts it behind them. Book 3 has
    // sort 0 and creation 100, yet comes last because it is hidden. Books 5 and 6 carry the
    // earliest times, so they would stand at the front if another user's rows slipped in.
    dao.saveAll(QList<Book> { book(1, "u1", "", 1, 2, 100), book(2, "owner", "u1", 1, 0, 300),
        book(3, "u1", "", 0, 0, 100), book(4, "u1", "", 1, 0, 200), book(5, "u2", "", 1, 0, 50),
        book(6, "owner", "u2", 1, 0, 60) });
    const auto ids = [](const QList<Book> &books) {
        QList<qint64> out;
        for (const Book &b : books)
            out << b.bookId;
        return out;
    };
    // Shown first, then by sort, then by creation; "OR" stays inside its condition.
    EXPECT_EQ(ids(dao.listBooks("u1", -1)), (QList<qint64> { 4, 2, 1, 3 }));
    EXPECT_EQ(ids(dao.listBooks("u1", 1)), (QList<qint64> { 4, 2, 1 }));
    EXPECT_EQ(ids(dao.listBooks("u1", 0)), (QList<qint64> { 3 }));
    EXPECT_TRUE(dao.listBooks("", 1).isEmpty());
}

TEST_F(DaoOtherTest, BookMembersAreReplacedPerBook)
{
    BookMemberDao dao(dbp());
    dao.saveAll(QList<BookMember> { BookMember(1, "a"), BookMember(1, "b") }, 1);
    dao.saveAll(QList<BookMember> { BookMember(2, "a") }, 2);
    // The second save for book 1 overlaps the first: "a" must go, "b" is in both lists and must
    // not clash with its own earlier row, and "c" is new. Book 2 was saved in between to show that
    // its "a" survives.
    dao.saveAll(QList<BookMember> { BookMember(1, "b"), BookMember(1, "c") }, 1);
    EXPECT_EQ(memberIds(dao.listByBook(1)), (QStringList { "b", "c" }));
    EXPECT_EQ(memberIds(dao.listByBook(2)), (QStringList { "a" }));
    // The key is the book id with the user id: the same user is one row per book.
    EXPECT_EQ(countRows("SELECT count(*) FROM book_member WHERE id='a'"), 1);
    EXPECT_EQ(dao.findById(QStringLiteral("1c"))->id, QStringLiteral("c"));

    // "y" stands before "z" in the list, so the failure can strike when the old rows are already
    // removed and "y" is written. Finding b and c afterwards shows that removal and inserts
    // succeed or fail as one unit.
    failInsertsWhen("book_member", "NEW.id = 'z'");
    EXPECT_THROW(
        dao.saveAll(QList<BookMember> { BookMember(1, "y"), BookMember(1, "z") }, 1), DbError);
    EXPECT_EQ(memberIds(dao.listByBook(1)), (QStringList { "b", "c" })) << "old list kept";
}

TEST_F(DaoOtherTest, BookTypesRoundTripWithNulls)
{
    BookTypeDao dao(dbp());
    // desc is left unset on purpose. The check below uses isNull, which is stricter than isEmpty:
    // a null that came back as an empty string would fail it.
    BookType travel;
    travel.type = 3;
    travel.name = QStringLiteral("Travel");
    dao.insertOrReplace(travel);
    const std::optional<BookType> read = dao.findById(3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, QStringLiteral("Travel"));
    EXPECT_TRUE(read->desc.isNull());
}

TEST_F(DaoOtherTest, InstallmentsOfAYearByLocalStart)
{
    // One zone lies ahead of UTC and one behind, so a year cut at UTC midnight fails in both. In
    // Shanghai 2024 starts at 16:00 UTC on 31 December 2023, which would lose plan 1; in New York
    // it starts at 05:00 UTC on 1 January, which would let in plan 4.
    for (const QByteArray &zone : { QByteArray("Asia/Shanghai"), QByteArray("America/New_York") }) {
        SCOPED_TRACE(zone.constData());
        // Has to come before the start times are computed, because makeLocalDateTime depends on
        // the zone in force.
        ScopedTimeZone tz(zone);
        InstallmentDao dao(dbp());
        // The second zone reuses ids 1 to 5, so each round starts from an empty table.
        dao.deleteAll();
        const qint64 start2024 = secondsOf(makeLocalDateTime(2024, 1, 1));
        const qint64 start2025 = secondsOf(makeLocalDateTime(2025, 1, 1));
        // The year is half open: its first second (plan 1) and last second (plan 2) belong to it,
        // while the first second of 2025 (plan 3) and the one before 2024 (plan 4) do not. Plan 5
        // shares plan 1's start but has another user.
        dao.saveAll(QList<Installment> { makePlan(1, "u1", 9, 10, start2024),
            makePlan(2, "u1", 9, 10, start2025 - 1), makePlan(3, "u1", 9, 10, start2025),
            makePlan(4, "u1", 9, 10, start2024 - 1), makePlan(5, "u2", 9, 10, start2024) });
        QList<qint64> ids;
        for (const Installment &plan : dao.listByYear("u1", 2024))
            ids.append(*plan.dataId);
        EXPECT_EQ(ids, (QList<qint64> { 1, 2 }));
    }
}

TEST_F(DaoOtherTest, UserLogLinesByTheirOwnKey)
{
    UserLogDao dao(dbp());
    const UserLog line = UserLog::newLog(QStringLiteral("tag"), QStringLiteral("message"), "u1");
    EXPECT_TRUE(dao.insertOrReplace(line));
    const std::optional<UserLog> read = dao.findById(line.logid);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->message, QStringLiteral("message"));
    EXPECT_EQ(dao.getPKName(), "logid");
    // The copy keeps the same logid, so insertOrReplace overwrites the stored line and the count
    // stays at 1.
    UserLog again = line;
    again.message = QStringLiteral("replaced");
    dao.insertOrReplace(again);
    EXPECT_EQ(dao.count(), 1);
    EXPECT_EQ(dao.listAll().front().message, QStringLiteral("replaced"));

    // A new line whose id is taken moves to a fresh id instead of replacing the stored line.
    UserLog clash = line;
    clash.message = QStringLiteral("second");
    // The row is stored under the returned id, which may differ from the one passed in, so later
    // lookups must use the return value.
    const qint64 id = dao.insertLog(clash);
    EXPECT_NE(id, line.logid);
    EXPECT_EQ(dao.count(), 2);
    EXPECT_EQ(dao.findById(line.logid)->message, QStringLiteral("replaced"));
    EXPECT_EQ(dao.findById(id)->message, QStringLiteral("second"));
    UserLog fresh = UserLog::newLog(QStringLiteral("tag"), QStringLiteral("third"), "u1");
    // An offset from the id just stored gives one that no row here should hold, leaving insertLog
    // no reason to pick another.
    fresh.logid = id + 1000000;
    EXPECT_EQ(dao.insertLog(fresh), fresh.logid) << "a free id is kept";
}

TEST_F(DaoOtherTest, KeyOperationsUseEachTablesOwnKey)
{
    struct Case
    {
        std::unique_ptr<RowDao> dao;
        const char *key; // nullptr: the table has none
    };
    // A plain array is filled in place, which the move-only unique_ptr in Case needs; a container
    // built from an initializer list would have to copy it.
    Case cases[] = {
        { std::make_unique<BookDao>(dbp()), "bookid" },
        { std::make_unique<BookTypeDao>(dbp()), "type" },
        { std::make_unique<BookMemberDao>(dbp()), "pkey" },
        { std::make_unique<InstallmentDao>(dbp()), "id" },
        { std::make_unique<RepeatTaskDao>(dbp()), "id" },
        { std::make_unique<UserLogDao>(dbp()), "logid" },
        { std::make_unique<AssetDao>(dbp()), "id" },
        { std::make_unique<AssetSnapshotDao>(dbp()), "dataid" },
        { std::make_unique<CardDao>(dbp()), "id" },
        { std::make_unique<GracePeriodDisableDao>(dbp()), "id" },
        { std::make_unique<AssetTypeDao>(dbp()), nullptr },
        { std::make_unique<BankDao>(dbp()), nullptr },
    };
    for (const Case &c : cases) {
        // All cases share the same expectations, so the table name is what identifies the failing
        // DAO.
        SCOPED_TRACE(c.dao->getTableName());
        if (c.key) {
            EXPECT_EQ(c.dao->getPKName(), c.key);
        } else {
            // Without a key, lookups and deletes by id must throw too, so that a caller cannot
            // mistake the missing key for a missing row.
            EXPECT_THROW(c.dao->getPKName(), DbError);
            EXPECT_THROW(c.dao->findItemById(1), DbError);
            EXPECT_THROW(c.dao->deleteById(1), DbError);
        }
    }

    // A member's rows in other books are not touched by a delete of one book's member row.
    BookMemberDao members(dbp());
    // The same user joins both books under the keys "1a" and "2a"; deleting "1a" must leave the
    // other row alone.
    members.saveAll(QList<BookMember> { BookMember(1, "a") }, 1);
    members.saveAll(QList<BookMember> { BookMember(2, "a") }, 2);
    EXPECT_TRUE(members.deleteById(QStringLiteral("1a")));
    EXPECT_EQ(memberIds(members.listByBook(2)), (QStringList { "a" }));
}
