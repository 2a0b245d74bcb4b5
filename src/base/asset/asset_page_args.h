#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/utils/page_args.h"

#include <QString>

#include <optional>

// The arguments of the account pages opened by name. Each writes its keys with `toArgs()` and
// reads them back with `fromArgs()`, which refuses (none, with a logged error) an unknown or
// mistyped argument or a missing required one.

// "AssetDetailPage", "DebtAssetDetailPage", "PayDebtPage" and "AssetLinePage": the stored
// account's "id".
struct AssetIdArgs
{
    qint64 id = -1;

    PageArgs toArgs() const;
    static std::optional<AssetIdArgs> fromArgs(const QString &page, const PageArgs &args);
};

// "SubmitAssetPage": "id" edits that account; else "type" (required), "stype", the type's "name"
// and the bank's "bank" make a new one.
struct SubmitAssetArgs
{
    std::optional<qint64> id {};
    std::optional<int> type {};
    std::optional<int> stype {};
    std::optional<QString> name {};
    std::optional<QString> bank {};

    PageArgs toArgs() const;
    static std::optional<SubmitAssetArgs> fromArgs(const PageArgs &args);
};

// "AssetSortPage": the accounts of "type" (required), with "stype" (-1 when absent: any) and
// "status" (0 when absent).
struct AssetSortArgs
{
    int type = 0;
    std::optional<int> stype {};
    std::optional<int> status {};

    PageArgs toArgs() const;
    static std::optional<AssetSortArgs> fromArgs(const PageArgs &args);
};

// "SubmitLoanPage": "id" edits that stored debt or loan; else "stype" (51 a debt, the default; 52
// a loan) creates one.
struct SubmitLoanArgs
{
    std::optional<qint64> id {};
    std::optional<int> stype {};

    PageArgs toArgs() const;
    static std::optional<SubmitLoanArgs> fromArgs(const PageArgs &args);
};

// "AppendDebtPage": "bill" (a `Bill` of type 6 or 7) edits that bill; else "id", a stored debt or
// loan, is added to. One of the two is required.
struct AppendDebtArgs
{
    std::optional<Bill> bill {};
    std::optional<qint64> id {};

    PageArgs toArgs() const;
    static std::optional<AppendDebtArgs> fromArgs(const PageArgs &args);
};

// "DebtLoanHomePage": "stype" (51 debts, 52 loans) and "status" (0 open, 1 finished).
struct DebtLoanHomeArgs
{
    int stype = Asset::kSubTypeDebt;
    int status = 0;

    PageArgs toArgs() const;
    static std::optional<DebtLoanHomeArgs> fromArgs(const PageArgs &args);
};
