#pragma once

#include "base/utils/page_args.h"

// The tag management, named as a pane of the settings.
struct TagManagePageArgs
{
    static constexpr QLatin1StringView kPage { "TagManagePage" };
};
