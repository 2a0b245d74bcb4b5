#pragma once

#include "base/records/book.h"

#include <QList>
#include <QString>

class Database;

// The book chooser without its view: the stored books of the user (owned or shared) in the order
// of the book lists, and the chosen book ids in choice order. A tap on a chosen book clears it,
// any other tap chooses that book (replacing the choice in single choice).
class ChooseBookPresenter
{
public:
    // `listType`: -1 every book of the user, 1 the shown books, 0 the hidden ones. Chosen at the
    // start: `preselectId` (-2: none; -1 is the local default book), then each of `preselectIds`
    // not chosen yet. `userId`: the signed-in user's id, empty while nobody is signed in. `db`
    // null: the application's database.
    ChooseBookPresenter(Database *db, QString userId, int listType, qint64 preselectId,
        const QList<qint64> &preselectIds, bool singleChoice);

    // The stored books to list (none for an empty user id).
    QList<Book> loadBooks() const;

    const QList<qint64> &selection() const { return selection_; }
    bool isChosen(qint64 bookId) const { return selection_.contains(bookId); }
    // A tap on the book `bookId`.
    void tap(qint64 bookId);
    // The chosen books among `listed`, in choice order.
    QList<Book> chosenOf(const QList<Book> &listed) const;
    // Chooses every book of `listed`, or clears the choice when all of them were chosen (an
    // empty list clears it too).
    void chooseAll(const QList<Book> &listed);

private:
    Database *db_;
    QString userId_;
    int listType_;
    bool singleChoice_;
    QList<qint64> selection_;
};
