#include "network/api/currency_api.h"

#include "network/api/api_params.h"
#include "network/api/common_request.h"
#include "network/parser/currency_list_parser.h"

using namespace Qt::StringLiterals;

QCoro::Task<APIResult> CurrencyAPI::list(const QString &userId)
{
    return CommonRequest(u"currency"_s, u"listv2"_s)
        .userId(apiparams::uid(userId))
        .parser<CurrencyListParser>()
        .post();
}
