/*
 * Answers the account and user requests of a FakeService from records held in memory. The
 * constructor ties each path to a member function, which reads the request's form fields, checks
 * them, changes the shared records and builds the reply. Tests fill the public hashes and add
 * logins first, then read the same hashes to see what a request changed. The saved state covers
 * only the logins and their id counter, so users, password digests and switches have to be set up
 * again by the test.
 */
#include "support/fake_account_service.h"

using Json = FakeService::Json;
using Reply = FakeService::Reply;
using Request = FakeService::Request;

namespace {

Json userAnswer(const User &user)
{
    Json data = Json::object();
    data["user"] = user.toJson();
    return data;
}

// Code 400 marks a request the handlers cannot carry out, while a wrong password or a failed
// authorisation gets 1001.
Reply refused(const QString &what)
{
    return Reply::error(400, what);
}

} // namespace

FakeAccountService::FakeAccountService(FakeService &service)
    : service_(service)
{
    // The registered handlers keep `this`, so the object must stay alive and in place for as long
    // as the service can receive requests for these paths.
    const auto on
        = [this](const char *path, Reply (FakeAccountService::*handler)(const Request &)) {
              service_.on(QString::fromLatin1(path),
                  [this, handler](const Request &r) { return (this->*handler)(r); });
          };
    // Registered by hand because `loginRecords` is const, and a pointer to a const member function
    // does not convert to the pointer type `on` takes.
    service_.on(QStringLiteral("account/loginrecords2"),
        [this](const Request &r) { return loginRecords(r); });
    on("account/removelogin", &FakeAccountService::removeLogin);
    on("account/unbind", &FakeAccountService::unbind);
    on("account/bindwx", &FakeAccountService::bindWeChat);
    on("user/update", &FakeAccountService::update);
    on("user/updateconfig", &FakeAccountService::updateConfig);
    on("account/cancelaccount", &FakeAccountService::cancel);
    on("account/cancelthirdaccount", &FakeAccountService::cancelThird);
}

qint64 FakeAccountService::recordLogin(
    const QString &userId, const QString &deviceId, const QString &name, qint64 time)
{
    // Takes the id before the counter moves on: the first login of a new object gets 100, the next
    // one 101.
    const qint64 id = nextId_++;
    logins_.append(Json { { "id", id }, { "uid", userId.toStdString() }, { "time", time },
        { "deviceid", deviceId.toStdString() }, { "name", name.toStdString() } });
    return id;
}

QList<Json> FakeAccountService::loginsOf(const QString &userId) const
{
    QList<Json> out;
    for (const Json &login : logins_) {
        if (login.value("uid", std::string()) == userId.toStdString())
            out.append(login);
    }
    return out;
}

Json FakeAccountService::state() const
{
    return fakeRecordsState(logins_, "logins", nextId_);
}

bool FakeAccountService::restore(const Json &state)
{
    return restoreFakeRecords(state, "logins", logins_, nextId_, 100);
}

void FakeAccountService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const Request &) { return Reply::error(ec, em); });
}

Reply FakeAccountService::loginRecords(const Request &request) const
{
    // Without a device header no login is marked, not even one recorded with an empty device id.
    // With "dev-1" in the header, logins on "dev-1" and "dev-2" get 1 and 0.
    const std::string device = request.header("devid").toStdString();
    Json list = Json::array();
    // Each login is a copy, so the mark added and the "uid" dropped for the answer do not reach
    // the stored records.
    for (Json login : loginsOf(request.field(QStringLiteral("uid")))) {
        // The service marks the requesting device with 1, others with 0.
        login["iscurrent"]
            = !device.empty() && login.value("deviceid", std::string()) == device ? 1 : 0;
        login.erase("uid");
        list.push_back(login);
    }
    return Reply::ok(Json { { "list", list } });
}

Reply FakeAccountService::removeLogin(const Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    const std::string device = request.field(QStringLiteral("v")).toStdString();
    // Id, user and device must all match the same record, so a known id sent with another user's
    // uid removes nothing. The loop ends at the removal, before the shifted indexes or the `login`
    // reference could be used again.
    for (qsizetype i = 0; i < logins_.size(); ++i) {
        const Json &login = logins_.at(i);
        if (login.value("id", qint64(-1)) == id && login.value("uid", std::string()) == uid
            && login.value("deviceid", std::string()) == device) {
            logins_.removeAt(i);
            return Reply::ok();
        }
    }
    return refused(QStringLiteral("No such login record."));
}

Reply FakeAccountService::unbind(const Request &request)
{
    // The iterator points into `users`, so the edits below change the stored user, and the answer
    // carries the user as it is after them.
    const auto user = users.find(request.field(QStringLiteral("uid")));
    if (user == users.end())
        return refused(QStringLiteral("No such user."));
    switch (int(fakeFieldId(request, "pt"))) {
    case 2:
        user->phone.clear();
        break;
    case 6:
        user->email.clear();
        break;
    case 7:
        user->weixinid.clear();
        break;
    default:
        return refused(QStringLiteral("pt cannot be unbound."));
    }
    return Reply::ok(userAnswer(*user));
}

Reply FakeAccountService::bindWeChat(const Request &request)
{
    const auto user = users.find(request.field(QStringLiteral("uid")));
    if (user == users.end())
        return refused(QStringLiteral("No such user."));
    // Checked before the write, so a refused code leaves the existing link as it was. The inner
    // error travels as JSON text within the outer error 8888.
    if (request.field(QStringLiteral("wxcode")) == boundElsewhereCode) {
        const Json inner
            = { { "code", 40006 }, { "msg", "This WeChat account is bound to another account." } };
        return Reply::envelope(8888, QString::fromStdString(inner.dump()));
    }
    // The link is derived from the code: "abc" gives "wx-abc".
    user->weixinid = QStringLiteral("wx-") + request.field(QStringLiteral("wxcode"));
    return Reply::ok(userAnswer(*user));
}

Reply FakeAccountService::update(const Request &request)
{
    const auto user = users.find(request.field(QStringLiteral("uid")));
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so is refused below.
    const Json info = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (user == users.end() || !info.is_object())
        return refused(QStringLiteral("v must be a map"));
    // A name or avatar that is absent or not a string is skipped, and the request still succeeds.
    if (info.contains("name") && info["name"].is_string())
        user->name = QString::fromStdString(info["name"].get<std::string>());
    if (info.contains("avatar") && info["avatar"].is_string())
        user->avatar = QString::fromStdString(info["avatar"].get<std::string>());
    return Reply::ok();
}

Reply FakeAccountService::cancel(const Request &request)
{
    const QString uid = request.field(QStringLiteral("uid"));
    // The digest must exist before it is compared: `value` gives an empty string for a user
    // without one, which would match an empty "pwd".
    if (!users.contains(uid) || !passwordDigests.contains(uid)
        || passwordDigests.value(uid) != request.field(QStringLiteral("pwd")))
        return Reply::error(1001, QStringLiteral("The password is wrong."));
    return removed(uid);
}

Reply FakeAccountService::cancelThird(const Request &request)
{
    // WeChat only: the code names the user whose WeChat link it proves.
    if (fakeFieldId(request, "pt") != 7
        || request.field(QStringLiteral("access_token")) != wechatCode)
        return Reply::error(1001, QStringLiteral("The authorisation failed."));
    // The user is chosen by platform alone, without looking at the request's uid. QHash has no
    // fixed order, so the choice is predictable only while a single user has platform 7.
    for (auto it = users.begin(); it != users.end(); ++it) {
        if (it->platform == 7)
            return removed(it.key());
    }
    return refused(QStringLiteral("No such user."));
}

Reply FakeAccountService::removed(const QString &userId)
{
    users.remove(userId);
    passwordDigests.remove(userId);
    logins_.removeIf([&userId](const Json &login) {
        return login.value("uid", std::string()) == userId.toStdString();
    });
    return Reply::ok();
}

Reply FakeAccountService::updateConfig(const Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json v = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (userId.isEmpty() || !v.is_object() || v.empty())
        return refused(QStringLiteral("v must be a map of switches"));
    // The whole map is checked before anything is stored: with {"a": 1, "b": 2} the 2 is refused
    // and "a" is not kept either. A number must be an integer, so 1.0 is refused too.
    for (const auto &[name, value] : v.items()) {
        const bool flag = value.is_boolean()
            || (value.is_number_integer()
                && (value.get<qint64>() == 0 || value.get<qint64>() == 1));
        if (!flag && !value.is_string())
            return refused(QStringLiteral("a switch is 1, 0, true or false; a choice a text"));
    }
    // `operator[]` creates a null entry for a user without switches, which becomes an object here.
    // Later maps are merged in: names sent again are overwritten, the others stay.
    Json &mine = configs[userId];
    if (!mine.is_object())
        mine = Json::object();
    for (const auto &[name, value] : v.items())
        mine[name] = value;
    return Reply::ok();
}
