#pragma once

#include "base/utils/page_args.h"

// The category management, named as a pane of the settings.
struct CategoryManagePageArgs
{
    static constexpr QLatin1StringView kPage { "CategoryManagePage" };
};
