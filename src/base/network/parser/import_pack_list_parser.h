#pragma once

#include "base/records/import_pack.h"
#include "base/network/parser/abs_parser.h"

// Each element of "list" read as an ImportPack (the past imports).
class ImportPackListParser : public AbsListParser<ImportPack>
{
public:
    std::optional<ImportPack> parseItem(const Json &element) const override
    {
        return ImportPack::fromJson(element);
    }
};
