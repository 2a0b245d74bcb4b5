/*
 * Converts the invitation code sheet's arguments to page arguments and back; reading gives none
 * when `requiredBookId` finds no id.
 */
#include "base/bookmanage/book_list_page_args.h"

#include "base/book/book_page_args.h"

PageArgs BookInviteCodeSheetArgs::toArgs() const
{
    return { { QStringLiteral("bookId"), bookId } };
}

std::optional<BookInviteCodeSheetArgs> BookInviteCodeSheetArgs::fromArgs(const PageArgs &args)
{
    const std::optional<qint64> bookId = requiredBookId(kPage, args);
    if (!bookId)
        return std::nullopt;
    return BookInviteCodeSheetArgs { .bookId = *bookId };
}
