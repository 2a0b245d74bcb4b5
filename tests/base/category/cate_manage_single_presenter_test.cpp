/*
 * Exercises a tab of the category management page: loading its list, deciding when to ask the
 * server, row options, refusals, moves, level changes and deletion. The fixture signs in u1 over a
 * database file and a fake category server; a test fills one or both, builds a presenter with
 * tab() and then either pumps the event loop with settle() or waits for a returned task with
 * await(). Results are read from the presenter's list, the database, the recorded requests, the
 * toasts and the events. Time moves by hand, through the fake timers for delays and the clock for
 * the age of refresh stamps.
 */
#include "base/book/user_session.h"
#include "base/category/cate_manage_single_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/kv_keys.h"
#include "base/kv/refresh_stamp.h"

#include "category_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_timers.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// The recorder listens to all four events even where a test expects one kind, so an extra event,
// such as a reorder after a move, would show up in events.texts() and fail the comparison.
const QStringList kTabEvents { QString(kEventCategoryUpdate), QString(kEventCategoryReorder),
    QString(kEventCategoryDelete), QString(kEventBillMainRefreshLocal) };

using Option = CateManageSinglePresenter::Option;
using Next = CateManageSinglePresenter::DeleteCheck::Next;

// Only the id and the number of members vary, because the number of members is what the refresh
// rule looks at; the owner is the signed-in u1.
Book book(qint64 id, int members)
{
    Book b(id, QStringLiteral("u1"), QStringLiteral("Family"));
    b.membercount = members;
    return b;
}

} // namespace

// One tab of the management page over a database file and the fake category area.
class CateManageTabTest : public CategoryTest
{
protected:
    // The user signed in here has the same id that tab() passes to the presenter, so session and
    // presenter agree on who is acting.
    void SetUp() override
    {
        CategoryTest::SetUp();
        api.signIn(QStringLiteral("u1"));
    }

    // The defaults give the expense tab (type 0) of book 7 with a single member; type 1 is the
    // income tab. A second tab on another book or type can live beside the first, as both work on
    // the same database.
    std::unique_ptr<CateManageSinglePresenter> tab(int members = 1, int type = 0, qint64 bookId = 7)
    {
        return std::make_unique<CateManageSinglePresenter>(
            dbp(), QStringLiteral("u1"), UserSession::app(), book(bookId, members), type);
    }

    // Runs the event loop until the tab's refresh has ended.
    static void settle(CateManageSinglePresenter &presenter)
    {
        // The time limit turns a refresh that never ends into a failed assertion instead of a
        // hanging test. The loop ends at once when nothing is loading, so the refresh must have
        // been started before the call. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        QElapsedTimer t;
        t.start();
        while (presenter.loadState().get().isLoading() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(presenter.loadState().get().isLoading());
    }

    // Counts from the start of the test, so a test that loops over cases has to compare with an
    // earlier count.
    int listRequests()
    {
        return int(api.service.requestsTo(QStringLiteral("category/listv2")).size());
    }

    // A list that was never loaded gets a text of its own, because a loaded but empty list is a
    // valid state and the two must not compare equal.
    static QStringList shown(const CateManageSinglePresenter &presenter)
    {
        return presenter.list.get() ? names(*presenter.list.get()) : QStringList { "<not loaded>" };
    }

    // The start delay runs on these timers, so it passes only when a test calls advance().
    FakeTimers timers;
};

// The fresh stamp and the stored rows rule out a server request, which isolates the delayed local
// load. Salary is stored in the same book but is an income, so the expense tab must show just Food
// with Lunch nested under it.
TEST_F(CateManageTabTest, LoadsTheStoredListAQuarterSecondAfterItStarts)
{
    store({ cat(1, "Food", 0, 7), cat(11, "Lunch", 0, 7, 1), cat(2, "Salary", 1, 7) });
    recordExpire(KVKeys::getCategoryRefreshTime(7, 0));
    auto presenter = tab();

    presenter->start();
    // Stopping one millisecond short proves that the load waits for the whole delay; the next
    // single millisecond triggers it.
    timers.advance(CateManageSinglePresenter::kStartDelayMs - 1);
    EXPECT_FALSE(presenter->list.get().has_value());
    timers.advance(1);

    EXPECT_EQ(shown(*presenter), (QStringList { "Food[Lunch]" }));
    EXPECT_FALSE(presenter->loadState().get().isLoading());
    EXPECT_EQ(listRequests(), 0);
}

// When a tab asks the server after its first load: a book shared with others always (they
// change its categories), a book of one member only when its stamp is due or nothing is stored.
TEST_F(CateManageTabTest, RefreshesAfterTheFirstLoadByTheRule)
{
    // The server's category has another name than the stored one, so the name on the tab tells
    // which source the list came from.
    server.add(cat(10, "Server food", 0, 7));
    const struct
    {
        const char *name;
        int members;
        // The limit is exclusive: at 86'400'000 ms, exactly one day, the stamp still counts as
        // fresh, and one millisecond more makes it due.
        std::optional<qint64> stampAgeMs; // none: never refreshed
        bool stored;
        bool asks;
    } cases[] = {
        { "one member, fresh stamp", 1, 1000, true, false },
        { "one member, stamp exactly one day old", 1, 86'400'000, true, false },
        { "one member, stamp due", 1, 86'400'001, true, true },
        { "one member, never refreshed", 1, std::nullopt, true, true },
        { "two members, fresh stamp", 2, 1000, true, true },
        { "one member, fresh stamp, nothing stored", 1, 1000, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and one stamp, so both are wiped first; otherwise the
        // category fetched in one case would count as stored in the next.
        db().exec("DELETE FROM category");
        KV::removeUser(KVKeys::getCategoryRefreshTime(7, 0));
        if (c.stored)
            store({ cat(1, "Food", 0, 7) });
        if (c.stampAgeMs) {
            // The stamp is recorded at the present time and the clock is then moved on, which
            // gives it exactly the age the case asks for.
            recordExpire(KVKeys::getCategoryRefreshTime(7, 0));
            clock.advance(*c.stampAgeMs);
        }
        const int before = listRequests();
        auto presenter = tab(c.members);

        presenter->load(true);
        settle(*presenter);

        EXPECT_EQ(listRequests() - before, c.asks ? 1 : 0);
        // After a request the tab shows the server's category alone: the answer replaces the
        // stored Food instead of being added to it.
        EXPECT_EQ(
            shown(*presenter), c.asks ? QStringList { "Server food" } : QStringList { "Food" });
    }
}

// An answer replaces the shown list only if it holds categories of the tab's own type. Without
// that rule an answer of incomes alone would blank the expense tab.
TEST_F(CateManageTabTest, RefreshKeepsTheListUnlessTheServerGaveCategoriesOfItsType)
{
    store({ cat(1, "Food", 0, 7) });
    auto presenter = tab();
    presenter->load();
    // Watching reports the present state at once, which is the first false in the list compared
    // below. The two refreshes of this tab add a true and a false each; the other tab has a load
    // state of its own and adds nothing.
    QList<bool> busy;
    presenter->loadState().watch(
        presenter.get(), [&busy](const LoadState &state) { busy << state.isLoading(); });

    // Only incomes came back: the expense tab keeps its list.
    server.add(cat(20, "Salary", 1, 7));
    presenter->refresh(true);
    settle(*presenter);
    EXPECT_EQ(shown(*presenter), QStringList { "Food" });

    // An empty tab stays empty (its hint stays) when the server has none either.
    auto empty = tab(1, 1, 8);
    // An income tab of book 8, for which nothing is stored, while the server's only category
    // belongs to book 7. The result is a loaded, empty list and not "<not loaded>".
    empty->load(true);
    settle(*empty);
    EXPECT_EQ(shown(*empty), QStringList {});
    // One request from the refresh and one from the empty tab. The plain load() at the start of
    // the test therefore sent none, although no stamp was ever recorded.
    EXPECT_EQ(listRequests(), 2);

    // A failure: the list stays and the button goes back to idle.
    server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));
    presenter->refresh(true);
    settle(*presenter);
    EXPECT_EQ(shown(*presenter), QStringList { "Food" });
    EXPECT_EQ(busy, (QList<bool> { false, true, false, true, false }));
    EXPECT_EQ(api.toasts.messages(), QStringList { "Busy" });
}

// The options and their order depend on the level of the row and, for a sub-category, on how many
// siblings it has: Lunch has Snacks beside it, Rent is alone under Home.
TEST_F(CateManageTabTest, OptionsOfFirstLevelAndSubCategories)
{
    store({ cat(1, "Food", 0, 7), cat(11, "Lunch", 0, 7, 1), cat(12, "Snacks", 0, 7, 1),
        cat(2, "Home", 0, 7), cat(21, "Rent", 0, 7, 2) });
    auto presenter = tab();
    presenter->load();
    const QList<Category> list = *presenter->list.get();

    // Food is offered ToLevel2 although it has sub-categories. The options don't filter that case
    // out; levelChangeOf() refuses it when the option is used.
    EXPECT_EQ(presenter->optionsOf(list[0]),
        (QList<Option> {
            Option::Edit, Option::Sort, Option::Delete, Option::ToLevel2, Option::ViewStat }));
    // "Sort" only where the parent has two sub-categories or more.
    EXPECT_EQ(presenter->optionsOf(list[0].subList->at(0)),
        (QList<Option> { Option::Sort, Option::Edit, Option::Delete, Option::ToLevel1,
            Option::MoveToOtherParent, Option::ViewStat }));
    EXPECT_EQ(presenter->optionsOf(list[1].subList->at(0)),
        (QList<Option> { Option::Edit, Option::Delete, Option::ToLevel1, Option::MoveToOtherParent,
            Option::ViewStat }));
}

// Refusals are toasts; nothing reaches the server.
TEST_F(CateManageTabTest, RefusesWithoutAskingTheServer)
{
    // Nothing is stored in this test: the checks are static and judge the category they are given,
    // so the sub-list and the editable flag are set by hand.
    Category parent = cat(1, "Food", 0, 7);
    parent.subList = QList<Category> { cat(11, "Lunch", 0, 7, 1) };
    Category builtIn = cat(2, "Other", 0, 7);
    builtIn.editable = 0;
    Category twisted = cat(3, "Twisted", 0, 7, 1); // level 2 in name only
    twisted.level = 1;

    EXPECT_FALSE(CateManageSinglePresenter::canStartDelete(parent));
    EXPECT_FALSE(CateManageSinglePresenter::canStartDelete(builtIn));
    EXPECT_EQ(CateManageSinglePresenter::levelChangeOf(parent),
        CateManageSinglePresenter::LevelChange::Refused);
    // Each of the three refused calls adds one toast, in the order of the calls.
    EXPECT_EQ(api.toasts.messages(),
        (QStringList { "This category has subcategories, so it cannot be deleted",
            "Sorry, this is a default category and cannot be deleted",
            "This category has subcategories, so it cannot become a subcategory" }));
    EXPECT_TRUE(api.service.requests().isEmpty());

    // The earlier refusals are cleared so that the final check for no toasts covers just the calls
    // below.
    api.toasts.clear();
    EXPECT_TRUE(CateManageSinglePresenter::canStartDelete(cat(4, "Gym", 0, 7)));
    EXPECT_TRUE(CateManageSinglePresenter::canStartDelete(cat(11, "Lunch", 0, 7, 1)));
    EXPECT_EQ(CateManageSinglePresenter::levelChangeOf(cat(4, "Gym", 0, 7)),
        CateManageSinglePresenter::LevelChange::ChooseParent);
    EXPECT_EQ(CateManageSinglePresenter::levelChangeOf(cat(11, "Lunch", 0, 7, 1)),
        CateManageSinglePresenter::LevelChange::ConfirmLevel1);
    // The category has a parent but claims level 1. It fits neither direction of a level change,
    // so the answer is None, without a toast, and not Refused.
    EXPECT_EQ(CateManageSinglePresenter::levelChangeOf(twisted),
        CateManageSinglePresenter::LevelChange::None);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
}

// The flag picks what the picker leaves out: true is a move, which excludes the parent the
// category already has (1 for Lunch), and false is a change to level 2, which excludes the
// category itself (2 for Gym). The book and the type come from the category.
TEST_F(CateManageTabTest, ParentPickersLeaveOutThePresentParentOrTheCategoryItself)
{
    const Category sub = cat(11, "Lunch", 1, 7, 1);
    const ChooseCategoryArgs move = CateManageSinglePresenter::parentPickerArgs(sub, true);
    EXPECT_EQ(move.excludeIds, QList<qint64> { 1 });
    EXPECT_EQ(move.mode, ChooseCategoryPresenter::kModeFirstLevel);
    EXPECT_EQ(move.bookId, 7);
    EXPECT_EQ(move.type, 1);
    EXPECT_FALSE(move.canChangeBook);
    EXPECT_EQ(CateManageSinglePresenter::parentPickerTitle(sub, true),
        "Choose a new parent category for \"Lunch\"");

    // A category that becomes a sub-category cannot be offered as its own parent.
    store({ cat(1, "Food", 1, 7), cat(2, "Gym", 1, 7) });
    const Category gym = cat(2, "Gym", 1, 7);
    const ChooseCategoryArgs level = CateManageSinglePresenter::parentPickerArgs(gym, false);
    EXPECT_EQ(level.excludeIds, QList<qint64> { 2 });
    // Feeding the arguments to a real picker shows that the exclusion takes effect: of the stored
    // Food and Gym only Food is offered.
    ChooseCategoryPresenter picker(level, UserSession::app(), dbp(), QStringLiteral("u1"));
    picker.start(Book());
    EXPECT_EQ(names(picker.loadLocal()), QStringList { "Food" });
    EXPECT_EQ(CateManageSinglePresenter::parentPickerTitle(gym, false),
        "Choose a parent category for \"Gym\"");
}

// Each successful change is written to the database from the server's answer and announced with
// the bill type, 1 for income, rather than with the category's id.
TEST_F(CateManageTabTest, MoveAndLevelChangeStoreTheAnswerAndAnnounceTheType)
{
    const QList<Category> rows { cat(1, "Salary", 1, 7), cat(2, "Bonus", 1, 7),
        cat(11, "Overtime", 1, 7, 1), cat(3, "Gifts", 1, 7) };
    store(rows);
    for (const Category &row : rows)
        server.add(row);
    auto presenter = tab(1, 1);
    EventRecorder events(kTabEvents);

    EXPECT_TRUE(await(presenter->moveSubCategory(cat(11, "Overtime", 1, 7, 1), 2)));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("category/movesubcate"))
                  ->field(QStringLiteral("parentid")),
        "2");
    EXPECT_TRUE(await(presenter->changeLevel(cat(3, "Gifts", 1, 7), 1)));
    // The parent id 2 reflects the move above. A target of -1 means the first level, and the
    // request then carries no parentid at all instead of sending -1.
    EXPECT_TRUE(await(presenter->changeLevel(cat(11, "Overtime", 1, 7, 2), -1)));
    EXPECT_FALSE(api.service.lastRequest(QStringLiteral("category/changelevel"))
                     ->hasField(QStringLiteral("parentid")));

    EXPECT_EQ(events.texts(),
        (QStringList { "category.update=1", "category.update=1", "category.update=1" }));
    // The list is read again from the database, so it proves what was stored: Gifts went under
    // Salary, and Overtime passed through Bonus to the first level.
    presenter->load();
    EXPECT_EQ(shown(*presenter), (QStringList { "Salary[Gifts]", "Bonus", "Overtime" }));

    // A refusal changes nothing here.
    server.failWith(QStringLiteral("category/movesubcate"), 400, QStringLiteral("No"));
    EXPECT_FALSE(await(presenter->moveSubCategory(cat(3, "Gifts", 1, 7, 1), 2)));
    EXPECT_EQ(CategoryDao(dbp()).findById(3)->parentId, 1);
    // Still the three events from before: a refused move announces nothing.
    EXPECT_EQ(events.texts().size(), 3);
}

// The check page opens as soon as any bill uses the category, whether it is the user's own,
// another member's or one the server has not seen yet. Only a category with no bills at all may be
// deleted at once.
TEST_F(CateManageTabTest, DeleteCheckDecidesBetweenTheCheckPageAndAnImmediateDelete)
{
    store(
        { cat(1, "Food", 0, 7), cat(2, "Gym", 0, 7), cat(3, "Rent", 0, 7), cat(4, "Toys", 0, 7) });
    // The pair is the user's own bills, then those of other members. Rent and Toys have no entry,
    // so the server counts zero for them.
    server.billCounts.insert(1, { 3, 0 });
    server.billCounts.insert(2, { 0, 4 }); // only other members' bills
    // Toys is the case that needs the local database: the server counts 0, the unpushed bill makes
    // it 1, and the check page opens. Going by the server alone would give DeleteNow.
    storeBill(100, "u1", 7, 4); // made here, not pushed: the server counts none
    auto presenter = tab();

    const struct
    {
        qint64 id;
        Next next;
        int count;
        int other;
    } cases[] = {
        { 1, Next::OpenCheckPage, 3, 0 },
        { 2, Next::OpenCheckPage, 0, 4 },
        { 3, Next::DeleteNow, 0, 0 },
        { 4, Next::OpenCheckPage, 1, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const CateManageSinglePresenter::DeleteCheck check
            = await(presenter->deleteCheck(*CategoryDao(dbp()).findById(c.id)));
        EXPECT_EQ(check.next, c.next);
        EXPECT_EQ(check.result.count, c.count);
        EXPECT_EQ(check.result.other, c.other);
    }
    EXPECT_TRUE(api.toasts.messages().isEmpty());

    server.failWith(QStringLiteral("category/deletecheckv2"), 500, QStringLiteral("Busy"));
    // A failed check has an outcome of its own, so it can't be mistaken for a category without
    // bills and lead to a deletion.
    EXPECT_EQ(await(presenter->deleteCheck(cat(3, "Rent", 0, 7))).next, Next::Failed);
    EXPECT_EQ(api.toasts.messages(),
        (QStringList { "Busy", "Operation failed, please try again later." }));
}

TEST_F(CateManageTabTest, DeleteWithoutReplacementAnnouncesTheCategoryAndItsType)
{
    store({ cat(3, "Rent", 1, 7), cat(4, "Toys", 1, 7) });
    server.add(cat(3, "Rent", 1, 7));
    auto presenter = tab(1, 1);
    EventRecorder events(kTabEvents);

    EXPECT_TRUE(await(presenter->deleteWithoutReplacement(cat(3, "Rent", 1, 7))));
    EXPECT_FALSE(api.service.lastRequest(QStringLiteral("category/deletev2"))
                     ->hasField(QStringLiteral("newcateid")));
    EXPECT_FALSE(CategoryDao(dbp()).findById(3));
    // The bill refresh is sent before the deletion itself, whose value holds the category's id and
    // then its type: 3,1.
    EXPECT_EQ(events.texts(), (QStringList { "bill.main_refresh_local", "category.delete=3,1" }));

    // The request succeeds here, but its answer is 0, which counts as not deleted: the row stays
    // and no event is added to the two above.
    server.deleteAnswer = 0;
    EXPECT_FALSE(await(presenter->deleteWithoutReplacement(cat(4, "Toys", 1, 7))));
    EXPECT_TRUE(CategoryDao(dbp()).findById(4));
    EXPECT_EQ(events.texts().size(), 2);
}

// Category 1 is toggled twice and ends up collapsed, while 2 stays expanded: each row toggles by
// itself, and opening one does not close another.
TEST_F(CateManageTabTest, ExpandedRowsToggle)
{
    auto presenter = tab();
    presenter->toggleExpanded(1);
    presenter->toggleExpanded(2);
    presenter->toggleExpanded(1);
    EXPECT_EQ(presenter->expanded.get(), QSet<qint64> { 2 });
}
