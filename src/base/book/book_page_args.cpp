/*
 * Turns the typed arguments of the two book pages into named page arguments and back. Reading
 * rejects the whole set when the reader does not accept it, so a page never opens on
 * half-understood arguments.
 */
#include "base/book/book_page_args.h"

PageArgs BookDetailPageArgs::toArgs() const
{
    return { { QStringLiteral("bookId"), bookId } };
}

std::optional<qint64> requiredBookId(QLatin1StringView page, const PageArgs &args)
{
    PageArgsReader reader(QString(page), args);
    const std::optional<qint64> bookId = reader.longArg(QStringLiteral("bookId"));
    if (!bookId)
        reader.missing(QStringLiteral("bookId"));
    // Runs also after a missing id, so that unknown arguments are checked in the same pass.
    if (!reader.accept())
        return std::nullopt;
    return bookId;
}

std::optional<BookDetailPageArgs> BookDetailPageArgs::fromArgs(const PageArgs &args)
{
    const std::optional<qint64> bookId = requiredBookId(kPage, args);
    if (!bookId)
        return std::nullopt;
    return BookDetailPageArgs { .bookId = *bookId };
}

PageArgs ClearBookPageArgs::toArgs() const
{
    if (!bookId)
        return {};
    return { { QStringLiteral("bookId"), *bookId } };
}

std::optional<ClearBookPageArgs> ClearBookPageArgs::fromArgs(const PageArgs &args)
{
    if (args.isEmpty())
        return ClearBookPageArgs {};
    PageArgsReader reader(QString(kPage), args);
    const std::optional<qint64> bookId = reader.longArg(QStringLiteral("bookId"));
    // Arguments were given here, so a missing id is refused rather than read as the current book.
    if (!reader.accept() || !bookId)
        return std::nullopt;
    return ClearBookPageArgs { .bookId = bookId };
}
