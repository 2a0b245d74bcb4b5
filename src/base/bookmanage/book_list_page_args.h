#pragma once

#include "base/utils/page_args.h"

#include <optional>

// The pages of the book list opened by name: the list and joining a book take no arguments; the
// invitation code sheet takes "bookId", the book whose code it shows (required).
struct BookListPageArgs
{
    static constexpr QLatin1StringView kPage { "BookListPage" };
};
struct JoinBookPageArgs
{
    static constexpr QLatin1StringView kPage { "JoinBookPage" };
};
struct BookInviteCodeSheetArgs
{
    static constexpr QLatin1StringView kPage { "BookInviteCodeSheet" };

    qint64 bookId = -1;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing book id.
    static std::optional<BookInviteCodeSheetArgs> fromArgs(const PageArgs &args);
};
