#include "support/fake_repeat_task_service.h"

#include "base/utils/clock.h"

#include <QByteArray>

#include <cstdio>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// A whole number written as text becomes that number, as the service stores rule values.
Json looseValue(const Json &value)
{
    if (!value.is_string())
        return value;
    const std::string &text = value.get_ref<const std::string &>();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos
        || text.size() > 9)
        return value;
    return std::stoi(text);
}

} // namespace

FakeRepeatTaskService::FakeRepeatTaskService(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("repeat_task/list"),
        [this](const FakeService::Request &r) { return list(r); });
    service_.on(QStringLiteral("repeat_task/submit"),
        [this](const FakeService::Request &r) { return submit(r); });
    service_.on(QStringLiteral("repeat_task/toggle"),
        [this](const FakeService::Request &r) { return toggle(r); });
    service_.on(QStringLiteral("repeat_task/delete"),
        [this](const FakeService::Request &r) { return remove(r); });
}

Json FakeRepeatTaskService::looseForm(const Json &task)
{
    Json out = fakeWithoutNulls(task);
    if (out.contains("data") && out["data"].is_object()) {
        Json data = fakeWithoutNulls(out["data"]);
        if (data.contains("money"))
            data["money"] = fakeAmountText(data["money"]);
        if (data.contains("fee"))
            data["fee"] = fakeAmountText(data["fee"]);
        if (data.contains("repeat") && data["repeat"].is_object()
            && data["repeat"].contains("value") && data["repeat"]["value"].is_array()) {
            for (Json &value : data["repeat"]["value"])
                value = looseValue(value);
        }
        out["data"] = data.dump();
    }
    return out;
}

Json FakeRepeatTaskService::state() const
{
    return fakeRecordsState(tasks, "tasks", nextId_);
}

bool FakeRepeatTaskService::restore(const Json &state)
{
    return restoreFakeRecords(state, "tasks", tasks, nextId_, qint64(5000));
}

Json FakeRepeatTaskService::find(qint64 id) const
{
    return findFakeRecord(tasks, id);
}

void FakeRepeatTaskService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

Json FakeRepeatTaskService::answer(const Json &task)
{
    Json data = Json::object();
    if (!answerWithoutTask)
        data["task"] = looseForm(task);
    if (!nextBills.isEmpty()) {
        Json bills = Json::array();
        for (const Json &bill : std::as_const(nextBills))
            bills.push_back(bill);
        data["bills"] = bills;
        nextBills.clear();
    }
    return data;
}

Reply FakeRepeatTaskService::list(const FakeService::Request &request) const
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    Json list = Json::array();
    for (const Json &task : tasks) {
        if (task.value("userid", Json()) == uid)
            list.push_back(looseForm(task));
    }
    return Reply::ok(Json { { "list", list } });
}

Reply FakeRepeatTaskService::submit(const FakeService::Request &request)
{
    Json task = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (!task.is_object() || !task.contains("data") || !task["data"].is_object())
        return Reply::error(400, QStringLiteral("bad task"));
    task["updatetime"] = Clock::nowSeconds();
    const Json id = task.value("id", Json());
    if (id.is_number_integer()) {
        for (Json &stored : tasks) {
            if (stored.value("id", Json()) == id) {
                // The server keeps its own counters.
                task["count"] = stored.value("count", Json(0));
                task["status"] = stored.value("status", Json(1));
                task["packid"] = stored.value("packid", id);
                stored = task;
                return Reply::ok(answer(task));
            }
        }
        return Reply::error(404, QStringLiteral("no such task"));
    }
    const qint64 newId = nextId_++;
    task["id"] = newId;
    task["packid"] = newId;
    task["status"] = 1;
    task["count"] = 0;
    task["userid"] = request.field(QStringLiteral("uid")).toStdString();
    if (!task.value("createtime", Json()).is_number())
        task["createtime"] = Clock::nowSeconds();
    tasks.append(task);
    return Reply::ok(answer(task));
}

Reply FakeRepeatTaskService::toggle(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    for (Json &task : tasks) {
        if (task.value("id", Json()) == id) {
            task["status"] = task.value("status", 0) == 1 ? 0 : 1;
            task["updatetime"] = Clock::nowSeconds();
            return Reply::ok(answer(task));
        }
    }
    return Reply::error(404, QStringLiteral("no such task"));
}

Reply FakeRepeatTaskService::remove(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks[i].value("id", Json()) == id) {
            tasks.removeAt(i);
            return Reply::ok(Json());
        }
    }
    return Reply::error(404, QStringLiteral("no such task"));
}
