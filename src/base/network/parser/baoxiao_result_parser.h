#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/asset.h"
#include "base/records/bill.h"

#include <QList>

#include <optional>

// The answer of a reimbursement: the account that received the money, as the server now keeps
// it, and the bills the reimbursement made or changed.
class BaoxiaoResult
{
public:
    std::optional<Asset> asset;
    QList<Bill> bills; // empty when the answer has none
};

// "asset" read as an Asset and "bills" as Bills (elements that read as none skipped), each when
// present; none without data.
class BaoxiaoResultParser : public AbsParser<BaoxiaoResult>
{
public:
    std::optional<BaoxiaoResult> parseFromJson(const std::optional<Json> &data) const override;
};
