#pragma once

#include "base/utils/page_args.h"

// The bill search, opened by name without arguments.
struct SearchPageArgs
{
    static constexpr QLatin1StringView kPage { "SearchPage" };
};
