#pragma once

#include "base/utils/page_args.h"

// The trend of the assets, opened by name without arguments.
struct AssetTrendPageArgs
{
    static constexpr QLatin1StringView kPage { "AssetTrendPage" };
};
