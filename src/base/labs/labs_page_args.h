#pragma once

#include "base/utils/page_args.h"

// The labs page, opened by name without arguments.
struct LabsPageArgs
{
    static constexpr QLatin1StringView kPage { "LabsPage" };
};
