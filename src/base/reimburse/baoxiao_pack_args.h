#pragma once

#include "base/records/bill.h"
#include "base/utils/page_args.h"

#include <optional>

// The arguments of "BaoxiaoPackDetailPage": "pack", the reimbursement pack (a `Bill`, required).
struct BaoxiaoPackArgs
{
    static constexpr QLatin1StringView kPage { "BaoxiaoPackDetailPage" };
    Bill pack {};

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing pack.
    static std::optional<BaoxiaoPackArgs> fromArgs(const PageArgs &args);
};
