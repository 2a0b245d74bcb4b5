#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/import_pack.h"

// The categories that confirming an import created: the elements of "cates" that are non-empty
// objects holding "id", read as Category, in order; other elements are skipped. No "cates" (or
// null) gives an empty list.
class ImportResultParser : public AbsParser<ImportResult>
{
public:
    std::optional<ImportResult> parseFromJson(const std::optional<Json> &data) const override;
};
