#pragma once

#include "base/utils/page_args.h"

// The installment wizard, opened by name without arguments.
struct InstallmentSubmitPageArgs
{
    static constexpr QLatin1StringView kPage { "InstallmentSubmitPage" };
};
