#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/utils/page_args.h"

#include <QString>

#include <optional>

// The arguments of the account pages opened by name. Each writes its keys with `toArgs()` and
// reads them back with `fromArgs()`, which refuses (none, with a logged error) an unknown or
// mistyped argument or a missing required one; `kPage` is the name it is registered under.

namespace asset_page_args {

// The stored account's "id" of the pages of one account, written and read for `page`.
PageArgs idArgs(qint64 id);
std::optional<qint64> readId(const QString &page, const PageArgs &args);

inline constexpr char kAssetDetailPage[] = "AssetDetailPage";
inline constexpr char kDebtAssetDetailPage[] = "DebtAssetDetailPage";
inline constexpr char kPayDebtPage[] = "PayDebtPage";
inline constexpr char kAssetLinePage[] = "AssetLinePage";

} // namespace asset_page_args

// A page of one stored account: its "id" (required).
template<const auto &Page> struct AssetIdArgsOf
{
    static constexpr QLatin1StringView kPage { Page, qsizetype(sizeof(Page) - 1) };
    qint64 id = -1;

    PageArgs toArgs() const { return asset_page_args::idArgs(id); }
    static std::optional<AssetIdArgsOf> fromArgs(const PageArgs &args)
    {
        const std::optional<qint64> id = asset_page_args::readId(QString(kPage), args);
        if (!id)
            return std::nullopt;
        return AssetIdArgsOf { .id = *id };
    }
};
using AssetDetailPageArgs = AssetIdArgsOf<asset_page_args::kAssetDetailPage>;
using DebtAssetDetailPageArgs = AssetIdArgsOf<asset_page_args::kDebtAssetDetailPage>;
using PayDebtPageArgs = AssetIdArgsOf<asset_page_args::kPayDebtPage>;
using AssetLinePageArgs = AssetIdArgsOf<asset_page_args::kAssetLinePage>;

// "SubmitAssetPage": "id" edits that account; else "type" (required), "stype", the type's "name"
// and the bank's "bank" make a new one.
struct SubmitAssetArgs
{
    static constexpr QLatin1StringView kPage { "SubmitAssetPage" };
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
    static constexpr QLatin1StringView kPage { "AssetSortPage" };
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
    static constexpr QLatin1StringView kPage { "SubmitLoanPage" };
    std::optional<qint64> id {};
    std::optional<int> stype {};

    PageArgs toArgs() const;
    static std::optional<SubmitLoanArgs> fromArgs(const PageArgs &args);
};

// "AppendDebtPage": "bill" (a `Bill` of type 6 or 7) edits that bill; else "id", a stored debt or
// loan, is added to. One of the two is required.
struct AppendDebtArgs
{
    static constexpr QLatin1StringView kPage { "AppendDebtPage" };
    std::optional<Bill> bill {};
    std::optional<qint64> id {};

    PageArgs toArgs() const;
    static std::optional<AppendDebtArgs> fromArgs(const PageArgs &args);
};

// "DebtLoanHomePage": "stype" (51 debts, 52 loans) and "status" (0 open, 1 finished).
struct DebtLoanHomeArgs
{
    static constexpr QLatin1StringView kPage { "DebtLoanHomePage" };
    int stype = Asset::kSubTypeDebt;
    int status = 0;

    PageArgs toArgs() const;
    static std::optional<DebtLoanHomeArgs> fromArgs(const PageArgs &args);
};

// The pages of the accounts without arguments.
struct HideAssetListPageArgs
{
    static constexpr QLatin1StringView kPage { "HideAssetListPage" };
};
