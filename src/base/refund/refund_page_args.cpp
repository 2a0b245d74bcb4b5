/*
 * Packs the refund page's arguments into a map and reads them back, with an absent "isEdit" read
 * as false.
 */
#include "base/refund/refund_page_args.h"

PageArgs RefundPageArgs::toArgs() const
{
    return { { QStringLiteral("bill"), QVariant::fromValue(bill) },
        { QStringLiteral("isEdit"), isEdit } };
}

std::optional<RefundPageArgs> RefundPageArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const std::optional<Bill> bill = reader.recordArg<Bill>(QStringLiteral("bill"));
    if (!bill && !reader.has(QStringLiteral("bill")))
        reader.missing(QStringLiteral("bill"));
    const bool isEdit = reader.boolArg(QStringLiteral("isEdit")).value_or(false);
    // Must come before *bill: a mistyped bill leaves the optional empty and is turned away here.
    if (!reader.accept())
        return std::nullopt;
    return RefundPageArgs { *bill, isEdit };
}
