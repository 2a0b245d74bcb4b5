#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/import_pack.h"

// Each element of "list" read as an ImportPlatform: "name", "icon" and "id".
class ImportPlatformListParser : public AbsListParser<ImportPlatform>
{
public:
    std::optional<ImportPlatform> parseItem(const Json &element) const override
    {
        return ImportPlatform::fromJson(element);
    }
};
