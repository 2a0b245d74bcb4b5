/*
 * Asks the server for the currencies and their rates on behalf of one user and parses them into a
 * list.
 */
#include "base/network/api/currency_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/currency_list_parser.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResult<QList<Currency>>> CurrencyAPI::list(const QString &userId)
{
    return CommonRequest(u"currency"_s, u"listv2"_s)
        .userId(apiparams::uid(userId))
        .parser<CurrencyListParser>()
        .post();
}
