#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QString>

// The server area "currency".
class CurrencyAPI
{
public:
    // "currency" / "listv2": "uid". Data: QList<Currency>, the currencies with their rates.
    static QCoro::Task<APIResult> list(const QString &userId);
};
