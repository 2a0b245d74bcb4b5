#pragma once

#include "base/records/book.h"
#include "base/records/book_member.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>

class Database;
class StatFilterHolders;

// The state of the statistics filter column: its own book, member and period choices, started
// from the page's. In the live form (beside the statistics) member taps apply to the page at
// once and book taps on Confirm; in the deferred form (the phone filter page) nothing applies
// until the page takes the three choices.
class StatFilterColumnState : public QObject
{
public:
    // `holders` may be null for a deferred column opened without a page.
    StatFilterColumnState(
        Database *db, StatFilterHolders *holders, bool live, QObject *parent = nullptr);

    BookFilter selectBooks;
    BookMemberFilter selectMembers;
    StateHolder<DateFilter> panelDate;
    StateHolder<bool> booksChanged { false };
    // The members of the chosen books, each member once, in the order of the books.
    StateHolder<QList<BookMember>> members;

    bool isLive() const { return live_; }
    // Whether the books card offers Confirm: live, once the book choice was touched.
    bool showsConfirm() const { return live_ && booksChanged.get(); }

    // Every stored book of `userId` (owned or shared, shown or hidden) for the books card, in
    // the order of the book lists; none for an empty user id.
    QList<Book> listBooks(const QString &userId) const;

    // Reads the members of the chosen books (nothing without a signed-in user).
    void loadMembers(bool signedIn);
    // A tap on a book: toggles it, except the last chosen book, which stays.
    void tapBook(const Book &book);
    // A tap on a member: toggles it (none chosen means every member); live, applied at once.
    void tapMember(const BookMember &member);
    // Live: the chosen books become the page's, and it reloads.
    void confirmBooks();
    // A choice of the period panel; live, applied at once.
    void choosePeriod(const DateFilter &period);

    // The members of `bookIds` in that order, the first of each member id kept.
    static QList<BookMember> membersOf(Database *db, const QList<qint64> &bookIds);

private:
    Database *db_;
    StatFilterHolders *holders_;
    bool live_;
};
