#pragma once

#include "base/database/base_dao.h"
#include "base/records/currency.h"

#include <QList>

// The currency list with prices (`currency3`), keyed by currency code.
class CurrencyDao : public BaseDao<Currency>
{
public:
    explicit CurrencyDao(Database *db = nullptr)
        : BaseDao("currency3", db)
    { }

    std::optional<Currency> parseFromDB(const Json &row) const override
    {
        return Currency::fromJson(row);
    }

    // Stores a list from the server in one transaction, keeping the user's own choice of
    // common currencies: a stored "iscommon" of 1 or -1 wins over the list's value. Gives the
    // list as stored (with those marks).
    QList<Currency> saveAll(const QList<Currency> &currencies);
    // The currencies marked common (iscommon 1).
    QList<Currency> listSelected();
    // The currencies whose code or name holds the keyword (matched literally).
    QList<Currency> search(const QString &keyword);
};
