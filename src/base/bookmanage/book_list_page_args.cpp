#include "base/bookmanage/book_list_page_args.h"

PageArgs BookInviteCodeSheetArgs::toArgs() const
{
    return { { QStringLiteral("bookId"), bookId } };
}

std::optional<BookInviteCodeSheetArgs> BookInviteCodeSheetArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const std::optional<qint64> bookId = reader.longArg(QStringLiteral("bookId"));
    if (!bookId)
        reader.missing(QStringLiteral("bookId"));
    if (!reader.accept())
        return std::nullopt;
    return BookInviteCodeSheetArgs { .bookId = *bookId };
}
