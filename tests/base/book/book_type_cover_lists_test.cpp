// The book type and cover lists of the book editor: stored lists, the 2-hour and 24-hour stamps,
// what a failed call keeps and the types the server sends without a key.

#include "base/book/book_type_cover_lists.h"

#include "base/book/user_session.h"
#include "base/database/book_type_dao.h"
#include "base/database/kv_dao.h"
#include "base/network/api/book_api.h"
#include "base/presenter/stored_list_refresh.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_book_service.h"
#include "support/fake_clock.h"
#include "support/spin_until.h"

#include <gtest/gtest.h>

namespace book_type_cover_lists_test {
namespace {

using Json = FakeService::Json;
namespace Lists = BookTypeCoverLists;

// The order is kept, so comparing the names also checks the order of the list.
QStringList typeNames(const QList<BookType> &types)
{
    QStringList names;
    for (const BookType &type : types)
        names << type.name;
    return names;
}

// One refresh that asks the server at once, as the book editor's sheets run it: the list shown,
// none when the call failed.
template<typename T> std::optional<QList<T>> refreshFromServer(const StoredListSteps<T> &steps)
{
    PageLoader loader;
    StateHolder<QList<T>> shown;
    // Starting as true stands for a sheet that has already read its stored list, which lets the
    // refresh go on to the server.
    bool localLoaded = true;
    refreshStoredList<T>(loader, localLoaded, shown, steps);
    // The state is read only once loading has ended. A wait that runs out and a load that ends in
    // failure both give no list.
    if (!spinUntil([&] { return !loader.isLoading(); }) || !loader.state.get().isLoaded())
        return std::nullopt;
    return shown.get();
}

class BookTypeCoverListsTest : public DaoTest
{
protected:
    // Types use storeGiving, whose function returns a list, so what is shown can differ from the
    // raw answer. Covers use store, which returns nothing.
    std::optional<QList<BookType>> fetchTypes()
    {
        return refreshFromServer<BookType>({
            .read = [this] { return Lists::loadLocalTypes(dbp()); },
            .remote = [] { return BookAPI::typeList(); },
            .storeGiving
            = [this](const QList<BookType> &answer) { return Lists::storeTypes(answer, dbp()); },
            .stampKey = QString::fromLatin1(Lists::kTypeStampKey),
            .spanMs = Lists::kTypeRefreshMs,
            .askedBy = UserSession::app().asker(),
        });
    }
    // Covers have their own stamp key and span, so fetching one list does not make the other look
    // fresh.
    std::optional<QStringList> fetchCovers()
    {
        return refreshFromServer<QString>({
            .read = [this] { return Lists::loadLocalCovers(dbp()); },
            .remote = [] { return BookAPI::coverList(); },
            .store = [this](const QStringList &covers) { Lists::storeCovers(covers, dbp()); },
            .stampKey = QString::fromLatin1(Lists::kCoverStampKey),
            .spanMs = Lists::kCoverRefreshMs,
            .askedBy = UserSession::app().asker(),
        });
    }

    // The fetch helpers take the asker from the session when they build their steps, so the user
    // must be signed in before the first of them runs.
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    }
    void TearDown() override { api_.signOut(); }

    // Time moves through advance(), which lets the tests check a due time to the millisecond.
    FakeClock clock_;
    FakeApi api_;
    FakeBookService books_ { api_.service };
};

TEST_F(BookTypeCoverListsTest, TypesAreStoredWithoutKeylessOnesAndAskedAgainAfterTwoHours)
{
    // The argument is the number of stored entries. Zero asks whatever the stamp says, as the same
    // call after the fetch shows again.
    EXPECT_TRUE(Lists::typesNeedRefresh(0)) << "an empty stored list always asks";
    books_.types = Json::array(
        { FakeBookService::type(1, "Daily"), Json { { "name", "No key" }, { "desc", "skipped" } },
            FakeBookService::type(2, "Travel", "all") });

    const auto remote = fetchTypes();
    ASSERT_TRUE(remote.has_value());
    EXPECT_EQ(typeNames(*remote), (QStringList { "Daily", "Travel" }));
    EXPECT_EQ(typeNames(Lists::loadLocalTypes(dbp())), (QStringList { "Daily", "Travel" }));
    // The type without a key leaves no gap: it stood between the two others in the answer, yet
    // Travel is at index 1.
    EXPECT_EQ(Lists::loadLocalTypes(dbp()).at(1).range, "all");

    EXPECT_FALSE(Lists::typesNeedRefresh(2));
    // The fetch above recorded its stamp at the current fake time. The comparison is strict: an
    // age equal to the span is still fresh, and one millisecond more is due.
    clock_.advance(Lists::kTypeRefreshMs);
    EXPECT_FALSE(Lists::typesNeedRefresh(2)) << "exactly two hours is not yet due";
    clock_.advance(1);
    EXPECT_TRUE(Lists::typesNeedRefresh(2));
    EXPECT_TRUE(Lists::typesNeedRefresh(0));

    // A type the server no longer lists stays stored; a failed call keeps list and stamp.
    books_.types = Json::array({ FakeBookService::type(3, "Family") });
    // This fetch also renews the stamp, so the clock has to pass the span once more before the
    // failure case. If the failed call recorded a stamp, the last check would find the list fresh.
    ASSERT_TRUE(fetchTypes().has_value());
    EXPECT_EQ(
        typeNames(Lists::loadLocalTypes(dbp())), (QStringList { "Daily", "Travel", "Family" }));
    clock_.advance(Lists::kTypeRefreshMs + 1);
    books_.failWith(QStringLiteral("book/typeList"), 500, QStringLiteral("Busy"));
    EXPECT_FALSE(fetchTypes().has_value());
    EXPECT_EQ(Lists::loadLocalTypes(dbp()).size(), 3);
    EXPECT_TRUE(Lists::typesNeedRefresh(3)) << "a failure records no stamp";
}

TEST_F(BookTypeCoverListsTest, CoversAreOneStoredArrayReplacedByEachAnswerAndDueAfterADay)
{
    EXPECT_TRUE(Lists::loadLocalCovers(dbp()).isEmpty());
    books_.covers
        = Json::array({ "https://img.nelvox.example/c1.jpg", "https://img.nelvox.example/c2.jpg" });
    ASSERT_TRUE(fetchCovers().has_value());
    EXPECT_EQ(Lists::loadLocalCovers(dbp()),
        (QStringList { "https://img.nelvox.example/c1.jpg", "https://img.nelvox.example/c2.jpg" }));
    // The whole list is one JSON text under a single key, so storing it replaces all covers at
    // once and keeps their order.
    EXPECT_EQ(KVDao(dbp()).findById(QStringLiteral("book_covers"))->value,
        R"(["https://img.nelvox.example/c1.jpg","https://img.nelvox.example/c2.jpg"])");

    EXPECT_FALSE(Lists::coversNeedRefresh(2));
    // Just over two hours would make the types due, but not the covers. The next step adds a full
    // day, so their age is then about 26 hours, past the 24-hour span.
    clock_.advance(Lists::kTypeRefreshMs + 1);
    EXPECT_FALSE(Lists::coversNeedRefresh(2)) << "covers keep for a day, not two hours";
    clock_.advance(Lists::kCoverRefreshMs);
    EXPECT_TRUE(Lists::coversNeedRefresh(2));

    // A newer list replaces the earlier one; an empty answer is stored too and asks again.
    books_.covers = Json::array({ "https://img.nelvox.example/c3.jpg" });
    // Here c3 alone remains, unlike the types, where an earlier entry stays stored beside the new
    // ones.
    ASSERT_TRUE(fetchCovers().has_value());
    EXPECT_EQ(Lists::loadLocalCovers(dbp()), QStringList { "https://img.nelvox.example/c3.jpg" });
    // An empty array is a successful answer, not a failure, so it must clear c3. The stamp is
    // fresh afterwards, yet a count of zero still asks.
    books_.covers = Json::array();
    ASSERT_TRUE(fetchCovers().has_value());
    EXPECT_TRUE(Lists::loadLocalCovers(dbp()).isEmpty());
    EXPECT_TRUE(Lists::coversNeedRefresh(0));

    // A stored value that is no JSON array reads as no list (and so asks again).
    KeyValue garbled;
    garbled.key = QStringLiteral("book_covers");
    garbled.value = QStringLiteral("{\"not\":\"a list\"}");
    KVDao(dbp()).insertOrReplace(garbled);
    EXPECT_TRUE(Lists::loadLocalCovers(dbp()).isEmpty());
}

} // namespace
} // namespace book_type_cover_lists_test
