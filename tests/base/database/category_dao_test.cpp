/*
 * Checks category and icon storage against a real table, comparing whole results as text. Before
 * each category test a fixed set of rows is saved, mixing two users, two books and two kinds with
 * a few malformed rows, and the expected values rely on those ids and sort numbers. A helper
 * flattens a returned tree into strings, so one comparison covers membership, order and nesting.
 * The failure tests make chosen inserts fail and then read the data back to see that the earlier
 * content survived.
 */
#include "base/database/category_dao.h"
#include "base/database/category_icon_dao.h"
#include "base/database/db_error.h"

#include "support/dao_fixture.h"

namespace {

// Builds a row from positional values. A first-level category passes -1 as its parent, and the
// rows the tests expect as defaults pass 0 for editable.
Category cat(qint64 id, const char *name, int type, qint64 level, qint64 parent, qint64 book,
    const char *user = "u1", qint64 sort = 0, qint64 editable = 1)
{
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.level = level;
    c.parentId = parent;
    c.bookId = book;
    c.userid = QString::fromUtf8(user);
    c.sort = sort;
    c.editable = editable;
    return c;
}

// Turns each category into one string, with its children in brackets: Food with two children gives
// "Food[Breakfast,Lunch]". A subList that is set but empty would give "Food[]", so a bare name in
// an expected list also asserts that no subList was set.
QStringList names(const QList<Category> &list)
{
    QStringList out;
    for (const Category &c : list) {
        QString entry = c.name;
        if (c.subList) {
            QStringList subs;
            for (const Category &s : *c.subList)
                subs << s.name;
            entry += QStringLiteral("[") + subs.join(QLatin1Char(',')) + QStringLiteral("]");
        }
        out << entry;
    }
    return out;
}

class CategoryDaoTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        CategoryDao dao(dbp());
        // Row 32 names parent 5, which does exist as "Default", so it checks that a first-level
        // row is not taken for a child either.
        dao.saveAll(std::vector<Category> {
            // Book -1 of u1, expenses: two parents out of id order, sorted by "sort".
            cat(1, "Food", 0, 1, -1, -1, "u1", 2),
            cat(2, "Travel", 0, 1, -1, -1, "u1", 1),
            cat(11, "Lunch", 0, 2, 1, -1, "u1", 1),
            cat(12, "Breakfast", 0, 2, 1, -1, "u1", 0),
            cat(21, "Taxi", 0, 2, 2, -1, "u1", 0),
            cat(31, "Orphan", 0, 2, 999, -1, "u1"), // its parent is missing
            cat(32, "Wrong", 0, 1, 5, -1, "u1"), // a first level with a parent
            cat(3, "Salary", 1, 1, -1, -1, "u1", 0, 0), // income, a default
            cat(4, "Other user", 0, 1, -1, -1, "u2"),
            cat(5, "Default", 0, 1, -1, -1, "u1", 9, 0),
            // Book 7, shared: categories of two members.
            cat(70, "Rent", 0, 1, -1, 7, "u1", 0, 0),
            cat(71, "Gas", 0, 1, -1, 7, "u2", 1),
            cat(72, "Heating", 0, 2, 71, 7, "u2"),
        });
    }
};

} // namespace

TEST_F(CategoryDaoTest, TreeOfABookAndKind)
{
    CategoryDao dao(dbp());
    // Sort values 1, 2 and 9 order the parents, and 0 before 1 puts Breakfast ahead of Lunch
    // despite its higher id. Orphan and Wrong must not appear at any level.
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), -1, 0)),
        (QStringList { "Travel[Taxi]", "Food[Breakfast,Lunch]", "Default" }));
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), -1, 1)), (QStringList { "Salary" }));
    // Another book: every member's categories, whoever asks.
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u9"), 7, 0)),
        (QStringList { "Rent", "Gas[Heating]" }));
    EXPECT_TRUE(dao.getListByType(QStringLiteral("u1"), 8, 0).isEmpty());

    EXPECT_EQ(
        names(dao.getSubList(QStringLiteral("u1"), 1)), (QStringList { "Breakfast", "Lunch" }));
    EXPECT_TRUE(dao.getSubList(QStringLiteral("u1"), 71).isEmpty()); // u2's
    // This lookup takes no user, so it finds the child that the user-bound call above leaves out.
    EXPECT_EQ(dao.getSubListIds(71), (QList<qint64> { 72 }));
    // The ids come in sort order, not in id order.
    EXPECT_EQ(dao.getSubListIds(1), (QList<qint64> { 12, 11 }));
    EXPECT_TRUE(dao.getSubListIds(3).isEmpty());
}

TEST_F(CategoryDaoTest, DefaultCategoryOfABillKind)
{
    CategoryDao dao(dbp());
    struct Case
    {
        const char *user;
        qint64 book;
        int type;
        std::optional<qint64> expected;
    } cases[] = {
        { "u1", -1, 0, 5 },
        { "u1", -1, 1, 3 },
        { "u2", -1, 0, std::nullopt }, // u2 has no default in book -1
        { "u2", 7, 0, 70 }, // a shared book's default, whoever made it
        { "u1", 7, 1, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.book));
        const auto found = dao.findDefaultCategory(QString::fromUtf8(c.user), c.book, c.type);
        // The id is itself optional, so a missing category and one without an id both compare as
        // nullopt.
        EXPECT_EQ(found ? found->id : std::nullopt, c.expected);
    }
}

TEST_F(CategoryDaoTest, SaveNewListReplacesOneBookAndKind)
{
    CategoryDao dao(dbp());
    Category parent = cat(100, "New", 0, 1, -1, -1, "u1");
    parent.subList = QList<Category> { cat(101, "New sub", 0, 2, 100, -1, "u1") };
    // No book is passed: the one to clear comes from the entries, here -1. The child travels
    // inside its parent's subList.
    dao.saveNewList(
        QStringLiteral("u1"), { parent, cat(102, "Second", 0, 1, -1, -1, "u1", 1) }, 0, true);
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), -1, 0)),
        (QStringList { "New[New sub]", "Second" }));
    // Only kind 0 was replaced, so the income row remains.
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), -1, 1)), (QStringList { "Salary" }));
    EXPECT_TRUE(dao.findById(4)); // u2's category of book -1 stays
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), 7, 0)),
        (QStringList { "Rent", "Gas[Heating]" }));

    // A shared book is cleared for every member.
    dao.saveNewList(QStringLiteral("u1"), { cat(200, "Only", 0, 1, -1, 7, "u1") }, 0, true);
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), 7, 0)), (QStringList { "Only" }));

    // Without clearing, the list is added; an empty list with clearing names no book.
    dao.saveNewList(QStringLiteral("u1"), { cat(201, "Added", 0, 1, -1, 7, "u1", 1) }, 0, false);
    dao.saveNewList(QStringLiteral("u1"), {}, 0, true);
    EXPECT_EQ(
        names(dao.getListByType(QStringLiteral("u1"), 7, 0)), (QStringList { "Only", "Added" }));
}

TEST_F(CategoryDaoTest, FailedSaveKeepsTheOldList)
{
    CategoryDao dao(dbp());
    // The failure hits the nested child rather than its parent, so the save must undo its clearing
    // as well as any row already written.
    failInsertsWhen("category", "NEW.name='Broken'");
    Category parent = cat(100, "New", 0, 1, -1, -1, "u1");
    parent.subList = QList<Category> { cat(101, "Broken", 0, 2, 100, -1, "u1") };
    EXPECT_THROW(dao.saveNewList(QStringLiteral("u1"), { parent }, 0, true), DbError);
    EXPECT_EQ(names(dao.getListByType(QStringLiteral("u1"), -1, 0)),
        (QStringList { "Travel[Taxi]", "Food[Breakfast,Lunch]", "Default" }));
}

// Runs on the plain fixture, as it needs none of the category rows.
TEST_F(DaoTest, CategoryIconsAreReplacedWholeAndInOrder)
{
    CategoryIconDao dao(dbp());
    EXPECT_TRUE(dao.getAll().isEmpty());
    const auto icon = [](const char *group, const char *name) {
        CategoryIcon i;
        // A null group name marks an ordinary icon, a filled one the head of a group.
        i.groupName = group ? QString::fromUtf8(group) : QString();
        i.name = QString::fromUtf8(name);
        i.icon = QStringLiteral("https://img.example/") + i.name;
        return i;
    };
    dao.saveNewList({ icon("Food", "food"), icon(nullptr, "rice"), icon(nullptr, "tea") });
    dao.saveNewList({ icon("Travel", "travel"), icon(nullptr, "taxi") });
    QList<CategoryIcon> all = dao.getAll();
    // Stops the test here on a wrong size, because the lines below index both entries.
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].isGroup());
    EXPECT_EQ(all[0].groupName, QStringLiteral("Travel"));
    EXPECT_EQ(all[1].name, QStringLiteral("taxi"));
    EXPECT_FALSE(all[1].isGroup());

    failInsertsWhen("category_icon", "NEW.name='bad'");
    // The acceptable icon comes first, so a save that was only partly undone would change the
    // count of 2.
    EXPECT_THROW(dao.saveNewList({ icon(nullptr, "ok"), icon(nullptr, "bad") }), DbError);
    EXPECT_EQ(dao.getAll().size(), 2); // the catalogue is never left empty
}
