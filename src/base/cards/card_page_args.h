#pragma once

#include "base/utils/page_args.h"

// The card wallet and the card editor, opened by name without arguments.
struct CardManageArgs
{
    static constexpr QLatin1StringView kPage { "CardManage" };
};
struct CardSubmitPageArgs
{
    static constexpr QLatin1StringView kPage { "CardSubmitPage" };
};
