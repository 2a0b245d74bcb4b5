#pragma once

#include "base/currency/asset_currency_set.h"
#include "base/currency/currency_convertor.h"
#include "gui/kit/abs_list_sheet.h"

#include <optional>

class UserSession;

// How a total in the base currency was made: one row per currency of the accounts' per-currency
// sums, in the order they were first added ("USD" | "$10.00" over "$10.00 * 7.1 ≈ ¥71.00"), with
// the action "Rate" that opens the currency management page. It shows only what its opener
// gave it and never asks the server. `session` is handed to the management page.
class CurrencySetDetailSheet : public AbsListSheet<QString>
{
    Q_OBJECT
public:
    CurrencySetDetailSheet(std::optional<AssetCurrencySet> currencySet,
        std::optional<CurrencyPriceMap> priceMap, UserSession &session, QWidget *parent = nullptr);

    // Opens the sheet over `context` when `priceMap` holds a currency other than the base
    // currency; otherwise nothing opens (false).
    static bool show(QWidget *context, std::optional<AssetCurrencySet> currencySet,
        std::optional<CurrencyPriceMap> priceMap, UserSession &session);

    // The sum of `code` in the set; 0 when the set or the code is missing.
    double getValue(const QString &code) const;
    // The formula of a row: "$10.00 * 7.1 ≈ ¥71.00".
    QString formulaOf(const QString &code) const;
    // The sum of a row with the currency's sign: "$10.00".
    QString moneyTextOf(const QString &code) const;

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    QList<ActionItem> buildActions() override;
    ListSheetRow buildItem(const QString &item, int index) const override;

private:
    std::optional<AssetCurrencySet> set_;
    std::optional<CurrencyPriceMap> priceMap_;
    UserSession &session_;
};
