#pragma once

#include "base/bill/bill_editor_model.h"
#include "base/records/bill.h"
#include "base/utils/page_args.h"

#include <QDateTime>

#include <optional>

// The arguments of "SubmitBillPage", the bill editor opened by name: "initType" (the type to
// start with; 1 for an income), or "editBill" (a `Bill`) to edit with "isCopy" to copy it
// instead, and "billTime" (the day the calendar adds a bill on); "initAssetId" (the account an
// expense, income or transfer starts from) and "transferInAssetId" (the account a transfer
// goes into), as an account's detail page opens it.
struct SubmitBillArgs
{
    static constexpr QLatin1StringView kPage { "SubmitBillPage" };
    std::optional<int> initType {};
    std::optional<Bill> editBill {};
    bool isCopy = false;
    std::optional<QDateTime> billTime {};
    std::optional<qint64> initAssetId {};
    std::optional<qint64> transferInAssetId {};

    // Only the keys that are set; "isCopy" goes along with "editBill".
    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument.
    static std::optional<SubmitBillArgs> fromArgs(const PageArgs &args);

    // The editor's opening: the type (an expense when none), the bill, the time and the accounts.
    BillEditorArgs editorArgs() const;
};
