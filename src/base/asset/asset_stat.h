#pragma once

#include "base/asset/asset_item.h"
#include "base/currency/asset_currency_set.h"
#include "base/currency/currency_convertor.h"
#include "base/records/asset.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How `AssetStat::setAssetList` builds its rows.
struct AssetStatOptions
{
    // Prices of the held currencies for the totals in the base currency.
    std::optional<CurrencyPriceMap> priceMap = std::nullopt;
    // A build that starts without rows reads each group's fold state from the per-user settings
    // ("asset_visible_type_" + kind, unfolded when absent).
    bool restoreToggle = true;
    // Without `sortCallback`: credit cards first, then by kind, sort, sub-type, creation time.
    bool sortByType = true;
    // Replaces the order; a three-way comparison (< 0: a first), as Asset::sortAssetByType.
    std::function<int(const Asset &, const Asset &)> sortCallback = {};
};

// The account list model: the accounts grouped by kind with the group sums, the totals (assets
// per currency, overdrawn credit cards per currency, remaining installments, debts and loans) and
// the shared credit limits. The accounts tab, the hidden-accounts page, the debts and loans home
// and the account picker each build one with their own arguments.
//
// Every build starts from the records it is given: the display marks (`isLastInGroup`, the shared
// limit's main card and used amount) are set afresh. Fold states survive rebuilds in memory.
class AssetStat
{
public:
    static constexpr int kTypeSkipped = 6; // a kind that gets a header but neither rows nor sums

    // Every sum is kept per currency, each account's amount in its own currency (none: the
    // base currency), and converted when read.
    AssetCurrencySet moneySet; // assets: counted accounts, cards in credit, open loans
    AssetCurrencySet creditSet; // overdrawn cards (negative amounts)
    AssetCurrencySet installSet; // remaining installments of the counted cards
    AssetCurrencySet debtLeftSet; // counted, open debts: 0 or below
    AssetCurrencySet loanLeftSet; // counted, open loans
    AssetCurrencySet debtTotalSet; // principal of the counted, open debts
    AssetCurrencySet loanTotalSet; // principal of the counted, open loans
    QList<Asset> assetList; // the accounts that got a row, in list order
    QList<AssetItem> itemList; // the rows in display order
    std::optional<CurrencyPriceMap> priceMap;

    // Rebuilds everything from `list`. `status` -1 takes every status, another value only the
    // accounts of that status (the others still count in shared limits). `withDebtLoan`: debts
    // and loans get rows and a header; `withGroup`: headers and group sums are made.
    void setAssetList(QList<Asset> list, int status, bool withDebtLoan, bool withGroup,
        const AssetStatOptions &options = {});

    // Folds or unfolds the group of a header row (other rows: nothing) and the rows up to the
    // next header; stores the state per user when `saveSetting`.
    void toggleGroupVisible(int index, bool saveSetting = true);

    // The sums in the base currency, with `priceMap`. Without a price map the debt, loan and
    // installment figures are their plain sums (a list in one currency needs no prices), while
    // the money and credit totals are 0.
    double installMoney() const { return inBase(installSet); }
    double debtLeft() const { return inBase(debtLeftSet); }
    double loanLeft() const { return inBase(loanLeftSet); }
    double debtTotal() const { return inBase(debtTotalSet); }
    double loanTotal() const { return inBase(loanTotalSet); }

    double getTotalMoney() const;
    double getTotalCredit() const;
    // Overdrawn cards plus open debts (0 or below).
    double getTotalLiability() const;
    // Net assets.
    double getLeft() const;
    // A held currency has no usable price yet: converted totals are not final.
    bool needConvertCurrency() const;
    // The accounts hold a currency other than the base currency.
    bool hasMultipleCurrency() const;

    // A group header's sum in the base currency; 0 without sums.
    double groupMoneyInBase(const AssetItem &header) const;

    // The per-user key of a group's fold state.
    static QString visibleKey(int type);

    // Sums a stored shared-limit group (`AssetDao::loadSharedLimitAsset`: its main card first,
    // when stored) in the main card's currency through `prices`, as the list does, and gives
    // each card that sum in `shareMoney` and each sharing card the main card with it. A group
    // without its main card is left as it is.
    static void sumSharedLimitGroup(QList<Asset> &group, const CurrencyPriceMap &prices);

private:
    const CurrencyPriceMap *prices() const { return priceMap ? &*priceMap : nullptr; }
    double inBase(const AssetCurrencySet &set) const;
    void processSharedLimit(const QList<Asset> &cards);
};
