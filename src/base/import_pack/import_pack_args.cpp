/*
 * Turns the pack id into page arguments and back, giving nothing when the reader rejects them.
 */
#include "base/import_pack/import_pack_args.h"

PageArgs ImportPackArgs::toArgs() const
{
    return { { QStringLiteral("packId"), packId } };
}

std::optional<ImportPackArgs> ImportPackArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const std::optional<qint64> packId = reader.longArg(QStringLiteral("packId"));
    // A mistyped id is present, so `missing` is kept for an absent one.
    if (!packId && !reader.has(QStringLiteral("packId")))
        reader.missing(QStringLiteral("packId"));
    if (!reader.accept())
        return std::nullopt;
    return ImportPackArgs { *packId };
}
