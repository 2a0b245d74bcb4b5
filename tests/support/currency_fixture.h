#pragma once

#include "base/config/user_api_configs.h"
#include "base/database/currency_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/currency.h"

#include "support/fake_api.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

// Currency rows and server lists for the currency tests.
namespace currency_fixture {

// A currency of type 1 with its code as name and "$" as sign.
inline Currency currency(const QString &symbol, double baseprice, qint64 iscommon = 0)
{
    Currency c;
    c.symbol = symbol;
    c.name = symbol + QStringLiteral(" name");
    c.sign = QStringLiteral("$");
    c.iscommon = iscommon;
    c.type = 1;
    c.baseprice = baseprice;
    c.pricetime = 1700000000;
    return c;
}

// The data of a "currency" / "listv2" answer holding `currencies`.
inline Json listData(const QList<Currency> &currencies)
{
    Json list = Json::array();
    for (const Currency &c : currencies)
        list.push_back(c.toJson());
    Json data = Json::object();
    data["list"] = list;
    return data;
}

inline QStringList symbolsOf(const QList<Currency> &list)
{
    QStringList out;
    for (const Currency &c : list)
        out << c.symbol;
    return out;
}

} // namespace currency_fixture

// A database file of its own, the fake service as the API host (English texts, toasts
// recorded) and the base currency "CNY" unless a test sets another.
class CurrencyTestBase
{
public:
    CurrencyTestBase()
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("currency.db")), QString());
    }

    void setBase(const QString &code) { UserApiConfigs::updateBaseCurrency(code); }
    void store(const QList<Currency> &currencies) { CurrencyDao(db.get()).saveAll(currencies); }
    // The stored row as the user signed in now sees it (his own mark laid over).
    std::optional<Currency> stored(const QString &code)
    {
        const std::optional<Currency> row = CurrencyDao(db.get()).findById(code);
        if (!row)
            return row;
        return CurrencyDao::withUserMarks({ *row }).first();
    }
    // Answers the currency list with `currencies`, after `ms`.
    void serveList(const QList<Currency> &currencies, int ms = 0)
    {
        const Json data = currency_fixture::listData(currencies);
        api.service.on(QStringLiteral("currency/listv2"), [data, ms](const FakeService::Request &) {
            return FakeService::Reply::ok(data).after(ms);
        });
    }
    void refuseList(int ms = 0)
    {
        api.service.on(QStringLiteral("currency/listv2"), [ms](const FakeService::Request &) {
            return FakeService::Reply::error(3001, QStringLiteral("No rates")).after(ms);
        });
    }
    int listRequests() const { return api.service.requestCount(QStringLiteral("currency/listv2")); }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};
