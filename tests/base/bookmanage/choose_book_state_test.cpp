// The book chooser's list and choice rules, without the sheet: the start choice from
// `initialIds` and `preselectId`, taps in single and multiple choice, choosing all, and the list
// of each list type through the book list presenter (the stored list, and the server's when it
// is due).

#include "base/bookmanage/choose_book_state.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"

#include <gtest/gtest.h>

namespace choose_book_state_test {
namespace {

using Json = FakeService::Json;

Book storedBook(qint64 id, const QString &owner, int visible, int sort)
{
    Book book(id, owner, QStringLiteral("b%1").arg(id));
    book.visible = visible;
    book.sort = sort;
    return book;
}

QList<qint64> idsOf(const QList<Book> &books)
{
    QList<qint64> ids;
    for (const Book &book : books)
        ids << book.bookId;
    return ids;
}

// Compared as standard vectors: two empty lists compare equal however they were made.
std::vector<qint64> vec(const QList<qint64> &ids)
{
    return std::vector<qint64>(ids.begin(), ids.end());
}

class ChooseBookStateTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
    }
    void TearDown() override
    {
        api.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
        DaoTest::TearDown();
    }

    FakeApi api;
};

} // namespace

TEST(ChooseBookState, SelectionRules)
{
    // Each step: 't' + id taps a book, 'a' chooses all of the listed books 1, 2 and 3.
    struct Case
    {
        const char *what;
        bool single;
        QList<qint64> initialIds;
        qint64 preselectId;
        QList<qint64> start;
        QStringList steps;
        QList<qint64> end;
    };
    const Case cases[] = {
        { "nothing given", true, {}, -2, {}, {}, {} },
        { "preselect -1: the initial book", true, {}, -1, { -1 }, {}, { -1 } },
        { "preselect -2: nothing", true, {}, -2, {}, { "t2" }, { 2 } },
        { "initialIds win over preselectId", false, { 7, 5, 7 }, 3, { 7, 5 }, {}, { 7, 5 } },
        { "empty initialIds: preselectId", false, {}, 3, { 3 }, {}, { 3 } },
        { "single: a second book moves the choice", true, {}, 1, { 1 }, { "t2" }, { 2 } },
        { "single: the chosen book again clears it", true, {}, 1, { 1 }, { "t1" }, {} },
        { "multiple: taps add and remove", false, {}, 1, { 1 }, { "t2", "t3", "t1" }, { 2, 3 } },
        { "select all, twice", false, {}, 2, { 2 }, { "a", "a" }, {} },
        { "select all once", false, {}, 2, { 2 }, { "a" }, { 1, 2, 3 } },
        { "select all when all were chosen by taps", false, {}, -2, {}, { "t3", "t1", "t2", "a" },
            {} },
        // A chosen book that is not listed does not count as one of the listed ones.
        { "select all with an unlisted choice", false, { 9, 1, 2 }, -2, { 9, 1, 2 }, { "a" },
            { 1, 2, 3 } },
    };
    const QList<Book> listed { storedBook(1, QStringLiteral("u1"), 1, 0),
        storedBook(2, QStringLiteral("u1"), 1, 1), storedBook(3, QStringLiteral("u1"), 1, 2) };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChooseBookState state(1, c.single, c.initialIds, c.preselectId, UserSession::app());
        EXPECT_EQ(vec(state.selection()), vec(c.start));
        QList<Book> lastAll;
        for (const QString &step : c.steps) {
            if (step == QLatin1String("a"))
                lastAll = state.selectAll(listed);
            else
                state.tap(step.mid(1).toLongLong());
        }
        EXPECT_EQ(vec(state.selection()), vec(c.end));
        if (!c.steps.isEmpty() && c.steps.last() == QLatin1String("a")) {
            EXPECT_EQ(vec(idsOf(lastAll)), vec(c.end)) << "selectAll gives the books now chosen";
        }
    }
}

TEST(ChooseBookState, ChosenBooksFollowTheChoiceOrderAndLeaveOutUnlistedOnes)
{
    const QList<Book> listed { storedBook(1, QStringLiteral("u1"), 1, 0),
        storedBook(2, QStringLiteral("u1"), 1, 1), storedBook(3, QStringLiteral("u1"), 1, 2) };
    ChooseBookState state(1, false, { 3, 9, 1 }, -2, UserSession::app());
    EXPECT_EQ(idsOf(state.chosenOf(listed)), (QList<qint64> { 3, 1 }));
    state.tap(2);
    state.selectAll({}); // nothing listed: cleared
    EXPECT_TRUE(state.selection().isEmpty());
}

TEST_F(ChooseBookStateTest, ListsTheBooksOfItsListTypeAndAsksTheServerWhenDue)
{
    BookDao dao(dbp());
    dao.insertOrReplace(storedBook(1, QStringLiteral("u1"), 1, 2));
    dao.insertOrReplace(storedBook(2, QStringLiteral("u1"), 0, 0));
    dao.insertOrReplace(storedBook(3, QStringLiteral("u1"), 1, 1));
    dao.insertOrReplace(storedBook(4, QStringLiteral("u2"), 1, 0));
    EXPECT_EQ(idsOf(ChooseBookState(1, true, {}, -2, UserSession::app(), dbp()).loadFromDB()),
        (QList<qint64> { 3, 1 }));
    EXPECT_EQ(idsOf(ChooseBookState(0, true, {}, -2, UserSession::app(), dbp()).loadFromDB()),
        (QList<qint64> { 2 }));
    ChooseBookState all(-1, true, {}, -2, UserSession::app(), dbp());
    const QList<Book> stored = all.loadFromDB();
    EXPECT_EQ(idsOf(stored), (QList<qint64> { 3, 1, 2 }));
    EXPECT_TRUE(all.needRefresh(stored)) << "never loaded from the server";

    // The server's list of all books replaces the stored ones and renews the stamps.
    Json list = Json::array();
    for (const Book &book :
        { storedBook(1, QStringLiteral("u1"), 1, 0), storedBook(5, QStringLiteral("u1"), 0, 0) })
        list.push_back(book.toJson());
    api.service.onData(QStringLiteral("book/list"), Json { { "list", list } });
    const std::optional<QList<Book>> loaded = FakeApi::await(all.loadFromAPI());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(idsOf(*loaded), (QList<qint64> { 1, 5 }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("book/list"))->field("t"), "-1");
    EXPECT_EQ(idsOf(all.loadFromDB()), (QList<qint64> { 1, 5 }));
    EXPECT_FALSE(all.needRefresh(all.loadFromDB()));

    // A failed load gives nothing and keeps the stored books.
    api.service.on(QStringLiteral("book/list"),
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "down"); });
    EXPECT_FALSE(FakeApi::await(all.loadFromAPI()).has_value());
    EXPECT_EQ(idsOf(all.loadFromDB()), (QList<qint64> { 1, 5 }));
}

} // namespace choose_book_state_test
