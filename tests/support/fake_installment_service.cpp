#include "support/fake_installment_service.h"

#include "base/utils/clock.h"

#include <cstdio>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

double number(const Json &object, const char *key)
{
    const Json value = object.value(key, Json());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double read = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? read : 0;
    }
    return 0;
}

Json parseValue(const FakeService::Request &request)
{
    return Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
}

} // namespace

FakeInstallmentService::FakeInstallmentService(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("installment/list"),
        [this](const FakeService::Request &r) { return list(r); });
    service_.on(QStringLiteral("installment/submit"),
        [this](const FakeService::Request &r) { return submit(r); });
    service_.on(QStringLiteral("installment/config"),
        [this](const FakeService::Request &r) { return config(r); });
    service_.on(QStringLiteral("installment/prepay"),
        [this](const FakeService::Request &r) { return prepay(r); });
    service_.on(QStringLiteral("installment/delete"),
        [this](const FakeService::Request &r) { return remove(r); });
}

Json FakeInstallmentService::looseForm(const Json &plan)
{
    Json out = fakeWithoutNulls(plan);
    for (const char *key : { "totalmoney", "totalfee", "money", "fee" }) {
        if (out.contains(key))
            out[key] = fakeAmountText(out[key]);
    }
    if (out.contains("data") && out["data"].is_object())
        out["data"] = fakeWithoutNulls(out["data"]).dump();
    return out;
}

Json FakeInstallmentService::state() const
{
    return fakeRecordsState(plans, "plans", nextId_);
}

bool FakeInstallmentService::restore(const Json &state)
{
    return restoreFakeRecords(state, "plans", plans, nextId_, qint64(6000));
}

Json FakeInstallmentService::find(qint64 id) const
{
    return findFakeRecord(plans, id);
}

int FakeInstallmentService::countOnAsset(const QString &userId, qint64 assetId) const
{
    const std::string uid = userId.toStdString();
    int count = 0;
    for (const Json &plan : plans) {
        if (plan.value("userid", Json()) == uid && plan.value("assetid", Json()) == assetId)
            ++count;
    }
    return count;
}

void FakeInstallmentService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

Json FakeInstallmentService::answer(const Json &plan)
{
    Json data = Json::object();
    if (!answerWithoutPlan)
        data["install"] = looseForm(plan);
    if (!nextBills.isEmpty()) {
        Json bills = Json::array();
        for (const Json &bill : std::as_const(nextBills))
            bills.push_back(bill);
        data["bills"] = bills;
        nextBills.clear();
    }
    return data;
}

Json *FakeInstallmentService::findOwned(const FakeService::Request &request, qint64 id)
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    for (Json &plan : plans) {
        if (plan.value("id", Json()) == id && plan.value("userid", Json()) == uid)
            return &plan;
    }
    return nullptr;
}

Reply FakeInstallmentService::list(const FakeService::Request &request) const
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    Json list = Json::array();
    for (const Json &plan : plans) {
        if (plan.value("userid", Json()) == uid)
            list.push_back(looseForm(plan));
    }
    return Reply::ok(Json { { "list", list } });
}

Reply FakeInstallmentService::submit(const FakeService::Request &request)
{
    Json plan = parseValue(request);
    if (!plan.is_object() || !plan.contains("data") || !plan["data"].is_object())
        return Reply::error(400, QStringLiteral("bad installment"));
    if (plan.value("totalcount", 0) < 1 || number(plan, "totalmoney") <= 0)
        return Reply::error(400, QStringLiteral("bad installment amounts"));
    if (plan.value("id", Json()).is_number_integer())
        return Reply::error(400, QStringLiteral("an installment cannot be changed"));
    const qint64 now = Clock::nowSeconds();
    const qint64 newId = nextId_++;
    plan["id"] = newId;
    plan["packid"] = newId;
    plan["status"] = 1;
    plan["userid"] = request.field(QStringLiteral("uid")).toStdString();
    plan["money"] = number(plan, "totalmoney");
    plan["fee"] = number(plan, "totalfee");
    plan["createtime"] = now;
    plan["updatetime"] = now;
    plans.append(plan);
    return Reply::ok(answer(plan));
}

Reply FakeInstallmentService::config(const FakeService::Request &request)
{
    Json *plan = findOwned(request, fakeFieldId(request, "did"));
    if (!plan)
        return Reply::error(404, QStringLiteral("no such installment"));
    const Json settings = parseValue(request);
    if (!settings.is_object())
        return Reply::error(400, QStringLiteral("bad settings"));
    (*plan)["incount"] = settings.value("incount", 1);
    if (!(*plan)["data"].is_object())
        (*plan)["data"] = Json::object();
    if (settings.value("feeincount", 0) == 1)
        (*plan)["data"]["feeincount"] = 1;
    else
        (*plan)["data"].erase("feeincount");
    (*plan)["updatetime"] = Clock::nowSeconds();
    return Reply::ok(answer(*plan));
}

Reply FakeInstallmentService::prepay(const FakeService::Request &request)
{
    const Json values = parseValue(request);
    if (!values.is_object() || !values.value("dataid", Json()).is_number_integer())
        return Reply::error(400, QStringLiteral("bad prepayment"));
    Json *plan = findOwned(request, values["dataid"].get<qint64>());
    if (!plan)
        return Reply::error(404, QStringLiteral("no such installment"));
    if ((*plan).value("status", 0) != 1)
        return Reply::error(400, QStringLiteral("only a running installment can be prepaid"));
    (*plan)["status"] = -1;
    (*plan)["money"] = 0.0;
    (*plan)["fee"] = 0.0;
    if (!(*plan)["data"].is_object())
        (*plan)["data"] = Json::object();
    (*plan)["data"]["prepay"] = values.value("time", Clock::nowSeconds());
    (*plan)["updatetime"] = Clock::nowSeconds();
    return Reply::ok(answer(*plan));
}

Reply FakeInstallmentService::remove(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans[i].value("id", Json()) == id && plans[i].value("userid", Json()) == uid) {
            plans.removeAt(i);
            return Reply::ok(Json());
        }
    }
    return Reply::error(404, QStringLiteral("no such installment"));
}
