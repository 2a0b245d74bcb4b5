#pragma once

#include "base/utils/page_args.h"

// The settings page of the other platforms, opened by name without arguments (the settings page
// itself: base/links/page_targets.h, as the side menus open it).
struct CrossPlatformPageArgs
{
    static constexpr QLatin1StringView kPage { "CrossPlatformPage" };
};
