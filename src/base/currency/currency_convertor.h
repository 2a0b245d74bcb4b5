#pragma once

#include "base/records/currency.h"
#include "base/records/currency_extra.h"
#include "base/utils/ordered_map.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Asset;
class Database;
class UserSession;

// Currency code -> the stored row of that currency, none when the table lacks it; in the order
// the codes were first met. Every map that this service builds also holds the base currency's
// row, since every rate is a price divided by the base currency's price.
using CurrencyPriceMap = OrderedMap<QString, std::optional<Currency>>;
// Currency code -> an amount in that currency (the per-currency sums of some accounts).
using CurrencyMoneyMap = OrderedMap<QString, double>;

// The three rows the conversion dialog works with; each may be missing.
struct CurrencyRows
{
    std::optional<Currency> source;
    std::optional<Currency> target;
    std::optional<Currency> base;
};

// Exchange rates against the user's base currency ("basecur", `UserApiConfigs`) and conversion
// into it, over the local currency table (`CurrencyDao`) and the server's list ("currency" /
// "listv2").
//
// The rate of a currency is its `baseprice` over the base currency's `baseprice`: exactly 1 for
// the base currency itself, 0 when either price is unknown (no row, or a price not above 0).
// There is no stand-in price: with the base currency's price unknown every other rate is 0 and
// `needConvert` asks for a refresh, so a total is never off by the base currency's price.
// Sums in the base currency round every product and every partial sum to 2 decimals.
//
// Static operations only; the one state kept is the process-wide running flag of
// `startConvert`. Operations that read the table take the database as their last argument (null:
// the application's).
class CurrencyConvertor
{
public:
    // A list older than this (per-user stamp "currency_list_refresh") is fetched again.
    static constexpr qint64 kRefreshSpanMs = 1800000;

    // The price map of these accounts' currencies (an account without one is in the base
    // currency), then the base currency's: one table lookup per distinct code.
    static CurrencyPriceMap loadCurrencyMap(const QList<Asset> &assets, Database *db = nullptr);
    // The map of these codes (duplicates once), then the base currency's, from the table.
    static CurrencyPriceMap loadPriceMap(const QStringList &codes, Database *db = nullptr);

    // The prices a currency list shows: those of `list`, and the base currency `baseCode` from its
    // stored row when the list lacks it, since every price is over the base currency's (a
    // failed read is reported and leaves it out).
    static CurrencyPriceMap listPrices(
        const QList<Currency> &list, const QString &baseCode, Database *db = nullptr);
    // The rate of `code` (see above); `priceMap` null counts as absent.
    static double getCurrencyPrice(const CurrencyPriceMap *priceMap, const QString &code);
    // The money map in the base currency: each amount times its rate (2 decimals), summed (2
    // decimals at each step). 0 for an absent or empty price map.
    static double convertMoneyToBase(
        const CurrencyPriceMap *priceMap, const CurrencyMoneyMap &money);
    // True when a rate that a conversion needs is unknown: a code without a row, a price not above
    // 0 (the base currency's too), or other currencies without the base currency's row. False for
    // an absent map.
    static bool needConvert(const CurrencyPriceMap *priceMap);

    // The currency record of a bill of `billType` worth `money` in the currency of `account`, at
    // the day's stored prices against the base currency of `MoneySettings`: what the bill editor's
    // conversion dialog confirms for such a bill when its rate is left as loaded (the rate with 8
    // decimals, the base amount, which is also the target amount, to the cent). None when the
    // account is in the base currency, when the money is not above 0, or when a price is unknown (a
    // failed read is reported).
    static std::optional<CurrencyExtra> dayRecord(
        int billType, const Asset &account, double money, Database *db = nullptr);

    // Refreshes the rates of `priceMap` from the server when `needConvert` says so or the list is
    // due (`CurrencyManagePresenter::needRefreshData`), at most one refresh at a time: a call
    // while one runs gives none at once. After a successful fetch (stored with the user's marks
    // kept, then stamped) gives the map of the same codes with the fetched rows; a code the
    // server does not list is left out with the toast "Not support this currency, symbol=" and
    // the code. None when nothing was needed, another refresh runs, or the fetch or the storing
    // failed. The running flag is cleared on every way out.
    static QCoro::Task<std::optional<CurrencyPriceMap>> startConvert(
        CurrencyPriceMap priceMap, UserSession &session, Database *db = nullptr);
    // The map of `priceMap`'s codes with the currency of `fetched` of the same code (the first
    // one); codes without one are left out with the toast.
    static CurrencyPriceMap doConvertInner(
        const CurrencyPriceMap &priceMap, const QList<Currency> &fetched);
    static bool isConverting();

    // The rows of the conversion dialog: without a source or target code three missing rows at
    // once; else after 200 ms the stored rows (the base row is the target row when the codes are
    // equal), and when the source or target row is missing the server's list (stored, stamped)
    // fills what it holds. A failed fetch leaves what the table gave. The list is fetched for the
    // user signed in at the call, under his sign-in only (none once he has left).
    static QCoro::Task<CurrencyRows> loadCurrency(QString srcSymbol, QString targetSymbol,
        QString baseSymbol, UserSession &session, Database *db = nullptr);

    // Forgets the running flag (a new settings store in tests).
    static void resetForTests();
};
