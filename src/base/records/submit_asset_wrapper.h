#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"

#include <optional>

// The answer of saving an account: the account as the server stored it, and the bill recorded
// together with it (an opening balance), if any.
class SubmitAssetWrapper
{
public:
    std::optional<Asset> asset;
    std::optional<Bill> bindBill;
};
