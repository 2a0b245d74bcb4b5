#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/delete_category_check_result.h"

// The whole data object read as a DeleteCategoryCheckResult ("count", "other", 0 when absent).
class DeleteCategoryCheckResultParser : public AbsParser<DeleteCategoryCheckResult>
{
public:
    std::optional<DeleteCategoryCheckResult> parseFromJson(
        const std::optional<Json> &data) const override
    {
        return DeleteCategoryCheckResult::fromJson(data);
    }
};
