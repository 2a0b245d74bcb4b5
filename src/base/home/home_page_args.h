#pragma once

#include "base/utils/page_args.h"

// The home window, made by name without arguments.
struct HomePageArgs
{
    static constexpr QLatin1StringView kPage { "HomePage" };
};
