/*
 * Exercises the page that adds or edits a category: grouping the icon library, choosing the grid
 * by window size, loading and refreshing the library, picking icons and submitting one category or
 * a batch. A presenter shows the stored library first and fetches a new one when nothing is stored
 * or the refresh stamp is due; taps then set the name and icon, or in multiple mode a set of
 * marks. submit() and submitMultiple() send that state to the fake server, and the tests read the
 * request fields, toasts, events and database. The library load needs both the fake timers, for
 * its delay, and the event loop, for its answer.
 */
#include "base/book/user_session.h"
#include "base/category/cate_submit_presenter.h"
#include "base/database/category_icon_dao.h"
#include "base/eventbus/event_names.h"

#include "category_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_timers.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {

// A header is an entry of the library with a group name but no icon name or address.
CategoryIcon header(const char *group)
{
    return FakeCategoryService::icon(QString(), QString(), QString::fromUtf8(group));
}

// The address is built from the name, so a test can tell from the chosen address which icon was
// tapped.
CategoryIcon icon(const char *name)
{
    return FakeCategoryService::icon(QString::fromUtf8(name),
        QStringLiteral("https://img.example/") + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// "Group[icon,icon]" per group; a group without a header name shows as "-".
QStringList groupNames(const QList<CategoryIconGroup> &groups)
{
    QStringList out;
    for (const CategoryIconGroup &group : groups) {
        QStringList icons;
        for (const CategoryIcon &i : group.icons)
            icons << i.name;
        out << (group.header.groupName.isEmpty() ? QStringLiteral("-") : group.header.groupName)
                + QLatin1Char('[') + icons.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out;
}

} // namespace

// The library is a flat list in which a header starts a group that lasts until the next header.
// Icons ahead of the first header get a group without a name, and a header followed directly by
// another still gives an empty group, so no entry is lost.
TEST(CategoryIconGroups, HeadersOpenGroupsThatTheFollowingIconsJoin)
{
    const struct
    {
        const char *name;
        QList<CategoryIcon> library;
        QStringList groups;
    } cases[] = {
        { "empty", {}, {} },
        { "two groups",
            { header("Food"), icon("Rice"), icon("Tea"), header("Travel"), icon("Bus") },
            { "Food[Rice,Tea]", "Travel[Bus]" } },
        { "icons before the first header", { icon("Gift"), header("Food"), icon("Rice") },
            { "-[Gift]", "Food[Rice]" } },
        { "a header without icons", { header("Food"), header("Travel"), icon("Bus") },
            { "Food[]", "Travel[Bus]" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groupNames(CategoryIconPresenter::buildGroups(c.library)), c.groups);
    }
}

// The order of the rules matters. The window of 360x300 is wider than it is high, yet gets the
// small phone's shape, so that rule comes before the one for landscape. Likewise 1200x1400 is in
// portrait but too wide for the tablet's shape and falls back to the one phones get.
TEST(CategoryIconGridShape, FirstRuleThatHoldsDecides)
{
    const struct
    {
        QSizeF window;
        CategoryIconGridShape shape;
    } cases[] = {
        { { 375, 800 }, { 3, 1.3, 34, 4, 1 } }, // small phone
        { { 360, 300 }, { 3, 1.3, 34, 4, 1 } }, // small phone, even in landscape
        { { 1200, 760 }, { 6, 2, 42, 16, 1 } }, // desktop window
        { { 900, 600 }, { 6, 2, 42, 16, 1 } }, // tablet in landscape
        { { 800, 420 }, { 4, 0.85, 34, 4, 1 } }, // phone in landscape
        { { 420, 800 }, { 4, 0.85, 34, 4, 1 } }, // phone in portrait
        { { 1200, 1400 }, { 4, 0.85, 34, 4, 1 } }, // portrait, wider than a tablet
        { { 700, 1000 }, { 4, 1.5, 42, 4, 1 } }, // tablet in portrait
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        EXPECT_EQ(CategoryIconGridShape::of(c.window), c.shape);
    }
}

class CateSubmitTest : public CategoryTest
{
protected:
    void SetUp() override
    {
        CategoryTest::SetUp();
        api.signIn(QStringLiteral("u1"));
        // Two headers and four icons, so the first index of clickItem() is 0 for Food or 1 for
        // Travel and the second counts the icons within that group.
        server.icons = { header("Food"), icon("Rice"), icon("Tea"), header("Travel"), icon("Bus"),
            icon("Train") };
    }

    // Without arguments this is the page for a new first-level category in book 7.
    std::unique_ptr<CateSubmitPresenter> editor(CateSubmitArgs args = { .bookId = 7 })
    {
        return std::make_unique<CateSubmitPresenter>(
            std::move(args), UserSession::app(), dbp(), QStringLiteral("u1"));
    }

    // Starts the library load and lets it end.
    void loadLibrary(CateSubmitPresenter &presenter)
    {
        // The load first waits for a delay on the fake timers. Without the advance() the state
        // would stay loading, and the loop below would run into its limit.
        presenter.startLibraryLoad();
        timers.advance(CateSubmitPresenter::kLoadDelayMs);
        QElapsedTimer t;
        t.start();
        while (presenter.loadState().get().isLoading() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(presenter.loadState().get().isLoading());
    }

    int iconRequests() { return api.service.requestCount(QStringLiteral("category/iconlist")); }

    FakeTimers timers;
};

TEST_F(CateSubmitTest, LibraryIsFetchedWhenNothingIsStoredOrItIsTwoHoursOld)
{
    // Nothing stored: fetched at once, stored and stamped.
    auto first = editor();
    // The load counts as loading during the delay already, before any request is sent.
    first->startLibraryLoad();
    timers.advance(CateSubmitPresenter::kLoadDelayMs - 1);
    EXPECT_TRUE(first->loadState().get().isLoading());
    EXPECT_EQ(iconRequests(), 0);
    // This starts the load a second time while the first start still has a millisecond of its
    // delay left. One request in total shows that the two starts don't both fetch.
    loadLibrary(*first);
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_EQ(
        groupNames(first->groups.get()), (QStringList { "Food[Rice,Tea]", "Travel[Bus,Train]" }));
    // Headers are stored as rows too: two of them and four icons make six. Without them the groups
    // could not be rebuilt from the database.
    EXPECT_EQ(CategoryIconDao(dbp()).getAll().size(), 6);

    // Stored and younger than two hours: no request.
    clock.advance(CategoryIconPresenter::kRefreshSpanMs);
    // The library is exactly as old as the refresh span here, which is not yet due; the single
    // millisecond added further down makes it so.
    auto second = editor();
    loadLibrary(*second);
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_EQ(second->groups.get().size(), 2);

    // Older: fetched again, and a failed fetch keeps what is shown but is stamped all the same.
    clock.advance(1);
    server.failWith(QStringLiteral("category/iconlist"), 500, QStringLiteral("Busy"));
    auto third = editor();
    loadLibrary(*third);
    EXPECT_EQ(iconRequests(), 2);
    EXPECT_EQ(
        groupNames(third->groups.get()), (QStringList { "Food[Rice,Tea]", "Travel[Bus,Train]" }));
    // Since a failed fetch is stamped as well, opening the page again does not ask a failing
    // server each time.
    EXPECT_FALSE(CategoryIconPresenter::needRefresh());
}

TEST_F(CateSubmitTest, FailedFirstFetchLeavesNoGroupsAndARetryFillsThem)
{
    server.failWith(QStringLiteral("category/iconlist"), 500, QStringLiteral("Busy"));
    auto presenter = editor();
    loadLibrary(*presenter);
    EXPECT_TRUE(presenter->groups.get().isEmpty());

    // In the server's answer an entry with just a group is a header, and one with a name and an
    // icon is an icon.
    server.answerWith(QStringLiteral("category/iconlist"),
        Json { { "list",
            Json::array({ Json { { "group", "Food" } },
                Json { { "name", "Rice" }, { "icon", "r.png" } } }) } });
    // A retry asks at once: no timer is advanced, and the stamp left by the failed fetch does not
    // hold it back.
    await(presenter->fetchLibrary());
    EXPECT_EQ(groupNames(presenter->groups.get()), QStringList { "Food[Rice]" });
}

// The shown group is kept by its index, not by its name: group 1 was Travel and becomes B. When
// the new library has just one group, index 1 no longer exists and the page returns to group 0.
// Marks refer to icons of the old library and are dropped in both cases.
TEST_F(CateSubmitTest, NewLibraryClearsMarksAndKeepsTheShownGroupWhileItExists)
{
    auto presenter = editor();
    loadLibrary(*presenter);
    presenter->showGroup(1);
    presenter->setMultipleMode(true);
    presenter->clickItem(1, 0);
    ASSERT_EQ(presenter->chosenIcons.get().size(), 1);

    presenter->showLibrary({ header("A"), icon("x"), header("B"), icon("y") });
    EXPECT_EQ(presenter->shownGroup.get(), 1);
    EXPECT_TRUE(presenter->chosenIcons.get().isEmpty());
    presenter->showLibrary({ header("A"), icon("x") });
    EXPECT_EQ(presenter->shownGroup.get(), 0);
}

// While adding, tapping a different icon overwrites the name, but tapping the chosen one again
// does not, so a typed name survives a repeated tap. While editing, a tap changes the icon and
// leaves the name alone.
TEST_F(CateSubmitTest, TappedIconNamesANewCategoryButNeverAnEditedOne)
{
    auto adding = editor();
    loadLibrary(*adding);
    adding->clickItem(0, 1);
    EXPECT_EQ(adding->name.get(), "Tea");
    EXPECT_EQ(adding->chosenIcon.get(), "https://img.example/Tea.png");
    adding->name.set(QStringLiteral("Green tea"));
    adding->clickItem(0, 1); // the same icon again: the typed name stays
    EXPECT_EQ(adding->name.get(), "Green tea");
    adding->showGroup(1); // another group: the choice stays
    EXPECT_EQ(adding->chosenIcon.get(), "https://img.example/Tea.png");
    adding->clickItem(1, 0);
    EXPECT_EQ(adding->name.get(), "Bus");

    Category edited = cat(10, "Lunch", 0, 7);
    edited.icon = QStringLiteral("https://img.example/old.png");
    auto editing = editor({ .category = edited });
    EXPECT_EQ(editing->name.get(), "Lunch");
    EXPECT_EQ(editing->chosenIcon.get(), "https://img.example/old.png");
    loadLibrary(*editing);
    editing->clickItem(0, 0);
    EXPECT_EQ(editing->name.get(), "Lunch");
    EXPECT_EQ(editing->chosenIcon.get(), "https://img.example/Rice.png");
}

// The stored library shows at once and a fetch follows: a typed name outlives the fetched
// library, whether the chosen icon keeps its place there or moves.
TEST_F(CateSubmitTest, TypedNameOutlivesANewLibrary)
{
    const struct
    {
        const char *name;
        QList<CategoryIcon> fetched;
        // Where Tea sits in the fetched library. The stored one has it at group 0, position 1, so
        // the first case keeps that place and the second moves it to position 0.
        int group; // where the fetched library has Tea
        int position;
        const char *other; // the first icon of its second group
    } cases[] = {
        { "the icon keeps its place", server.icons, 0, 1, "Bus" },
        { "the icon moves", { header("Drinks"), icon("Tea"), header("Food"), icon("Rice") }, 0, 0,
            "Rice" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the same stored library, since the fetch of the previous one
        // replaced it.
        CategoryIconDao(dbp()).saveNewList(
            { header("Food"), icon("Rice"), icon("Tea"), header("Travel"), icon("Bus") });
        clock.advance(CategoryIconPresenter::kRefreshSpanMs + 1); // the stamp is due
        server.icons = c.fetched;
        // Holding the answer keeps the fetch open, so the tap and the typing below happen on the
        // stored library while the new one is still on its way.
        api.service.holdAnswers();
        auto adding = editor();
        adding->startLibraryLoad();
        timers.advance(CateSubmitPresenter::kLoadDelayMs);
        // Without this wait the tap could come before the request was sent, and the overlap under
        // test would not be certain.
        ASSERT_TRUE(api.service.waitForHeld(1));
        adding->clickItem(0, 1); // Tea, from the stored library
        adding->name.set(QStringLiteral("Green tea"));

        api.service.holdAnswers(false);
        api.service.releaseHeld();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !adding->loadState().get().isLoading(); }, 5000));
        ASSERT_EQ(groupNames(adding->groups.get()).size(), 2);
        // The presenter must recognise Tea as the icon already chosen, wherever it is now. If it
        // compared positions, the second case would take this for a new choice and replace "Green
        // tea" with "Tea".
        adding->clickItem(c.group, c.position); // Tea again, where the new library has it
        EXPECT_EQ(adding->name.get(), "Green tea");
        EXPECT_EQ(adding->chosenIcon.get(), "https://img.example/Tea.png");
        adding->clickItem(1, 0); // another icon still names the category
        EXPECT_EQ(adding->name.get(), c.other);
    }
}

// A name of blanks alone counts as empty; the refusal is a toast, and submit() ends with false
// before anything is sent.
TEST_F(CateSubmitTest, BlankNameIsRefusedWithoutARequest)
{
    auto presenter = editor();
    presenter->name.set(QStringLiteral("   "));
    EXPECT_FALSE(await(presenter->submit()));
    EXPECT_EQ(api.toasts.messages(), QStringList { "Enter a category name" });
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/submitv2")), 0);
}

// The bill type sent is the edited category's, else the parent's, else the page's.
TEST_F(CateSubmitTest, SendsTheRealTypeOfEditsAndSubCategories)
{
    Category salary = cat(20, "Salary", 1, 7);
    server.add(salary);
    EventRecorder events({ QString(kEventCategoryUpdate), QString(kEventCategoryReorder) });
    const struct
    {
        const char *name;
        // Cases two and three set no type of their own, so the income type has to come from the
        // category in the arguments. A new sub-category sends its parent and no book; the edit
        // sends book 7, which it takes from the category.
        CateSubmitArgs args;
        const char *type;
        const char *parent; // "" when not sent
        const char *book; // "" when not sent
    } cases[] = {
        { "new first-level income", { .bookId = 7, .type = 1 }, "1", "", "7" },
        { "new sub-category of an income", { .parent = salary }, "1", "20", "" },
        { "edit of an income", { .category = salary }, "1", "", "7" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = editor(c.args);
        // The blanks at both ends are there to be trimmed: "Bonus" is sent.
        presenter->name.set(QStringLiteral("  Bonus "));
        EXPECT_TRUE(await(presenter->submit()));
        const FakeService::Request sent
            = *api.service.lastRequest(QStringLiteral("category/submitv2"));
        EXPECT_EQ(sent.field(QStringLiteral("v")), "Bonus");
        EXPECT_EQ(sent.field(QStringLiteral("t")), c.type);
        EXPECT_EQ(sent.field(QStringLiteral("parentid")), c.parent);
        EXPECT_EQ(sent.field(QStringLiteral("bookid")), c.book);
        // The flag must drop once the request is done.
        EXPECT_FALSE(presenter->submitting.get());
    }
    // The income sub-category stays on the income tab.
    EXPECT_EQ(CategoryDao(dbp()).findById(9001)->type, 1);
    // The recorder listens for reorders as well; a submit sends just the update, with the type as
    // its value.
    EXPECT_EQ(events.texts(),
        (QStringList { "category.update=1", "category.update=1", "category.update=1" }));

    // A batch under an income parent too.
    auto batch = editor({ .parent = salary });
    // A batch picks its icons from the library, so unlike the single submits above it has to be
    // loaded first.
    loadLibrary(*batch);
    batch->setMultipleMode(true);
    batch->clickItem(0, 0);
    EXPECT_TRUE(await(batch->submitMultiple()).success);
    const FakeService::Request sent
        = *api.service.lastRequest(QStringLiteral("category/submitmultiple"));
    EXPECT_EQ(sent.field(QStringLiteral("t")), "1");
    EXPECT_EQ(sent.field(QStringLiteral("parentid")), "20");
}

// Up to seven marked icons are sent straight away, and the eighth asks for a confirmation first.
// Names the server already has don't fail the batch; they come back as repeats, and the marks are
// cleared either way.
TEST_F(CateSubmitTest, BatchOfEightIsConfirmedAndDuplicatesClearTheMarks)
{
    // Nine icons, I0 to I8, follow one header, so server.icons[n] is the icon I(n-1), while the
    // position given to clickItem() is that of the icon itself.
    server.icons = { header("All") };
    for (int i = 0; i < 9; ++i)
        server.icons << icon(QStringLiteral("I%1").arg(i).toUtf8().constData());
    auto presenter = editor();
    loadLibrary(*presenter);
    presenter->setMultipleMode(true);

    EXPECT_EQ(presenter->batchStep(), CateSubmitPresenter::BatchStep::NothingMarked);
    EXPECT_EQ(api.toasts.messages(), QStringList { "Select the categories to add" });
    for (int i = 0; i < 7; ++i)
        presenter->clickItem(0, i);
    EXPECT_EQ(presenter->batchStep(), CateSubmitPresenter::BatchStep::SendNow);
    presenter->clickItem(0, 7);
    EXPECT_EQ(presenter->batchStep(), CateSubmitPresenter::BatchStep::Confirm);
    EXPECT_EQ(CateSubmitPresenter::batchConfirmMessage(8), "Add the 8 selected categories?");
    // In multiple mode a second tap on an icon removes its mark, which takes the batch from eight
    // back to seven.
    presenter->clickItem(0, 7); // unmarked again
    EXPECT_EQ(presenter->chosenIcons.get().size(), 7);
    // Index 8 is I7, the icon just unmarked, and index 1 is I0, which is still marked.
    EXPECT_FALSE(presenter->isMarked(server.icons[8]));
    EXPECT_TRUE(presenter->isMarked(server.icons[1]));

    server.existingNames = { QStringLiteral("I2") };
    const SubmitMultipleResult result = await(presenter->submitMultiple());
    ASSERT_TRUE(result.success);
    // A repeat carries its name and icon address, so the page can show which of the chosen
    // categories existed already.
    const QList<CategoryIcon> repeats = CateSubmitPresenter::repeatsOf(result.repeats);
    ASSERT_EQ(repeats.size(), 1);
    EXPECT_EQ(repeats[0].name, "I2");
    EXPECT_EQ(repeats[0].icon, "https://img.example/I2.png");
    EXPECT_TRUE(presenter->chosenIcons.get().isEmpty());
    const Json sent
        = Json::parse(api.service.lastRequest(QStringLiteral("category/submitmultiple"))
                          ->field(QStringLiteral("v"))
                          .toStdString());
    // I2 was sent along with the other six: the presenter doesn't filter known names itself,
    // finding them is left to the server.
    EXPECT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0]["name"], "I0");

    // Turning the mode off clears the marks too.
    presenter->clickItem(0, 0);
    presenter->setMultipleMode(false);
    EXPECT_TRUE(presenter->chosenIcons.get().isEmpty());
}

// The confirmation is remembered per signed-in user and outside any presenter, as the calls are
// static: it holds for u1 on later visits, but not for u2.
TEST_F(CateSubmitTest, BatchTipsShowUntilConfirmedOnce)
{
    EXPECT_TRUE(CateSubmitPresenter::needsMultipleTips());
    CateSubmitPresenter::confirmMultipleTips();
    EXPECT_FALSE(CateSubmitPresenter::needsMultipleTips());
    api.signIn(QStringLiteral("u2"), QStringLiteral("t2")); // another user sees them again
    EXPECT_TRUE(CateSubmitPresenter::needsMultipleTips());
}

// The title tells the three uses of the page apart. The label changes only for a new sub-category,
// and the closing toast only for an edit.
TEST_F(CateSubmitTest, FixedTextsOfThePage)
{
    const Category parent = cat(1, "Food", 0, 7);
    const struct
    {
        CateSubmitArgs args;
        const char *title;
        const char *label;
        const char *done;
    } cases[] = {
        { { .bookId = 7 }, "Add Parent Category", "Category Name", "Added" },
        { { .parent = parent }, "Add Subcategory", "Subcategory Name", "Added" },
        { { .category = parent }, "Edit Category", "Category Name", "Saved" },
    };
    for (const auto &c : cases) {
        auto presenter = editor(c.args);
        EXPECT_EQ(presenter->title(), c.title);
        EXPECT_EQ(presenter->nameLabel(), c.label);
        EXPECT_EQ(presenter->successToast(), c.done);
    }
}
