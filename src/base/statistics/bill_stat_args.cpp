/*
 * Converts the first period of the statistics page to page arguments and back.
 */
#include "base/statistics/bill_stat_args.h"

PageArgs BillStatArgs::toArgs() const
{
    // Without a year the month is dropped as well.
    if (!year)
        return {};
    return { { QStringLiteral("year"), *year }, { QStringLiteral("month"), month } };
}

std::optional<BillStatArgs> BillStatArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    BillStatArgs read;
    read.year = reader.intArg(QStringLiteral("year"));
    read.month = reader.intArg(QStringLiteral("month")).value_or(-1);
    // Asked last, after both names have been read, so that only other arguments count as unknown.
    if (!reader.accept())
        return std::nullopt;
    return read;
}
