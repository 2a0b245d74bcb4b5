#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/import_pack.h"

// Each element of "list" read as an ImportPack (the past imports).
class ImportPackListParser : public AbsListParser<ImportPack>
{
public:
    std::optional<ImportPack> parseItem(const Json &element) const override
    {
        return ImportPack::fromJson(element);
    }
};
