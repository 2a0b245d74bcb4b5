#pragma once

#include "base/utils/page_args.h"

// The export page, opened by name without arguments.
struct ExportPageArgs
{
    static constexpr QLatin1StringView kPage { "ExportPage" };
};
