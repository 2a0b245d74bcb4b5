#pragma once

#include "base/currency/selected_currency_list_presenter.h"
#include "base/records/currency.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>

class Database;
class UserSession;

// The currencies the user selected for recording (in code order), each with its price in the
// base currency, and the "Manage" action that opens the currency management page. Loads again
// whenever a selection changes ("currency.select_change") and shows new prices when the base
// currency changes. Prices divide by the base currency's stored price even when the base
// currency is not selected. Hands the tapped currency to `onSelected`; the opener closes the
// sheet. `session`: the signed-in user the prices are fetched for.
class SelectedCurrencyListSheet : public AbsListSheet<Currency>
{
    Q_OBJECT
public:
    SelectedCurrencyListSheet(const QString &title,
        std::function<void(const Currency &)> onSelected, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    // The price of `code` shown in its row.
    double priceOf(const QString &code) const;
    const QString &baseCurrency() const { return presenter_.baseCurrency(); }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    void onGetData(const List &list) override;
    QList<ActionItem> buildActions() override;
    ListSheetRow buildItem(const Currency &item, int index) const override;
    void onItemTapped(const Currency &item, int index) override;

private:
    std::function<void(const Currency &)> onSelected_;
    UserSession &session_;
    Database *db_;
    SelectedCurrencyListPresenter presenter_;
};
