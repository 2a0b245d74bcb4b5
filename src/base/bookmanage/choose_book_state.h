#pragma once

#include "base/book/book_list_presenter.h"
#include "base/records/book.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class Database;
class UserSession;

// The book chooser without its view: its book list, loaded by the steps of a `BookListPresenter`
// for the chooser's list type (the stored books at once, the server's when the list is due,
// exactly as the book list page would; the chooser's sheet runs them on its own loader), and the
// chosen book ids in choice order.
//
// At the start the chosen books are `initialIds` when any are given; otherwise `preselectId`
// when it is above -2 (-1 is the local initial book; -2 means none). A tap on a chosen book
// removes it; any other tap adds it, in single choice after clearing the choice. `selectAll`
// chooses every listed book, or clears the choice when every listed book was chosen.
class ChooseBookState
{
public:
    // `listType`: -1 every book of the user, 1 the shown books, 0 the hidden ones. `db` null:
    // the application's database.
    ChooseBookState(int listType, bool singleChoice, const QList<qint64> &initialIds,
        qint64 preselectId, UserSession &session, Database *db = nullptr);

    int listType() const { return listType_; }
    bool singleChoice() const { return singleChoice_; }

    // The loading steps, each the presenter's with the list type.
    QList<Book> loadFromDB() const { return presenter_.loadFromDB(listType_); }
    bool needRefresh(const QList<Book> &books) const
    {
        return BookListPresenter::needRefresh(books, listType_);
    }
    // The server's list, stored; none when the request failed.
    QCoro::Task<std::optional<QList<Book>>> loadFromAPI()
    {
        return presenter_.loadFromAPI(listType_);
    }

    const QList<qint64> &selection() const { return selection_; }
    bool isChosen(qint64 bookId) const { return selection_.contains(bookId); }
    // A tap on the book `bookId`.
    void tap(qint64 bookId);
    // The chosen books among `listed`, in choice order.
    QList<Book> chosenOf(const QList<Book> &listed) const;
    // Chooses every book of `listed`, or clears the choice when all of them were chosen (an
    // empty list clears it too); the books chosen afterwards.
    QList<Book> selectAll(const QList<Book> &listed);

private:
    int listType_;
    bool singleChoice_;
    QList<qint64> selection_;
    BookListPresenter presenter_;
};
