#pragma once

#include "base/records/user.h"

#include "support/fake_service.h"

#include <QHash>
#include <QList>
#include <QString>

// The server's account area for the account pages on top of a FakeService: the logins of each
// user ("account/loginrecords2", "removelogin"; the record of the requesting device, by its
// "devid" header, marked current), unbinding ("account/unbind"), binding WeChat ("bindwx"; a
// code of `boundElsewhereCode` is refused with inner code 40006), the profile ("user/update"),
// the user's switches ("user/updateconfig": "v" a map of switch names to 1, 0, a boolean or a
// text, kept in `configs` as sent; any other value refuses the whole map)
// and account deletion ("cancelaccount" checks the password digest, "cancelthirdaccount" the
// WeChat code `wechatCode`). A deleted user is gone from `users`.
//
//   FakeAccountService area(api.service);
//   area.users.insert("u100", user);
//   area.recordLogin("u100", "dev-1", "Laptop", 1700000000);
class FakeAccountService
{
public:
    using Json = FakeService::Json;

    explicit FakeAccountService(FakeService &service);

    QHash<QString, User> users;
    // The MD5 digest of each user's password (as the application sends it).
    QHash<QString, QString> passwordDigests;
    QString boundElsewhereCode = QStringLiteral("taken-code");
    QString wechatCode = QStringLiteral("wx-code");
    // Each user's switches as the service keeps them, by user id.
    QHash<QString, Json> configs;

    // Adds a login of `userId` on a device; gives its id.
    qint64 recordLogin(
        const QString &userId, const QString &deviceId, const QString &name, qint64 time);
    QList<Json> loginsOf(const QString &userId) const;

    // The logins and the id counter as one JSON object, and back (false: nothing replaced).
    Json state() const;
    bool restore(const Json &state);
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);

private:
    FakeService::Reply loginRecords(const FakeService::Request &request) const;
    FakeService::Reply removeLogin(const FakeService::Request &request);
    FakeService::Reply unbind(const FakeService::Request &request);
    FakeService::Reply bindWeChat(const FakeService::Request &request);
    FakeService::Reply update(const FakeService::Request &request);
    FakeService::Reply updateConfig(const FakeService::Request &request);
    FakeService::Reply cancel(const FakeService::Request &request);
    FakeService::Reply cancelThird(const FakeService::Request &request);
    FakeService::Reply removed(const QString &userId);

    FakeService &service_;
    QList<Json> logins_;
    qint64 nextId_ = 100;
};
