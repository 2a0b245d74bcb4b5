/*
 * Checks how categories are loaded, refreshed from the server, added, edited, reordered and
 * deleted, and what each step leaves in the database. Reads take a book and a type and return a
 * tree. Changes go to the server first, and local rows and events follow once it agrees, so the
 * failure tests look for untouched rows and silent recorders. A refresh also stamps the book and
 * type, and that stamp decides when the next one is due. The tests prepare a local state and a
 * server state, await one call, then compare both sides.
 */
#include "base/category/manage_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/kv_keys.h"

#include "category_fixture.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"

namespace {

// The events the recorders below listen for. The delete event is not among them, so a recorder
// built from this list stays silent about it.
const QStringList kCategoryEvents { QString(kEventCategoryUpdate), QString(kEventCategoryReorder),
    QString(kEventBillMainRefreshLocal) };

} // namespace

// ---- loading a scope ---------------------------------------------------------------------------

TEST_F(CategoryTest, LoadListReadsOneScope)
{
    // Its level says first-level while its parent is 70. No expected list below contains it,
    // neither beside Rent nor inside it.
    Category twisted = cat(73, "Twisted", 0, 7, 70, "u1"); // a level-1 row with a parent
    twisted.level = 1;
    // The sort values differ from the order of storing. Travel and Books both have sort 1 and go
    // by id, 2 before 6, and Food with sort 2 comes last although it was stored first.
    store({
        // The default book of u1, of the guest and of u2.
        cat(1, "Food", 0, -1, -1, "u1", 2),
        cat(2, "Travel", 0, -1, -1, "u1", 1),
        cat(6, "Books", 0, -1, -1, "u1", 1), // a sort tie falls back to the id
        cat(11, "Lunch", 0, -1, 1, "u1", 1),
        cat(12, "Breakfast", 0, -1, 1, "u1", 0),
        cat(13, "Orphan", 0, -1, 999, "u1"), // its parent is not stored
        cat(3, "Salary", 1, -1, -1, "u1"),
        cat(4, "Guest food", 0, -1, -1, "n91178"),
        cat(5, "Other food", 0, -1, -1, "u2"),
        // A shared book: every member's categories, sorted together.
        cat(70, "Rent", 0, 7, -1, "u2", 1),
        cat(71, "Gas", 0, 7, -1, "u1", 0),
        cat(72, "Heating", 0, 7, 71, "u2", 0),
        twisted,
    });

    // In the default book the user decides which rows are seen; in book 7 the result is the same
    // for u1, for u9, who owns nothing there, and for a signed-out user.
    const struct
    {
        const char *user;
        qint64 book;
        int type;
        QStringList expected;
    } cases[] = {
        { "u1", -1, 0, { "Travel", "Books", "Food[Breakfast,Lunch]" } },
        { "u1", -1, 1, { "Salary" } },
        { "", -1, 0, { "Guest food" } }, // signed out: the guest's rows
        { "u2", -1, 0, { "Other food" } },
        { "u1", 7, 0, { "Gas[Heating]", "Rent" } },
        { "u9", 7, 0, { "Gas[Heating]", "Rent" } }, // any member, the same list
        { "", 7, 0, { "Gas[Heating]", "Rent" } },
        { "u1", 8, 0, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 book %2 type %3").arg(c.user).arg(c.book).arg(c.type).toStdString());
        // Orphan is missing from the expected list of the default book: a sub-category is shown
        // under its parent or not at all.
        EXPECT_EQ(names(presenter(QString::fromUtf8(c.user)).loadList(c.book, c.type)), c.expected);
    }
}

TEST_F(CategoryTest, SubListIsWhatTheParentsRowShows)
{
    // In both families the sub-category with the higher id has the lower sort, so a list ordered
    // by id alone would come out wrong.
    store({
        cat(1, "Food", 0, -1, -1, "n91178"), cat(11, "Lunch", 0, -1, 1, "n91178", 1),
        cat(12, "Snacks", 0, -1, 1, "n91178", 0), cat(70, "Home", 0, 7, -1, "u2"),
        cat(71, "Rent", 0, 7, 70, "u2", 1), cat(72, "Repairs", 0, 7, 70, "u1", 0),
        cat(73, "Other book", 0, 8, 70, "u1", 0), // names the parent but lies in another book
    });
    const struct
    {
        const char *user;
        qint64 book;
        qint64 parent;
    } cases[] = {
        { "", -1, 1 }, // a guest sorts his own sub-categories
        { "u1", 7, 70 }, // a member sees every member's sub-categories of a shared book
        { "u2", 7, 70 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        const ManagePresenter p = presenter(QString::fromUtf8(c.user));
        // Each of these books has one first-level category, so `first` is the parent in question.
        // `value` throws if that row carries no sub-list.
        const QList<Category> row = p.loadList(c.book, 0).first().subList.value();
        // The two ways of loading are compared with each other, not with fixed names, since a page
        // opened from a row must show what the row promised.
        EXPECT_EQ(names(p.loadSubList(c.parent)), names(row));
        // Keeps the comparison from passing on two empty lists, and shows that category 73 of book
        // 8 is left out of Home's list.
        EXPECT_EQ(row.size(), 2);
    }
    // Category 71 exists but is itself a sub-category, whereas 404 is not stored; both give an
    // empty list.
    EXPECT_TRUE(presenter().loadSubList(71).isEmpty()); // not a first-level category
    EXPECT_TRUE(presenter().loadSubList(404).isEmpty());
}

// ---- refresh -----------------------------------------------------------------------------------

TEST_F(CategoryTest, RefreshIsDueAfterOneDay)
{
    api.signIn(QStringLiteral("u1"));
    server.add(cat(1, "Food", 0, -1));
    EXPECT_TRUE(ManagePresenter::needRefresh(-1, 0)); // never refreshed
    // The returned lists are ignored here; the stamp left behind is what the test needs.
    await(presenter().refresh(-1, 0));
    EXPECT_FALSE(ManagePresenter::needRefresh(-1, 0));
    EXPECT_TRUE(ManagePresenter::needRefresh(-1, 1)); // the other type has its own stamp
    EXPECT_TRUE(ManagePresenter::needRefresh(7, 0));

    // The steps add up: after 86,399,999 ms and after exactly 86,400,000 ms nothing is due, and
    // one millisecond more makes it due. The limit itself still counts as fresh.
    const struct
    {
        qint64 advance;
        bool due;
    } steps[] = { { 86'400'000 - 1, false }, { 1, false }, { 1, true } };
    for (const auto &step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(ManagePresenter::needRefresh(-1, 0), step.due) << step.advance;
    }
}

TEST_F(CategoryTest, RefreshOfBothTypesStoresEachAndStampsBoth)
{
    api.signIn(QStringLiteral("u1"));
    // Rows 1 and 2 lie in the refreshed book and should give way to the server's rows; row 3 in
    // book 8 must survive.
    store({ cat(1, "Old food", 0, 7), cat(2, "Old salary", 1, 7), cat(3, "Elsewhere", 0, 8) });
    server.add(cat(10, "Food", 0, 7, -1, "u1", 1));
    server.add(cat(11, "Lunch", 0, 7, 10));
    server.add(cat(12, "Travel", 0, 7, -1, "u1", 0));
    server.add(cat(20, "Salary", 1, 7));

    // A type of -1 asks for both types at once, which is why the request carries no "t" field.
    const RefreshedCategories lists = await(presenter().refresh(7, -1));

    const FakeService::Request sent = *api.service.lastRequest(QStringLiteral("category/listv2"));
    EXPECT_EQ(sent.field(QStringLiteral("uid")), "u1");
    EXPECT_EQ(sent.field(QStringLiteral("bookid")), "7");
    EXPECT_FALSE(sent.hasField(QStringLiteral("t")));
    // Travel has sort 0 and Food has sort 1, so the answer is put in order and nested before it is
    // returned.
    EXPECT_EQ(names(lists.expense), (QStringList { "Travel", "Food[Lunch]" }));
    EXPECT_EQ(names(lists.income), (QStringList { "Salary" }));
    // The stored lists equal the returned ones and no old row of book 7 is left: a refresh
    // replaces the rows, it does not merge them.
    EXPECT_EQ(names(presenter().loadList(7, 0)), (QStringList { "Travel", "Food[Lunch]" }));
    EXPECT_EQ(names(presenter().loadList(7, 1)), (QStringList { "Salary" }));
    EXPECT_EQ(names(presenter().loadList(8, 0)), (QStringList { "Elsewhere" }));
    EXPECT_FALSE(ManagePresenter::needRefresh(7, 0));
    EXPECT_FALSE(ManagePresenter::needRefresh(7, 1));
}

TEST_F(CategoryTest, RefreshWithOneTypeKeepsTheOtherTypesRows)
{
    api.signIn(QStringLiteral("u1"));
    store({ cat(1, "Old food", 0, -1), cat(2, "Salary", 1, -1) });
    // The server has an expense but no income, so its answer holds one empty list.
    server.add(cat(10, "Food", 0, -1));

    const RefreshedCategories lists = await(presenter().refresh(-1, -1));

    // An empty list in the answer does not wipe the stored rows of that type: Salary stays, while
    // Old food is replaced by Food.
    EXPECT_TRUE(lists.income.isEmpty());
    EXPECT_EQ(names(presenter().loadList(-1, 0)), (QStringList { "Food" }));
    EXPECT_EQ(names(presenter().loadList(-1, 1)), (QStringList { "Salary" }));
    // Stamped all the same: the server has no incomes for this book.
    EXPECT_FALSE(ManagePresenter::needRefresh(-1, 1));
}

TEST_F(CategoryTest, RefreshThatCannotBeStoredStampsNothing)
{
    api.signIn(QStringLiteral("u1"));
    store({ cat(1, "Old food", 0, 7), cat(2, "Old salary", 1, 7) });
    server.add(cat(10, "Food", 0, 7));
    server.add(cat(20, "Salary", 1, 7));
    // Makes the database refuse new income rows, so that storing breaks for one type and works for
    // the other.
    failInsertsWhen("category", "NEW.type=1");

    const RefreshedCategories lists = await(presenter().refresh(7, -1));

    // The answer is still shown; the stored incomes stay whole and both types stay due.
    EXPECT_EQ(names(lists.income), (QStringList { "Salary" }));
    // The old income is still there, so removing the old rows and inserting the new ones succeed
    // or fail together.
    EXPECT_EQ(names(presenter().loadList(7, 1)), (QStringList { "Old salary" }));
    // The expenses were replaced all the same. Each type is stored on its own, but the stamps are
    // held back for both, so the next refresh covers both.
    EXPECT_EQ(names(presenter().loadList(7, 0)), (QStringList { "Food" }));
    EXPECT_TRUE(ManagePresenter::needRefresh(7, 0));
    EXPECT_TRUE(ManagePresenter::needRefresh(7, 1));
}

TEST_F(CategoryTest, RefreshThatFailsChangesNothing)
{
    api.signIn(QStringLiteral("u1"));
    store({ cat(1, "Food", 0, 7) });
    server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));

    const RefreshedCategories lists = await(presenter().refresh(7, 0));

    // A failed request gives two empty lists, the same as a server without categories; the toast
    // is what tells the user about the failure.
    EXPECT_TRUE(lists.expense.isEmpty());
    EXPECT_TRUE(lists.income.isEmpty());
    EXPECT_EQ(names(presenter().loadList(7, 0)), (QStringList { "Food" }));
    // Without a stamp the refresh stays due and can be tried again at once.
    EXPECT_TRUE(ManagePresenter::needRefresh(7, 0));
    EXPECT_EQ(api.toasts.messages(), QStringList { "Busy" });
}

TEST_F(CategoryTest, SignedOutRefreshSendsNoUserAndStoresForTheGuest)
{
    // The server's row has no user, as befits a request without one.
    server.add(cat(10, "Food", 0, -1, -1, ""));

    const RefreshedCategories lists = await(presenter(QString()).refresh(-1, 0));

    const FakeService::Request sent = *api.service.lastRequest(QStringLiteral("category/listv2"));
    EXPECT_TRUE(sent.field(QStringLiteral("uid")).isEmpty());
    // A single type is sent in "t", unlike a refresh of both types.
    EXPECT_EQ(sent.field(QStringLiteral("t")), "0");
    // The row arrived without a user, yet it appears in the guest's list, and the count of one
    // shows that it was stored once.
    EXPECT_EQ(names(lists.expense), (QStringList { "Food" }));
    EXPECT_EQ(countRows("SELECT count(*) FROM category"), 1);
    EXPECT_FALSE(ManagePresenter::needRefresh(-1, 0));
}

// ---- changes -----------------------------------------------------------------------------------

TEST_F(CategoryTest, SubmitStoresTheAnswerAndAnnouncesItsType)
{
    api.signIn(QStringLiteral("u1"));
    // The parent is an income category (type 1), and that type comes back in the events.
    server.add(cat(10, "Food", 1, 7));
    EventRecorder events(kCategoryEvents);

    // A new sub-category, then an edit of it.
    EXPECT_TRUE(
        await(presenter().submit(7, 10, -1, QStringLiteral("Bonus"), QStringLiteral("gift"), 1)));
    // A copy of the request, so the second submit does not change what is checked here.
    const FakeService::Request sent = *api.service.lastRequest(QStringLiteral("category/submitv2"));
    EXPECT_EQ(sent.field(QStringLiteral("parentid")), "10");
    // An id of -1 means a new category, and it is left out of the request instead of being sent as
    // a number.
    EXPECT_FALSE(sent.hasField(QStringLiteral("did")));
    // 9000 is the id the fake server gave the new category; the edit below passes it back.
    const std::optional<Category> stored = CategoryDao(dbp()).findById(9000);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Bonus");
    EXPECT_EQ(stored->level, 2);
    // With an existing id the same call edits: the row keeps its id and gets the new name.
    EXPECT_TRUE(await(presenter().submit(7, 10, 9000, QStringLiteral("Bonus 2"), QString(), 1)));
    EXPECT_EQ(CategoryDao(dbp()).findById(9000)->name, "Bonus 2");
    // Creating and editing send the same event, with the type as its value.
    EXPECT_EQ(events.texts(), (QStringList { "category.update=1", "category.update=1" }));
}

TEST_F(CategoryTest, SubmitFailsWithoutAStoredCategory)
{
    api.signIn(QStringLiteral("u1"));
    EventRecorder events(kCategoryEvents);
    // Three points at which a submit can fail: the server refuses, it answers without a category,
    // or the database rejects the row. Each has its own toast.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString toast;
    } cases[] = {
        { "refused", [this] { server.failWith("category/submitv2", 400, "Name taken"); },
            "Name taken" },
        { "no category in a success",
            [this] {
                server.answerWith("category/submitv2", Json { { "x", 1 } });
            },
            "Request failed" },
        { "not storable",
            [this] {
                // The answer is a complete category, so it passes the check on content, and the
                // trigger on id 77 then stops it at the insert.
                FakeService::Json answer = cat(77, "Bonus", 0, 7).toJson();
                server.answerWith("category/submitv2", answer);
                failInsertsWhen("category", "NEW.id=77");
            },
            "Operation failed, please try again later." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts pile up in the fixture, so they are cleared to leave just those of the current
        // case.
        api.toasts.clear();
        c.arrange();
        EXPECT_FALSE(await(presenter().submit(7, -1, -1, QStringLiteral("Bonus"), QString(), 0)));
        EXPECT_EQ(api.toasts.messages(), QStringList { c.toast });
    }
    // Checked after all three cases: none of them left a row or sent an event.
    EXPECT_EQ(countRows("SELECT count(*) FROM category"), 0);
    EXPECT_TRUE(events.texts().isEmpty());
}

TEST_F(CategoryTest, SubmitMultipleSendsIconsWithoutGroupsAndHandsOnRepeats)
{
    api.signIn(QStringLiteral("u1"));
    // The fake server treats Tea as a name that is already taken.
    server.existingNames = { QStringLiteral("Tea") };
    EventRecorder events(kCategoryEvents);
    // Entries with a group name and no name are headings of the icon list; entries with a name are
    // the icons themselves.
    const auto icon = [](const char *group, const char *name) {
        CategoryIcon i;
        i.groupName = QString::fromUtf8(group);
        i.name = QString::fromUtf8(name);
        i.icon = QStringLiteral("https://img.example/") + i.name + QStringLiteral(".png");
        return i;
    };

    const SubmitMultipleResult result = await(presenter().submitMultiple(
        7, -1, { icon("Drinks", ""), icon("", "Coffee"), icon("", "Tea"), icon("Food", "") }, 0));

    ASSERT_TRUE(result.success);
    // The icons travel as a JSON array inside one text field, so the field is parsed before it is
    // compared.
    const Json sent
        = Json::parse(api.service.lastRequest(QStringLiteral("category/submitmultiple"))
                          ->field(QStringLiteral("v"))
                          .toStdString());
    // Of the four entries passed in, the headings Drinks and Food are dropped, leaving Coffee and
    // Tea in their order.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["name"], "Coffee");
    EXPECT_EQ(sent[1]["name"], "Tea");
    ASSERT_TRUE(result.repeats);
    // The repeated entry comes back just as it was sent. The call still counts as a success, and
    // the caller learns from `repeats` which names were not added.
    EXPECT_EQ(*result.repeats, Json::array({ sent[1] }));
    EXPECT_EQ(names(presenter().loadList(7, 0)), (QStringList { "Coffee" }));
    // Adding several sends one reorder event for the type, not an update for each category.
    EXPECT_EQ(events.texts(), (QStringList { "category.reorder=0" }));

    server.failWith(QStringLiteral("category/submitmultiple"), 500, QStringLiteral("Busy"));
    const SubmitMultipleResult refused
        = await(presenter().submitMultiple(7, -1, { icon("", "Juice") }, 0));
    EXPECT_FALSE(refused.success);
    // On a failure `repeats` is absent, which keeps it apart from a success that reports repeated
    // names.
    EXPECT_FALSE(refused.repeats);
    EXPECT_EQ(events.texts().size(), 1);
}

TEST_F(CategoryTest, ReOrderStoresOnlyTheNewPositions)
{
    api.signIn(QStringLiteral("u1"));
    // The sorts start at 5, 6 and 7, so the new positions 0 to 2 cannot be mistaken for old
    // values.
    store({ cat(1, "A", 0, 7, -1, "u1", 5), cat(2, "B", 0, 7, -1, "u1", 6),
        cat(3, "C", 0, 7, -1, "u1", 7), cat(11, "A1", 0, 7, 1, "u1", 4) });
    // Read before D is stored, so these copies know nothing of it, like a page that has been open
    // for a while.
    const QList<Category> page = presenter().loadList(7, 0);
    // Stored after the page read its list (a synchronisation, another member).
    store({ cat(4, "D", 0, 7, -1, "u2", 9) });
    EventRecorder events(kCategoryEvents);

    // The new order is C, A, B. The server gets their ids as [3,1,2], and each category's place in
    // the list becomes its sort.
    EXPECT_TRUE(await(presenter().reOrder({ page[2], page[0], page[1] }, 0)));

    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("category/reorder2"))->field(QStringLiteral("v")),
        "[3,1,2]");
    // C gets 0, A gets 1 and B gets 2. D keeps 9 and the sub-category A1 keeps 4, because neither
    // was in the list; writing back a whole list would have lost D.
    EXPECT_EQ(storedSorts(7, 0), (QStringList { "A:1", "B:2", "C:0", "D:9", "A1:4" }));
    EXPECT_EQ(events.texts(), (QStringList { "category.reorder=0" }));

    server.failWith(QStringLiteral("category/reorder2"), 500, QStringLiteral("Busy"));
    EXPECT_FALSE(await(presenter().reOrder({ page[0], page[1], page[2] }, 0)));
    // The order A, B, C was refused, so the positions of the first reorder stand, and the event
    // count stays at one.
    EXPECT_EQ(storedSorts(7, 0), (QStringList { "A:1", "B:2", "C:0", "D:9", "A1:4" }));
    EXPECT_EQ(events.texts().size(), 1);
}

TEST_F(CategoryTest, DeleteCheckGivesTheCountsOrNone)
{
    api.signIn(QStringLiteral("u1"));
    // Three bills of the user and five of others, in that order.
    server.billCounts.insert(70, { 3, 5 });
    const std::optional<DeleteCategoryCheckResult> check = await(presenter().deleteCheck(70));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->count, 3);
    EXPECT_EQ(check->other, 5);
    server.failWith(QStringLiteral("category/deletecheckv2"), 500, QStringLiteral("Busy"));
    // A failed check gives no result at all, so it cannot be taken for a category with zero bills.
    EXPECT_FALSE(await(presenter().deleteCheck(70)));
}

// ---- delete ------------------------------------------------------------------------------------

class CategoryDeleteTest : public CategoryTest
{
protected:
    // Bills 1 and 2 are in Rent, which gets deleted, and belong to different members. Bills 3 and
    // 4 lie in the possible replacements and serve as controls: they must not change in any case.
    void SetUp() override
    {
        CategoryTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        store({ cat(70, "Rent", 0, 7), cat(71, "Home", 0, 7), cat(80, "Housing", 0, 8) });
        storeBill(1, "u1", 7, 70);
        storeBill(2, "u2", 7, 70);
        storeBill(3, "u1", 7, 71);
        storeBill(4, "u1", 8, 80);
    }
};

TEST_F(CategoryDeleteTest, MovesTheBillsOfTheDeletedCategory)
{
    // The book decides whose bills move. Within book 7 both bills go to 71; into book 8 just bill
    // 1 of u1 goes, becoming 80@8, and bill 2 stays at 70@7. With no replacement both are left
    // with category -1.
    const struct
    {
        const char *name;
        qint64 replacement;
        std::optional<qint64> book;
        QStringList bills;
    } cases[] = {
        { "within the book: every member's bills", 71, 7,
            { "1:71@7", "2:71@7", "3:71@7", "4:80@8" } },
        { "book not named: within the book", 71, std::nullopt,
            { "1:71@7", "2:71@7", "3:71@7", "4:80@8" } },
        { "into another book: only the user's bills, with their book", 80, 8,
            { "1:80@8", "2:70@7", "3:71@7", "4:80@8" } },
        { "without a replacement", -1, std::nullopt, { "1:-1@7", "2:-1@7", "3:71@7", "4:80@8" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bills, since the one before has moved them.
        db().exec("DELETE FROM user_bill");
        storeBill(1, "u1", 7, 70);
        storeBill(2, "u2", 7, 70);
        storeBill(3, "u1", 7, 71);
        storeBill(4, "u1", 8, 80);
        // The previous case deleted Rent, so it has to be stored again before it can be deleted
        // once more.
        store({ cat(70, "Rent", 0, 7) });
        // A fresh recorder for each case, so the single expected event is not mixed with earlier
        // ones.
        EventRecorder events(kCategoryEvents);

        EXPECT_TRUE(await(presenter().deleteCategory(70, c.replacement, c.book)));

        const FakeService::Request sent
            = *api.service.lastRequest(QStringLiteral("category/deletev2"));
        EXPECT_EQ(sent.field(QStringLiteral("did")), "70");
        // A replacement of -1 is not sent; the server then gets the id of the deleted category
        // without a new one.
        EXPECT_EQ(sent.hasField(QStringLiteral("newcateid")), c.replacement > 0);
        EXPECT_FALSE(CategoryDao(dbp()).findById(70));
        EXPECT_EQ(bills(), c.bills);
        EXPECT_EQ(events.texts(), (QStringList { "bill.main_refresh_local" }));
    }
}

TEST_F(CategoryDeleteTest, ChangesNothingUnlessDeletedEverywhere)
{
    // Taken once before the loop: no case may change a bill, so every case is compared with the
    // same state.
    const QStringList before = bills();
    // The cases go deeper step by step: a refusal, an answer that denies success, a success for a
    // category that is not stored here, and a success that the database cannot follow.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        qint64 id;
        QStringList toasts;
    } cases[] = {
        { "the server refuses", [this] { server.failWith("category/deletev2", 400, "In use"); }, 70,
            { "In use" } },
        { "the server answers v 0",
            [this] {
                // The request itself succeeds, but a `v` of 0 means that nothing was deleted. The
                // call returns false without a toast.
                server.answerWith("category/deletev2", Json { { "v", 0 } });
            },
            70, {} },
        { "the category is not stored here",
            [this] {
                // The server agrees, yet there is no local row 404 to delete, so the result is
                // false, again without a toast.
                server.answerWith("category/deletev2", Json { { "v", 1 } });
            },
            404, {} },
        { "the bills cannot be moved",
            [this] {
                // Aborts every update of a bill. A temporary trigger lasts as long as the
                // connection unless it is dropped, so a case added after this one would meet it
                // too.
                db().exec("CREATE TEMP TRIGGER no_move BEFORE UPDATE ON user_bill BEGIN"
                          " SELECT RAISE(ABORT, 'refused by the test'); END");
            },
            70, { "Operation failed, please try again later." } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        api.toasts.clear();
        EventRecorder events(kCategoryEvents);
        // Arranged just before the call, so each case sets the server or the database up for
        // itself and not for the cases before it.
        c.arrange();
        EXPECT_FALSE(await(presenter().deleteCategory(c.id, 71, 7)));
        // In the last case the server has already agreed, but Rent is still stored: when the bills
        // cannot be moved, the local delete does not go through either.
        EXPECT_TRUE(CategoryDao(dbp()).findById(70)); // the row and the bills go together
        EXPECT_EQ(bills(), before);
        // A failed delete sends no refresh event, since there is nothing new to show.
        EXPECT_TRUE(events.texts().isEmpty());
        EXPECT_EQ(api.toasts.messages(), c.toasts);
    }
}
