#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Currency;

// The server area "currency".
class CurrencyAPI
{
public:
    // "currency" / "listv2": "uid". Data: QList<Currency>, the currencies with their rates.
    static QCoro::Task<ApiResult<QList<Currency>>> list(const QString &userId);
};
