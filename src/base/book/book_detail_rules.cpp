/*
 * Decides from a book's owner and id what its settings page allows. A refusal is a ready message
 * and an empty string is consent, so a caller must test the text before acting.
 */
#include "base/book/book_detail_rules.h"

#include "base/intl/s.h"
#include "base/records/book_member.h"

namespace book_detail_rules {

bool showsHideRow(const Book &book, const QString &userId)
{
    return book.isOwner(userId);
}

QString refusal(Row row, const Book &book, const QString &userId)
{
    const S &s = S::current();
    const bool owner = book.isOwner(userId);
    const bool defaultBook = book.bookId == -1;
    switch (row) {
    case Row::Edit:
        return owner ? QString() : s.book_can_not_edit_other_book();
    case Row::Categories:
        return {};
    case Row::Hide:
        if (!owner)
            return s.book_can_not_edit_other_book();
        return defaultBook ? s.book_hide_except_default() : QString();
    case Row::Migrate:
        return owner ? QString() : s.migrate_book_error_only_owner();
    case Row::Clear:
        return owner ? QString() : s.error_only_book_owner_can_clear();
    case Row::Delete:
        // The default book is tested before ownership here, so its message wins for everyone; Hide
        // and Invite test ownership first, so a non-owner gets the ownership message even for book
        // -1.
        if (defaultBook)
            return s.error_can_not_delete_default_book();
        return owner ? QString() : s.error_can_not_delete_other_book();
    case Row::Invite:
        if (!owner)
            return s.book_member_invite_only_owner();
        return defaultBook ? s.book_member_not_for_default_book() : QString();
    }
    return {};
}

MemberAction memberAction(const Book &book, const QString &memberId, const QString &userId)
{
    // Removal is tested first, so it wins if both rules were to hold.
    if (BookMember::canRemoveMember(book.userid, memberId, userId))
        return MemberAction::Remove;
    if (BookMember::canQuitBook(book.userid, memberId, userId))
        return MemberAction::Quit;
    return MemberAction::None;
}

} // namespace book_detail_rules
