#pragma once

#include "base/utils/page_args.h"

#include <optional>

// The arguments of "BillListByImportPack": "packId", the import pack whose bills it lists
// (required).
struct ImportPackArgs
{
    static constexpr QLatin1StringView kPage { "BillListByImportPack" };
    qint64 packId = -1;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing pack id.
    static std::optional<ImportPackArgs> fromArgs(const PageArgs &args);
};

// The import of bill files (the link "open_import") and its past imports, without arguments.
struct ImportPageArgs
{
    static constexpr QLatin1StringView kPage { "ImportPage" };
};
struct ImportListArgs
{
    static constexpr QLatin1StringView kPage { "ImportList" };
};
