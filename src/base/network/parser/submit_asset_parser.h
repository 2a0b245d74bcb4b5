#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/submit_asset_wrapper.h"

// The answer of saving an account: "asset" read as an Asset and, when present, "bill" read as
// the Bill recorded with it.
class SubmitAssetParser : public AbsParser<SubmitAssetWrapper>
{
public:
    std::optional<SubmitAssetWrapper> parseFromJson(const std::optional<Json> &data) const override;
};
