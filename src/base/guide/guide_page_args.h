#pragma once

#include "base/utils/page_args.h"

// The help page, opened by name without arguments.
struct GuideHomePageArgs
{
    static constexpr QLatin1StringView kPage { "GuideHomePage" };
};
