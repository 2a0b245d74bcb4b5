#pragma once

#include "base/records/book.h"

#include <QString>

// Who may do what on a book's settings page, without a window. The owner of a book is the user
// whose id is the book's `userid` (`Book::isOwner`); every other listed user is a member
// (`BookMember::canRemoveMember`, `BookMember::canQuitBook`). The local default book (id -1)
// can be neither hidden, deleted nor shared.
namespace book_detail_rules {

// The rows of the page that lead somewhere.
enum class Row { Edit, Categories, Hide, Migrate, Clear, Delete, Invite };

// The button of a member's row.
enum class MemberAction { None, Remove, Quit };

// The switch row "Hidden Ledger" shows for the owner only.
bool showsHideRow(const Book &book, const QString &userId);

// The toast a tap on `row` shows instead of opening its page or changing the book; empty when
// the row goes ahead.
QString refusal(Row row, const Book &book, const QString &userId);

// "Remove" on every other member's row for the owner, "Quit" on a member's own row.
MemberAction memberAction(const Book &book, const QString &memberId, const QString &userId);

} // namespace book_detail_rules
