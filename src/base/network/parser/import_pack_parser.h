#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/import_pack.h"

// "pack" of the answer's data read as an ImportPack; none when it is missing or null.
class ImportPackParser : public AbsParser<ImportPack>
{
public:
    std::optional<ImportPack> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data || !data->contains("pack"))
            return std::nullopt;
        return ImportPack::fromJson(data->at("pack"));
    }
};
