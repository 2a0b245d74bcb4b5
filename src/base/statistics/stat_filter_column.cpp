/*
 * Holds a working copy of the page's filters, taken at construction, which taps then change. In
 * the live form with holders present, choices are copied back and followed by one refresh bump,
 * written before the bump because the page reloads on it. Changing books does not refresh the
 * member list; that takes another `loadMembers` call.
 */
#include "base/statistics/stat_filter_column.h"

#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/statistics/stat_filter_holders.h"

#include <QSet>

StatFilterColumnState::StatFilterColumnState(
    Database *db, StatFilterHolders *holders, bool live, QObject *parent)
    : QObject(parent)
    , db_(db)
    , holders_(holders)
    , live_(live)
{
    if (holders_) {
        selectBooks.copy(holders_->books, false);
        selectMembers.copy(&holders_->members, false);
        panelDate.set(holders_->date.get());
    }
    // Connected after the copies above, so taking over the page's books does not count as touching
    // the choice.
    connect(&selectBooks, &StateHolderBase::changed, this, [this] { booksChanged.set(true); });
}

QList<BookMember> StatFilterColumnState::membersOf(Database *db, const QList<qint64> &bookIds)
{
    QList<BookMember> result;
    QSet<QString> seen;
    BookMemberDao dao(db);
    for (qint64 bookId : bookIds) {
        for (const BookMember &member : dao.listByBook(bookId)) {
            // A member of two books keeps the place and record of the first book listed.
            if (seen.contains(member.id))
                continue;
            seen.insert(member.id);
            result.append(member);
        }
    }
    return result;
}

QList<Book> StatFilterColumnState::listBooks(const QString &userId) const
{
    return BookDao(db_).listBooks(userId, -1);
}

void StatFilterColumnState::loadMembers(bool signedIn)
{
    if (!signedIn)
        return;
    // Replaces the whole list; without a signed-in user the previous one stays.
    members.set(membersOf(db_, selectBooks.ids()));
}

void StatFilterColumnState::tapBook(const Book &book)
{
    if (selectBooks.books().size() == 1 && selectBooks.contains(book.bookId))
        return;
    selectBooks.toggle(book);
}

void StatFilterColumnState::tapMember(const BookMember &member)
{
    selectMembers.toggle(member);
    if (live_ && holders_) {
        holders_->members.copy(&selectMembers, false);
        holders_->refresh.bump();
    }
}

void StatFilterColumnState::confirmBooks()
{
    if (!live_ || !holders_)
        return;
    holders_->books.copy(selectBooks);
    holders_->refresh.bump();
}

void StatFilterColumnState::choosePeriod(const DateFilter &period)
{
    panelDate.set(period);
    if (live_ && holders_)
        holders_->choosePeriod(period);
}
