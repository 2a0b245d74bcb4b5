/*
 * Exercises the page that reorders categories by dragging, both for the first level and for the
 * sub-categories of one parent. A move changes only the presenter's own list and sets the changed
 * flag; save() sends the ids in their new order, and the database, the reorder event and the
 * callback follow only when the server accepts. Saving ends in the event loop, so the tests spin
 * until the saving flag drops before they look at the result.
 */
#include "base/book/user_session.h"
#include "base/category/cate_sort_presenter.h"
#include "base/eventbus/event_names.h"

#include "category_fixture.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// A list that is not loaded gives no names, just like an empty one.
QStringList namesOf(const std::optional<QList<Category>> &list)
{
    QStringList out;
    for (const Category &c : list.value_or(QList<Category> {}))
        out << c.name;
    return out;
}

// Runs the event loop until the save under way has ended.
bool spinUntilIdle(const CateSortPresenter &sort)
{
    // The limit of five seconds makes a stuck save return false, which the callers assert on,
    // instead of hanging the test.
    QElapsedTimer timer;
    timer.start();
    while (sort.saving.get() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !sort.saving.get();
}

} // namespace

TEST(CateSortMove, DropPositionsCountedBeforeTheRemoval)
{
    const struct
    {
        // Both positions refer to the list before the dragged row is taken out, and `to` may be
        // one past the last row. Taking a row out shifts those below it up by one, so a downward
        // target shrinks by one: 0 to 3 inserts at 2. Upward targets stay as they are: 2 to 0
        // inserts at 0.
        int from;
        int to;
        int insertAt;
    } cases[] = {
        { 0, 3, 2 }, // dropped below the last of three rows: the first goes last
        { 0, 2, 1 }, { 2, 0, 0 }, { 1, 0, 0 }, { 1, 1, 1 }, // on itself
        { 1, 2, 1 }, // just below itself: stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(CateSortPresenter::insertionIndex(c.from, c.to), c.insertAt)
            << c.from << "->" << c.to;
}

class CateSortTest : public CategoryTest
{
protected:
    void SetUp() override
    {
        CategoryTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // The rows belong to two users, and A has two sub-categories, so the tests can see that
        // ownership doesn't limit sorting and that one level's order leaves the other alone.
        store({ cat(1, "A", 0, 7, -1, "u1", 0), cat(2, "B", 0, 7, -1, "u2", 1),
            cat(3, "C", 0, 7, -1, "u1", 2), cat(11, "A1", 0, 7, 1, "u2", 0),
            cat(12, "A2", 0, 7, 1, "u1", 1) });
    }
};

TEST_F(CateSortTest, MovesChangeTheOrderAndShowTheSaveButton)
{
    CateSortPresenter sort(dbp(), "u1", UserSession::app(), 7, 0);
    EXPECT_FALSE(sort.move(0, 3)); // nothing loaded yet
    sort.load();
    EXPECT_TRUE(sort.loadState().get().isLoaded());
    EXPECT_EQ(namesOf(sort.categories.get()), (QStringList { "A", "B", "C" }));
    EXPECT_FALSE(sort.move(1, 2)); // dropped where it was
    EXPECT_FALSE(sort.changed.get());

    EXPECT_TRUE(sort.move(0, 3));
    EXPECT_EQ(namesOf(sort.categories.get()), (QStringList { "B", "C", "A" }));
    EXPECT_TRUE(sort.changed.get());
    EXPECT_TRUE(sort.move(2, 0));
    EXPECT_EQ(namesOf(sort.categories.get()), (QStringList { "A", "B", "C" }));
    EXPECT_TRUE(sort.changed.get()); // stays until a save succeeds
    // With three rows, 3 is the last valid target (below the last row), so 4 is refused, as is a
    // negative source.
    EXPECT_FALSE(sort.move(0, 4));
    EXPECT_FALSE(sort.move(-1, 1));
}

TEST_F(CateSortTest, SaveSucceedsOnceAndKeepsTheOrderOnFailure)
{
    CateSortPresenter sort(dbp(), "u1", UserSession::app(), 7, 0);
    sort.load();
    sort.move(0, 3);
    EventRecorder events({ QString(kEventCategoryReorder) });

    server.failWith(QStringLiteral("category/reorder2"), 500, QStringLiteral("Busy"));
    int saved = 0;
    sort.save([&saved] { ++saved; });
    // The flag is already set when save() returns; the answer is handled later, in the event loop.
    EXPECT_TRUE(sort.saving.get());
    ASSERT_TRUE(spinUntilIdle(sort));
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(sort.changed.get());
    EXPECT_EQ(namesOf(sort.categories.get()), (QStringList { "B", "C", "A" }));
    // The stored order is untouched after the failure, while the page keeps the user's order for
    // another try.
    EXPECT_EQ(storedSorts(7, 0), (QStringList { "A:0", "B:1", "C:2", "A1:0", "A2:1" }));

    FakeCategoryService fresh(api.service); // answers again
    sort.save([&saved] { ++saved; });
    ASSERT_TRUE(spinUntilIdle(sort));
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(sort.changed.get());
    // The sort value is the zero-based position in the new order B, C, A; the sub-categories keep
    // theirs.
    EXPECT_EQ(storedSorts(7, 0), (QStringList { "A:2", "B:0", "C:1", "A1:0", "A2:1" }));
    EXPECT_EQ(events.texts(), QStringList { "category.reorder=0" });
}

TEST_F(CateSortTest, SubCategoriesOfEveryMemberAreSorted)
{
    CateSortPresenter sort(
        dbp(), "u1", UserSession::app(), 7, 0, presenter().loadList(7, 0).first());
    EXPECT_EQ(sort.title(), "[A] Sort Subcategories");
    sort.load();
    EXPECT_EQ(namesOf(sort.categories.get()), (QStringList { "A1", "A2" }));
    sort.move(1, 0);
    // Saving works without a callback.
    sort.save({});
    ASSERT_TRUE(spinUntilIdle(sort));
    // A1 belongs to u2 and is sent all the same.
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("category/reorder2"))->field(QStringLiteral("v")),
        "[12,11]");
    EXPECT_EQ(storedSorts(7, 0), (QStringList { "A:0", "B:1", "C:2", "A1:1", "A2:0" }));

    EXPECT_EQ(
        CateSortPresenter(dbp(), "u1", UserSession::app(), 7, 0).title(), "Sort Parent Categories");
}
