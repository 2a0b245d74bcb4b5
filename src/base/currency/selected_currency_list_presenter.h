#pragma once

#include "base/currency/currency_convertor.h"
#include "base/records/currency.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The list of the currencies the user selected for recording without its view: the stored
// selection (selected first, then by code), the server's list fetched and stored for fresh
// prices, and the price of each row in the base currency. Prices divide by the base currency's
// stored price even when the base currency is not selected.
class SelectedCurrencyListPresenter
{
public:
    // `db` null: the application's database.
    explicit SelectedCurrencyListPresenter(Database *db = nullptr);

    // The stored selection.
    QList<Currency> listSelected() const;
    // Whether the server's list is due (see `CurrencyManagePresenter::needRefreshData`).
    static bool needRefresh();
    // Fetches and stores the server's list for the user (its prices), then gives the stored
    // selection; a failed fetch still gives the selection. Touches no presenter, so its caller
    // may be gone when it ends.
    static QCoro::Task<std::optional<QList<Currency>>> fetchThenListSelected(
        UserSession &session, QString userId, Database *db);

    // Takes the prices of `list`, replacing those held.
    void setPrices(const QList<Currency> &list);
    // Makes `code` the base currency; false, changing nothing, when it already is.
    bool setBaseCurrency(const QString &code);
    const QString &baseCurrency() const { return base_; }
    // The price of `code` in the base currency.
    double priceOf(const QString &code) const;

private:
    Database *db_;
    QList<Currency> list_;
    CurrencyPriceMap priceMap_;
    QString base_;
};
