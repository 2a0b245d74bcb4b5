/*
 * Checks the picker that lets the user choose a category: which rows it lists, when it turns to
 * the server, and how it follows its book. The list is a loaded tree flattened by a static filter,
 * which takes a mode and the ids to leave out. A picker is built from its arguments and then
 * started with the book that is open, before its lists or its title are read. An empty local list
 * after filtering is what makes a refresh necessary.
 */
#include "base/book/user_session.h"
#include "base/category/choose_category_presenter.h"
#include "base/database/book_dao.h"

#include "category_fixture.h"
#include "support/qt_printers.h"

namespace {

// A category without an id shows up as "0" and not as a gap, so a missing id fails the comparison
// visibly.
QStringList ids(const QList<Category> &rows)
{
    QStringList out;
    for (const Category &c : rows)
        out << QString::number(c.id.value_or(0));
    return out;
}

} // namespace

TEST_F(CategoryTest, PickerFilterListsByModeAndExclusions)
{
    // The tree is Food (1) with Lunch and Snacks, Rent (2) without sub-categories, and Travel (3)
    // with Taxi.
    store({ cat(1, "Food", 0, 7, -1, "u1", 0), cat(11, "Lunch", 0, 7, 1, "u1", 0),
        cat(12, "Snacks", 0, 7, 1, "u1", 1), cat(2, "Rent", 0, 7, -1, "u1", 1),
        cat(3, "Travel", 0, 7, -1, "u1", 2), cat(31, "Taxi", 0, 7, 3, "u1", 0) });
    const QList<Category> tree = presenter().loadList(7, 0);

    const struct
    {
        const char *name;
        int mode;
        QList<qint64> exclude;
        QStringList rows;
    } cases[] = {
        { "mode 2: each parent followed by its sub-categories", 2, {},
            { "1", "11", "12", "2", "3", "31" } },
        { "mode 1: first-level only", 1, {}, { "1", "2", "3" } },
        { "mode 2: an excluded parent keeps its sub-categories", 2, { 1 },
            { "11", "12", "2", "3", "31" } },
        { "mode 2: an excluded sub-category", 2, { 12, 2 }, { "1", "11", "3", "31" } },
        { "mode 1: exclusions", 1, { 3 }, { "1", "2" } },
        { "everything excluded", 1, { 1, 2, 3 }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Exclusion works row by row: leaving out 1 in mode 2 still lists 11 and 12, while leaving
        // out 12 and 2 gives 1, 11, 3, 31. The same tree serves every case, so the filter must not
        // change it.
        EXPECT_EQ(ids(ChooseCategoryPresenter::filter(tree, c.mode, c.exclude)), c.rows);
    }
    // A sub-category list hung on a sub-category is never listed.
    QList<Category> odd = { tree[1] };
    // tree[1] is Rent, id 2, recast as a sub-category of 9. It stands in the list itself, so it is
    // still shown, even though no row 9 is there.
    odd[0].level = 2;
    odd[0].parentId = 9;
    EXPECT_EQ(ids(ChooseCategoryPresenter::filter(odd, 2, {})), QStringList { "2" });
}

TEST_F(CategoryTest, PickerAsksTheServerOnlyForAnEmptyList)
{
    api.signIn(QStringLiteral("u1"));
    // The local and the server rows have different ids, so the ids in a result tell where it came
    // from.
    store({ cat(1, "Food", 0, 7) });
    server.add(cat(20, "Server food", 0, 7));
    server.add(cat(21, "Server pay", 1, 7));

    ChooseCategoryPresenter shows(
        ChooseCategoryArgs { .bookId = 7, .type = 0 }, UserSession::app(), dbp(), "u1");
    // The open book is -1 while the arguments name book 7; the rows of book 7 are the ones listed.
    shows.start(Book(-1, "u1"));
    EXPECT_EQ(ids(shows.loadLocal()), QStringList { "1" });
    EXPECT_FALSE(ChooseCategoryPresenter::needRefresh(shows.loadLocal()));

    // Every stored category excluded: the server is asked, and its list is filtered too.
    ChooseCategoryPresenter excluded(
        ChooseCategoryArgs { .bookId = 7, .excludeIds = { 1, 21 }, .type = 0 }, UserSession::app(),
        dbp(), "u1");
    excluded.start(Book(-1, "u1"));
    // Category 1 is the only stored expense and it is excluded, so the local list comes out empty.
    EXPECT_TRUE(ChooseCategoryPresenter::needRefresh(excluded.loadLocal()));
    // A list that has not been loaded counts like an empty one.
    EXPECT_TRUE(ChooseCategoryPresenter::needRefresh(std::nullopt));
    EXPECT_EQ(ids(await(excluded.loadRemote()).value()), QStringList { "20" });

    // The income picker takes the second list of the refresh.
    ChooseCategoryPresenter income(
        ChooseCategoryArgs { .bookId = 7, .type = 1 }, UserSession::app(), dbp(), "u1");
    income.start(Book(-1, "u1"));
    EXPECT_EQ(ids(await(income.loadRemote()).value()), QStringList { "21" });
    // Just the two `loadRemote` calls reached the server; reading local rows and asking whether a
    // refresh is needed send nothing.
    EXPECT_EQ(api.service.requestCount(QStringLiteral("category/listv2")), 2);
}

TEST_F(CategoryTest, PickerFindsItsBookAndSwitchesBooks)
{
    // Book 8 is stored as "Trip" but opened as "Trip (open)", so the title shows whether the open
    // book or the stored row was used.
    BookDao(dbp()).saveAll(QList<Book> { Book(7, "u2", "Shared"), Book(8, "u1", "Trip") });
    {
        // Book 7 belongs to u2; u1 is entered as its member and the row written back.
        Book shared = *BookDao(dbp()).findById(7);
        shared.memberId = QStringLiteral("u1");
        BookDao(dbp()).update(shared);
    }
    const Book open(8, "u1", "Trip (open)");
    const struct
    {
        const char *name;
        std::optional<qint64> book;
        bool canChange;
        QString title;
    } cases[] = {
        { "the open book", 8, true, "Trip (open)" },
        { "a stored book", 7, true, "Shared" },
        { "the local default book", -1, true, "Initial Book" },
        { "no book given", std::nullopt, true, "Initial Book" },
        { "a book that is not stored", 9, true, "Books" },
        { "no book switch", 7, false, "Books" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChooseCategoryPresenter picker(
            ChooseCategoryArgs { .bookId = c.book, .canChangeBook = c.canChange },
            UserSession::app(), dbp(), "u1");
        picker.start(open);
        // With no book given the picker falls back to -1. An unknown id such as 9 is kept as it
        // is, and just the title becomes the general "Books".
        EXPECT_EQ(picker.currentBookId(), c.book.value_or(-1));
        // When the book cannot be changed the title is "Books" too, even for book 7, whose name is
        // stored.
        EXPECT_EQ(picker.bookActionText(), c.title);
    }

    // Starts from a book that is not stored, so the title has no name to show until `switchBook`
    // supplies one.
    ChooseCategoryPresenter picker(
        ChooseCategoryArgs { .bookId = 9, .canChangeBook = true }, UserSession::app(), dbp(), "u1");
    picker.start(open);
    // The listed book again: nothing to reload (its name is taken for the title).
    EXPECT_FALSE(picker.switchBook(Book(9, "u1", "Found")));
    EXPECT_EQ(picker.bookActionText(), "Found");
    // The result says whether the list must be loaded again: true on going from 9 to 8, false when
    // 8 is picked a second time.
    EXPECT_TRUE(picker.switchBook(Book(8, "u1", "Trip")));
    EXPECT_EQ(picker.currentBookId(), 8);
    EXPECT_EQ(picker.bookActionText(), "Trip");
    EXPECT_FALSE(picker.switchBook(Book(8, "u1", "Trip")));
}
