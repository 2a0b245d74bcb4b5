#include "base/reimburse/baoxiao_pack_args.h"

PageArgs BaoxiaoPackArgs::toArgs() const
{
    return { { QStringLiteral("pack"), QVariant::fromValue(pack) } };
}

std::optional<BaoxiaoPackArgs> BaoxiaoPackArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const std::optional<Bill> pack = reader.recordArg<Bill>(QStringLiteral("pack"));
    if (!pack && !reader.has(QStringLiteral("pack")))
        reader.missing(QStringLiteral("pack"));
    if (!reader.accept())
        return std::nullopt;
    return BaoxiaoPackArgs { *pack };
}
