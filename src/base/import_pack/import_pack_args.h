#pragma once

#include "base/utils/page_args.h"

#include <optional>

// The arguments of "BillListByImportPack": "packId", the import pack whose bills it lists
// (required).
struct ImportPackArgs
{
    qint64 packId = -1;

    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument or a missing pack id.
    static std::optional<ImportPackArgs> fromArgs(const PageArgs &args);
};
