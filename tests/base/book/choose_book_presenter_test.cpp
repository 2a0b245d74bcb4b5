// The book chooser's list and choice rules, without the sheet.

#include "base/book/choose_book_presenter.h"

#include "base/database/book_dao.h"
#include "support/dao_fixture.h"

#include <gtest/gtest.h>

namespace {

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

class ChooseBookPresenterTest : public DaoTest
{
protected:
    // The default -2 means that no book is preselected, while -1 is a choice of its own and
    // appears in the selection.
    ChooseBookPresenter open(int listType, qint64 preselectId = -2,
        const QList<qint64> &preselectIds = {}, bool singleChoice = true)
    {
        return ChooseBookPresenter(
            dbp(), QStringLiteral("u1"), listType, preselectId, preselectIds, singleChoice);
    }
};

TEST_F(ChooseBookPresenterTest, ListsTheUsersBooksOfTheListType)
{
    // Type 1 lists shown books by rising sort: book 3 with 1, then book 1 with 2. Type -1 lists
    // both kinds, with hidden book 2 last although its sort is 0. Book 4 belongs to another user
    // and never appears.
    BookDao dao(dbp());
    dao.insertOrReplace(storedBook(1, QStringLiteral("u1"), 1, 2));
    dao.insertOrReplace(storedBook(2, QStringLiteral("u1"), 0, 0));
    dao.insertOrReplace(storedBook(3, QStringLiteral("u1"), 1, 1));
    dao.insertOrReplace(storedBook(4, QStringLiteral("u2"), 1, 0));
    EXPECT_EQ(idsOf(open(1).loadBooks()), (QList<qint64> { 3, 1 }));
    EXPECT_EQ(idsOf(open(0).loadBooks()), (QList<qint64> { 2 }));
    EXPECT_EQ(idsOf(open(-1).loadBooks()), (QList<qint64> { 3, 1, 2 }));
    // An empty user id gives no books, even with the list type that takes both kinds.
    EXPECT_TRUE(ChooseBookPresenter(dbp(), QString(), -1, -2, {}, true).loadBooks().isEmpty());
}

TEST_F(ChooseBookPresenterTest, TapsChooseAndClearInSingleAndMultipleChoice)
{
    // The preselected book first, then the others once each; -2 chooses nothing.
    EXPECT_EQ(open(1, 5, { 7, 5, 8 }).selection(), (QList<qint64> { 5, 7, 8 }));
    EXPECT_EQ(open(1, -2, { 7 }).selection(), (QList<qint64> { 7 }));
    EXPECT_EQ(open(1, -1).selection(), (QList<qint64> { -1 }));

    ChooseBookPresenter single = open(1, 5);
    // In single choice a tap replaces the selection, so 5 gives way to 7, and a second tap on 7
    // clears it.
    single.tap(7);
    EXPECT_EQ(single.selection(), (QList<qint64> { 7 }));
    single.tap(7);
    EXPECT_TRUE(single.selection().isEmpty());

    ChooseBookPresenter multiple = open(1, 5, {}, false);
    // In multiple choice each tap adds or removes one book: 5 grows to 5, 7, 8, and tapping 5
    // again leaves 7, 8.
    multiple.tap(7);
    multiple.tap(8);
    multiple.tap(5);
    EXPECT_EQ(multiple.selection(), (QList<qint64> { 7, 8 }));
    EXPECT_TRUE(multiple.isChosen(8));
    EXPECT_FALSE(multiple.isChosen(5));
}

TEST_F(ChooseBookPresenterTest, ChooseAllTogglesAndChosenBooksFollowTheChoiceOrder)
{
    const QList<Book> listed { storedBook(1, QStringLiteral("u1"), 1, 0),
        storedBook(2, QStringLiteral("u1"), 1, 1), storedBook(3, QStringLiteral("u1"), 1, 2) };
    // A chosen book that is not listed is left out of the chosen books.
    ChooseBookPresenter chooser = open(1, 3, { 9, 1 }, false);
    // The selection is 3, 9, 1. Book 9 is not listed and drops out, and the rest keep the order of
    // choice, not that of the list.
    EXPECT_EQ(idsOf(chooser.chosenOf(listed)), (QList<qint64> { 3, 1 }));

    // Choosing all replaces the selection with the listed books in list order, so the unlisted 9
    // is gone from it too.
    chooser.chooseAll(listed);
    EXPECT_EQ(chooser.selection(), (QList<qint64> { 1, 2, 3 }));
    chooser.chooseAll(listed); // all were chosen: cleared
    EXPECT_TRUE(chooser.selection().isEmpty());
    // Book 2 is chosen first so that the empty list has something to clear.
    chooser.tap(2);
    chooser.chooseAll({}); // nothing listed: cleared
    EXPECT_TRUE(chooser.selection().isEmpty());
}

} // namespace
