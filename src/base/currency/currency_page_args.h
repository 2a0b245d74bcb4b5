#pragma once

#include "base/utils/page_args.h"

// The currency management, opened by name without arguments.
struct CurrencyManagePageArgs
{
    static constexpr QLatin1StringView kPage { "CurrencyManagePage" };
};
