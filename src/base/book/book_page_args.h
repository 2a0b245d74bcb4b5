#pragma once

#include "base/utils/page_args.h"

#include <optional>

// The pages of one book opened by name: "bookId", the book. The book's settings page needs it;
// clearing days opens without arguments for the current book (the link "open_clear"), and with
// arguments only with a book.
struct BookDetailPageArgs
{
    static constexpr QLatin1StringView kPage { "BookDetailPage" };

    qint64 bookId = -1;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing book id.
    static std::optional<BookDetailPageArgs> fromArgs(const PageArgs &args);
};
struct ClearBookPageArgs
{
    static constexpr QLatin1StringView kPage { "ClearBookPage" };

    std::optional<qint64> bookId {};

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument, or arguments without a book.
    static std::optional<ClearBookPageArgs> fromArgs(const PageArgs &args);
};

// The book id a page of `page` needs in "bookId"; none, with a logged error, when it is missing
// or mistyped or an unknown argument comes with it.
std::optional<qint64> requiredBookId(QLatin1StringView page, const PageArgs &args);
