#pragma once

#include "base/utils/page_args.h"

#include <optional>

// The arguments of "BillStatPage": the first period, "year" and "month" (-1 for the whole year);
// none (or a year below 1): the page's own.
struct BillStatArgs
{
    static constexpr QLatin1StringView kPage { "BillStatPage" };
    std::optional<int> year {};
    int month = -1;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument.
    static std::optional<BillStatArgs> fromArgs(const PageArgs &args);
};
