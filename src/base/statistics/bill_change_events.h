#pragma once

#include "base/eventbus/event_names.h"

#include <array>

// The events after which what is worked out from the stored bills (the figures of the statistics
// pages, the bills of the sheets behind them) is out of date, as their senders name them: a bill
// added, edited or deleted (editor, refund, debts and accounts, detail sheet), a wider local
// change of bills ("bill.main_refresh_local": reimbursements, a deleted account, merged
// categories, the base currency, tags), the end of a synchronisation, and a category changed or
// deleted (its bills moved to the one chosen instead). Views that follow them reload once per
// burst: the senders often send two or three of them for one change.
inline constexpr std::array<QLatin1String, 7> kBillChangeEvents {
    kEventBillAdd,
    kEventBillEdit,
    kEventBillDelete,
    kEventBillMainRefreshLocal,
    kEventBillOnSyncSuccess,
    kEventCategoryDelete,
    kEventCategoryUpdate,
};
