#pragma once

#include "base/records/bill.h"
#include "base/utils/page_args.h"

#include <optional>

// The arguments of "RefundPage": "bill" (a `Bill`, required) is refunded, or with "isEdit" it
// is the refund to edit.
struct RefundPageArgs
{
    static constexpr QLatin1StringView kPage { "RefundPage" };
    Bill bill {};
    bool isEdit = false;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing bill.
    static std::optional<RefundPageArgs> fromArgs(const PageArgs &args);
};
