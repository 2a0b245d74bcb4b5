#pragma once

#include "base/utils/page_args.h"

// The pages of the signed-in user, opened by name without arguments.
struct LoginPageArgs
{
    static constexpr QLatin1StringView kPage { "LoginPage" };
};
struct AccountInfoPageArgs
{
    static constexpr QLatin1StringView kPage { "AccountInfoPage" };
};
struct LoginRecordManagePageArgs
{
    static constexpr QLatin1StringView kPage { "LoginRecordManagePage" };
};
