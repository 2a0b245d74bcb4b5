#include "base/database/currency_dao.h"

#include "base/database/database.h"
#include "base/database/transaction.h"

#include <QHash>

QList<Currency> CurrencyDao::saveAll(const QList<Currency> &currencies)
{
    Transaction tx(database());
    QHash<QString, qint64> stored; // code -> the user's choice (1 or -1)
    for (const Json &row : listColumns({ "symbol", "iscommon" })) {
        const Json &symbol = row["symbol"];
        const Json &common = row["iscommon"];
        if (!symbol.is_string() || !common.is_number_integer())
            continue;
        const qint64 choice = common.get<qint64>();
        if (choice == Currency::kCommon || choice == Currency::kNotCommon)
            stored.insert(QString::fromStdString(symbol.get<std::string>()), choice);
    }
    QList<Currency> kept = currencies;
    std::vector<Json> rows;
    rows.reserve(size_t(kept.size()));
    for (Currency &currency : kept) {
        if (const auto it = stored.constFind(currency.symbol); it != stored.cend())
            currency.iscommon = *it;
        rows.push_back(currency.toDbJson());
    }
    saveAllRows(rows);
    tx.commit();
    return kept;
}

QList<Currency> CurrencyDao::listSelected()
{
    const std::vector<Currency> found
        = listAll(Where::equals({ "iscommon" }, { Currency::kCommon }));
    return QList<Currency>(found.begin(), found.end());
}

QList<Currency> CurrencyDao::search(const QString &keyword)
{
    const QString pattern = QStringLiteral("%") + escapeKeyword(keyword) + QStringLiteral("%");
    const std::string like = " LIKE ?" + escapeValue();
    const std::vector<Currency> found = listAll(Where::sql(
        { column("symbol") + like + " OR " + column("name") + like }, { pattern, pattern }));
    return QList<Currency>(found.begin(), found.end());
}
