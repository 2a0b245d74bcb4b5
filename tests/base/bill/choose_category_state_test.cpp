#include "base/bill/choose_category_state.h"
#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"

#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_category_service.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <memory>

// The category tab of the editor over a database and the fake service's category area: the
// selection lands in a notifier as the editor holds it, every report of the callback and every
// rebuild request is recorded.
class ChooserTest : public DaoTest
{
protected:
    static constexpr qint64 kDayMs = 86'400'000;
    static constexpr qint64 kHourMs = 3'600'000;

    static Category cat(qint64 id, int type, qint64 book, qint64 parent = -1, const char *icon = "")
    {
        Category c = FakeCategoryService::category(
            id, QStringLiteral("c%1").arg(id), type, book, parent, QStringLiteral("u1"), id);
        c.icon = QString::fromUtf8(icon);
        return c;
    }

    void SetUp() override
    {
        DaoTest::SetUp();
        api.signIn(QStringLiteral("u1"));
    }

    void storeLocal(const QList<Category> &rows) { CategoryDao(dbp()).saveAll(rows); }
    // Stored here and on the server alike, so a fetch changes nothing.
    void storeBoth(const QList<Category> &rows)
    {
        storeLocal(rows);
        for (const Category &row : rows)
            server.add(row);
    }

    // The state for `type`, selecting `firstId` first; `expand`: the expand flag.
    ChooseCategoryState &open(int type = 0, qint64 firstId = -1, bool expand = true)
    {
        state.reset();
        reports.clear();
        state = std::make_unique<ChooseCategoryState>(
            type, firstId, notifier,
            [this](const std::optional<Category> &c) { reports << (c ? *c->id : 0); },
            UserSession::app(), dbp(), QStringLiteral("u1"), expand);
        rebuilds = 0;
        QObject::connect(state.get(), &StateHolderBase::changed, [this] { ++rebuilds; });
        return *state;
    }

    // Loads `book` and waits for the server when it is asked.
    void load(qint64 book) { FakeApi::await(state->start(book)); }

    qint64 selectedId() const
    {
        const std::optional<Category> chosen = state->selected();
        return chosen ? *chosen->id : 0;
    }
    // The open parent's id, 0 for a closed node, -1 for none yet; with its row and index.
    QString nodeText() const
    {
        if (!state->node())
            return QStringLiteral("none");
        if (!state->node()->isOpen())
            return QStringLiteral("closed");
        return QStringLiteral("%1@%2,%3")
            .arg(*state->node()->category->id)
            .arg(state->node()->row)
            .arg(state->node()->index);
    }
    int listRequests() const { return api.service.requestCount(QStringLiteral("category/listv2")); }

    FakeClock clock;
    FakeApi api;
    FakeCategoryService server { api.service };
    ChooseCategoryNotifier notifier;
    std::unique_ptr<ChooseCategoryState> state;
    QList<qint64> reports; // the callback's categories, 0 for none
    int rebuilds = 0;
};

// The first selection: the list's first category for a new bill, opened with the expand flag
// only on the first load; the opened bill's category, a parent or a sub-category, otherwise.
TEST_F(ChooserTest, FirstSelection)
{
    // Book 7: parent 1 (subs 11, 12), parent 2; book 8: parent 3 (sub 31). Incomes: parent 5.
    storeBoth({ cat(1, 0, 7), cat(11, 0, 7, 1, "lunch.png"), cat(12, 0, 7, 1), cat(2, 0, 7),
        cat(3, 0, 8), cat(31, 0, 8, 3), cat(5, 1, 7) });
    const struct
    {
        const char *name;
        int type;
        qint64 firstId;
        bool expand;
        qint64 selected;
        const char *node;
    } cases[] = {
        { "new bill: the first category, its panel opened", 0, -1, true, 1, "1@0,0" },
        { "new bill without the expand flag", 0, -1, false, 1, "none" },
        { "the first category without sub-categories is not opened", 1, -1, true, 5, "none" },
        { "an edited bill's parent", 0, 2, true, 2, "none" },
        { "an edited bill's sub-category", 0, 12, true, 12, "none" },
        { "a category that is not listed selects nothing", 0, 404, true, 0, "none" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.set({});
        open(c.type, c.firstId, c.expand);
        FakeApi::await(state->start(7));
        EXPECT_EQ(selectedId(), c.selected);
        EXPECT_EQ(nodeText(), QString::fromUtf8(c.node));
        EXPECT_EQ(reports.value(0, -1), c.selected); // reported also when it is none
        EXPECT_EQ(state->list()->size(), c.type == 0 ? 2 : 1);
    }

    // The selected sub-category shows in its parent's cell with its own icon.
    open(0, 11);
    load(7);
    const CategoryCell food = state->cellOf(state->list()->at(0));
    EXPECT_TRUE(food.selected);
    EXPECT_EQ(food.name, QStringLiteral("c1-c11"));
    EXPECT_EQ(food.icon, QStringLiteral("lunch.png"));
    EXPECT_FALSE(state->cellOf(state->list()->at(1)).selected);

    // A change of book closes the panel and selects the new book's first category without
    // opening its panel, though it has sub-categories.
    notifier.set({});
    open(0, -1, true);
    load(7);
    ASSERT_EQ(nodeText(), QStringLiteral("1@0,0"));
    FakeApi::await(state->onBookChanged(8));
    EXPECT_EQ(state->bookId(), 8);
    EXPECT_EQ(selectedId(), 3);
    EXPECT_EQ(nodeText(), QStringLiteral("closed"));
    EXPECT_EQ(reports, (QList<qint64> { 1, 3, 3 })); // again from the server's list of book 8
    // Each book keeps its own selection.
    EXPECT_EQ(*notifier.getCategory(7, 0)->id, 1);

    // Selecting what is already selected changes no state: the page rebuilds itself.
    open(0, -1, true);
    load(8);
    EXPECT_EQ(rebuilds, 1);
}

// The page rebuilds its grid from `list()` whenever the state or the selection changes: after a
// change of book each such rebuild already finds the new book's categories. (The selection was
// announced before the list was replaced, so the grid kept the old book's cells under the new
// names' places until the next rebuild, and a tap there chose the old book's category.)
TEST_F(ChooserTest, AChangeOfBookRebuildsFromTheNewBooksList)
{
    storeBoth({ cat(1, 0, 7), cat(11, 0, 7, 1), cat(2, 0, 7), cat(3, 0, 7), cat(31, 0, 7, 3),
        cat(4, 0, 8), cat(5, 0, 8), cat(6, 0, 8) });
    for (const qint64 editedId : { qint64(-1), qint64(2) }) {
        SCOPED_TRACE(editedId);
        notifier.set({});
        open(0, editedId, true);
        load(7);
        QList<qint64> rebuiltFrom; // the book of the list each rebuild would show
        const auto record = [this, &rebuiltFrom] {
            rebuiltFrom << (state->list() && !state->list()->isEmpty()
                    ? state->list()->first().bookId.value_or(-1)
                    : 0);
        };
        QObject context;
        QObject::connect(state.get(), &StateHolderBase::changed, &context, record);
        QObject::connect(&notifier, &StateHolderBase::changed, &context, record);

        FakeApi::await(state->onBookChanged(8));
        EXPECT_FALSE(rebuiltFrom.isEmpty());
        EXPECT_FALSE(rebuiltFrom.contains(7));
        // A tap on the new book's third cell chooses that category, of the new book.
        state->onClickParent(state->list()->at(2), 0, 2);
        EXPECT_EQ(selectedId(), 6);
        EXPECT_EQ(nodeText(), QStringLiteral("closed"));
    }
}

// Taps on parents: the first tap opens the panel and selects the parent, a selected
// sub-category survives a tap on its own parent, and a tap on the open parent closes the panel
// and selects the parent itself without reporting it.
TEST_F(ChooserTest, TapsOnParents)
{
    storeLocal({ cat(1, 0, 7), cat(11, 0, 7, 1), cat(12, 0, 7, 1), cat(2, 0, 7), cat(3, 0, 7),
        cat(31, 0, 7, 3) });
    open(0, 12, true);
    load(7);
    const QList<Category> list = *state->list();
    const Category &food = list[0];
    const Category &rent = list[1];
    const Category &travel = list[2];
    reports.clear();

    // The parent of the selected sub-category: its panel opens, the sub-category stays
    // selected, the callback hears of the parent and the page rebuilds itself.
    rebuilds = 0;
    state->onClickParent(food, 0, 0);
    EXPECT_EQ(nodeText(), QStringLiteral("1@0,0"));
    EXPECT_EQ(selectedId(), 12);
    EXPECT_EQ(reports, (QList<qint64> { 1 }));
    EXPECT_EQ(rebuilds, 1);

    // The open parent again: closed, the parent replaces its sub-category, no report.
    state->onClickParent(food, 0, 0);
    EXPECT_EQ(nodeText(), QStringLiteral("closed"));
    EXPECT_EQ(selectedId(), 1);
    EXPECT_EQ(reports, (QList<qint64> { 1 }));

    // Another parent with sub-categories opens at its cell; one without closes the panel.
    state->onClickParent(travel, 0, 2);
    EXPECT_EQ(nodeText(), QStringLiteral("3@0,2"));
    EXPECT_EQ(selectedId(), 3);
    state->onClickSub(travel.subList->at(0));
    EXPECT_EQ(selectedId(), 31);
    state->onClickParent(rent, 0, 1);
    EXPECT_EQ(nodeText(), QStringLiteral("closed"));
    EXPECT_EQ(selectedId(), 2);
    EXPECT_EQ(reports, (QList<qint64> { 1, 3, 31, 2 }));

    // A sub-category of another parent is replaced by the tapped parent.
    state->onClickSub(food.subList->at(1));
    state->onClickParent(travel, 0, 2);
    EXPECT_EQ(selectedId(), 3);
}

// The server is asked when the book's list of this kind was fetched 24 hours ago or more, or
// when the local list is empty; its list replaces the local one and the first selection is
// made again from it. A failed fetch, or a page closed before the answer, keeps the local list.
TEST_F(ChooserTest, ServerRefresh)
{
    server.add(cat(1, 0, 7));
    server.add(cat(2, 0, 7));
    server.add(cat(9, 1, 7));

    // An empty local list: fetched, stored, shown and selected from the server's list.
    open(0, 2);
    load(7);
    EXPECT_EQ(listRequests(), 1);
    ASSERT_TRUE(state->list());
    EXPECT_EQ(state->list()->size(), 2);
    EXPECT_EQ(selectedId(), 2);
    EXPECT_EQ(reports, (QList<qint64> { 0, 2 })); // none from the empty local list, then 2
    EXPECT_GE(rebuilds, 1);

    // 23 hours later the stored list is shown without asking; at 24 hours it is asked again.
    clock.advance(23 * kHourMs);
    open(0);
    load(7);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(state->list()->size(), 2);
    clock.advance(kDayMs - 23 * kHourMs + 1);
    server.add(cat(3, 0, 7));
    open(0);
    load(7);
    EXPECT_EQ(listRequests(), 2);
    EXPECT_EQ(state->list()->size(), 3);

    // A fresh stamp does not hold back the fetch of an empty list (book 8 has no rows; its
    // stamp is set by asking for it once).
    open(0);
    load(8);
    EXPECT_EQ(listRequests(), 3);
    open(0);
    load(8);
    EXPECT_EQ(listRequests(), 4);
    EXPECT_TRUE(state->list()->isEmpty());
    EXPECT_EQ(reports, (QList<qint64> { 0 }));

    // A failed fetch keeps the local list and its selection.
    clock.advance(kDayMs + 1);
    server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));
    open(0, 1);
    load(7);
    EXPECT_EQ(listRequests(), 5);
    EXPECT_EQ(state->list()->size(), 3);
    EXPECT_EQ(selectedId(), 1);
    EXPECT_EQ(reports, (QList<qint64> { 1 }));
}

// The stored list shows while the server is asked (nothing fetched yet); a category the user
// taps keeps its place whether the server's list comes after the tap or before it, for a new
// bill and an edited one alike, and is not reported again (the account it brought stays). Only
// a tapped category the server's list no longer holds gives way to the first selection.
TEST_F(ChooserTest, ATapOutlivesTheServersLateList)
{
    const struct
    {
        const char *name;
        qint64 firstId;
        bool tapFirst;
        bool serverKeepsTapped;
        qint64 selected;
        QList<qint64> reports;
    } cases[] = {
        { "new bill, tap then answer", -1, true, true, 3, { 1, 3 } },
        { "new bill, answer then tap", -1, false, true, 3, { 1, 1, 3 } },
        { "edited bill, tap then answer", 2, true, true, 3, { 2, 3 } },
        { "edited bill, answer then tap", 2, false, true, 3, { 2, 2, 3 } },
        { "the tapped category is gone", -1, true, false, 1, { 1, 3, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifier.set({});
        clock.advance(kDayMs + 1); // the stored list is due for a fetch
        storeLocal({ cat(1, 0, 7), cat(2, 0, 7), cat(3, 0, 7) });
        server.categories = { cat(1, 0, 7), cat(2, 0, 7) };
        if (c.serverKeepsTapped)
            server.add(cat(3, 0, 7));
        api.service.holdAnswers();
        open(0, c.firstId, false);
        QCoro::Task<> loading = state->start(7);
        ASSERT_TRUE(api.service.waitForHeld(1));
        const auto tap = [this] { state->onClickParent(state->list()->at(2), 0, 2); };
        if (c.tapFirst)
            tap();
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        FakeApi::await(std::move(loading));
        if (!c.tapFirst)
            tap();
        EXPECT_EQ(selectedId(), c.selected);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(ChooserTest, AnswerAfterThePageClosedChangesNothing)
{
    storeLocal({ cat(1, 0, 7) });
    server.add(cat(1, 0, 7));
    server.add(cat(2, 0, 7));

    open(0);
    QCoro::Task<> closedFirst = state->start(7);
    state->close();
    FakeApi::await(std::move(closedFirst));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(state->list()->size(), 1);
    EXPECT_EQ(reports, (QList<qint64> { 1 }));

    // Destroyed while the server is asked: the load ends with it, the answer reaches nothing.
    clock.advance(kDayMs + 1);
    open(0);
    QCoro::Task<> destroyedFirst = state->start(7);
    state.reset();
    FakeApi::await(std::move(destroyedFirst));
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(listRequests(), 2);
}

// The category events reload the local list for the page's own kind only, and an open panel
// shows its parent's fresh sub-categories.
TEST_F(ChooserTest, CategoryEventsReloadTheirKind)
{
    storeBoth({ cat(1, 0, 7), cat(11, 0, 7, 1), cat(5, 1, 7) });
    open(0, -1, true);
    load(7);
    ASSERT_EQ(nodeText(), QStringLiteral("1@0,0"));
    storeLocal({ cat(12, 0, 7, 1), cat(2, 0, 7) });
    rebuilds = 0;

    EventBus::eventBus().sendEvent(kEventCategoryUpdate, 1);
    EventBus::eventBus().sendEvent(kEventCategoryDelete, QVariantList { 2, 1 });
    EXPECT_EQ(state->list()->size(), 1);
    EXPECT_EQ(rebuilds, 0);

    const struct
    {
        QLatin1String event;
        QVariant payload;
    } reloads[] = {
        { kEventCategoryUpdate, 0 },
        { kEventCategoryReorder, 0 },
        { kEventCategoryDelete, QVariantList { 2, 0 } },
    };
    for (const auto &r : reloads) {
        SCOPED_TRACE(r.event.data());
        rebuilds = 0;
        EventBus::eventBus().sendEvent(r.event, r.payload);
        EXPECT_EQ(state->list()->size(), 2);
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ(nodeText(), QStringLiteral("1@0,0"));
        EXPECT_EQ(state->node()->category->subList->size(), 2);
    }

    // Once the state is gone, the events reach nothing.
    state.reset();
    EventBus::eventBus().sendEvent(kEventCategoryUpdate, 0);
}

// A selected category that is deleted (on the management page the grid's options open, or
// anywhere else) is selected no more and reported as none, so the save asks for one instead of
// storing the bill into a category that is gone; the panel of a deleted parent closes. Once the
// tab is empty, the first category added is selected again.
TEST_F(ChooserTest, ADeletedSelectionIsSelectedNoMore)
{
    storeBoth({ cat(1, 0, 7), cat(11, 0, 7, 1), cat(2, 0, 7), cat(5, 1, 7) });
    open(0, -1, true);
    load(7);
    ASSERT_EQ(nodeText(), QStringLiteral("1@0,0"));
    state->onClickSub(state->list()->at(0).subList->at(0));
    ASSERT_EQ(selectedId(), 11);
    reports.clear();

    CategoryDao categories(dbp());
    categories.deleteById(2);
    EventBus::eventBus().sendEvent(kEventCategoryDelete, QVariantList { 2, 0 });
    EXPECT_EQ(selectedId(), 11) << "another category deleted";
    EXPECT_TRUE(reports.isEmpty());

    categories.deleteById(11);
    categories.deleteById(1);
    EventBus::eventBus().sendEvent(kEventCategoryDelete, QVariantList { 1, 0 });
    EXPECT_EQ(selectedId(), 0);
    EXPECT_EQ(reports, QList<qint64> { 0 });
    EXPECT_EQ(nodeText(), QStringLiteral("closed"));
    EXPECT_EQ(state->emptyReason(), EmptyReason::nothingYet());

    storeLocal({ cat(3, 0, 7) });
    EventBus::eventBus().sendEvent(kEventCategoryUpdate, 0);
    EXPECT_EQ(selectedId(), 3);
}

// A book without categories of the kind: while the server is asked the tab waits (no empty
// view); once it has answered with none, or failed, the tab is empty and the screen is told.
// The first category added then is chosen at once, so the bill can be saved.
TEST_F(ChooserTest, EmptyBookSaysSoOnceTheServerAnsweredAndTakesTheFirstCategoryAdded)
{
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails ? "failed" : "answered");
        if (fails)
            server.failWith(QStringLiteral("category/listv2"), 500, QStringLiteral("Busy"));
        const qint64 book = fails ? 8 : 7;
        open(0, -1, true);
        QCoro::Task<> loading = state->start(book);
        ASSERT_TRUE(state->list());
        EXPECT_TRUE(state->list()->isEmpty());
        EXPECT_TRUE(state->isFetching());
        EXPECT_TRUE(state->emptyReason().isNone());
        rebuilds = 0;
        FakeApi::await(std::move(loading));
        EXPECT_FALSE(state->isFetching());
        EXPECT_EQ(state->emptyReason(), EmptyReason::nothingYet());
        EXPECT_EQ(rebuilds, 1);

        storeLocal({ cat(book * 10, 0, book), cat(book * 10 + 1, 0, book) });
        EventBus::eventBus().sendEvent(kEventCategoryUpdate, 0);
        EXPECT_TRUE(state->emptyReason().isNone());
        EXPECT_EQ(state->list()->size(), 2);
        EXPECT_EQ(selectedId(), book * 10);
        EXPECT_EQ(reports.value(reports.size() - 1), book * 10);
    }
}
