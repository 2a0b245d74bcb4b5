/*
 * Builds the requests for installment plans and reads their answers into records. Each call starts
 * from installmentRequest, adds its own parameters, picks a parser and posts. None of them is a
 * coroutine, so post() is called before the function returns, while a SentFor scope of the caller
 * is still alive.
 */
#include "base/network/api/installment_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

// Each element of "list", which must be an object, read as an Installment.
class InstallmentListParser : public AbsListParser<Installment>
{
public:
    std::optional<Installment> parseItem(const Json &element) const override
    {
        // Throws rather than returning none: an element [] ends in "expected an object, got
        // array".
        if (!element.is_object())
            throw JsonTypeError(
                "installment list: expected an object, got " + std::string(element.type_name()));
        return Installment::fromJson(element);
    }
};

// "install" read as the plan and "bills" as its bills, each when present; data is required.
class InstallmentSubmitParser : public AbsParser<InstallmentSubmitBean>
{
public:
    std::optional<InstallmentSubmitBean> parseFromJson(
        const std::optional<Json> &data) const override
    {
        // Missing data, null and an array throw here, while an empty object passes and gives a
        // bean with both members none.
        if (!data || !data->is_object())
            throw JsonTypeError("installment answer: expected a data object");
        InstallmentSubmitBean bean;
        const auto install = data->find("install");
        // A plan that is present but null counts as absent, so fromJson is not called for it.
        if (install != data->end() && !install->is_null())
            bean.install = Installment::fromJson(*install);
        const auto bills = data->find("bills");
        // Without the key the member stays none, which a caller can tell from a parsed list.
        if (bills != data->end())
            bean.bills = parseList<Bill>(*bills, [](const Json &e) { return Bill::fromJson(e); });
        return bean;
    }
};

CommonRequest<> installmentRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"installment"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<Installment>>> InstallmentAPI::list(
    const QString &userId, const SortFilter &sort)
{
    return installmentRequest(u"list"_s, userId)
        .param(u"flts"_s, TextFilter::buildFilterParams({ &sort }))
        .parser<InstallmentListParser>()
        .post();
}

QCoro::Task<ApiResult<InstallmentSubmitBean>> InstallmentAPI::submit(
    const QString &userId, const Json &plan)
{
    // No separate id is set, so whatever identifies an existing plan has to be inside `plan`.
    return installmentRequest(u"submit"_s, userId)
        .value(jsonDump(plan))
        .parser<InstallmentSubmitParser>()
        .post();
}

QCoro::Task<ApiResult<InstallmentSubmitBean>> InstallmentAPI::config(
    const QString &userId, qint64 installmentId, bool inCount, bool feeInCount)
{
    // The switches go out as numbers, not JSON booleans: true and false give incount 1 and
    // feeincount 0.
    Json settings = Json::object();
    settings["incount"] = inCount ? 1 : 0;
    settings["feeincount"] = feeInCount ? 1 : 0;
    return installmentRequest(u"config"_s, userId)
        .dataId(installmentId)
        .value(jsonDump(settings))
        .parser<InstallmentSubmitParser>()
        .post();
}

QCoro::Task<ApiResult<InstallmentSubmitBean>> InstallmentAPI::prepayment(
    const QString &userId, const Json &prepayment)
{
    return installmentRequest(u"prepay"_s, userId)
        .value(jsonDump(prepayment))
        .parser<InstallmentSubmitParser>()
        .post();
}

QCoro::Task<ApiResult<void>> InstallmentAPI::deleteInstallment(
    const QString &userId, qint64 installmentId)
{
    // Success carries no data, so the caller has to drop its own copy of the plan by the id it
    // passed.
    return installmentRequest(u"delete"_s, userId)
        .dataId(installmentId)
        .parser<EmptyParser>()
        .post();
}
