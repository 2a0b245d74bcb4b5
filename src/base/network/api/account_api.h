#pragma once

#include "base/network/api/abs_request.h"
#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class LoginData;
struct LoginRecord;
class User;

// The server area "account": sign-in, registration, passwords, bound platforms, account
// deletion and the list of logins.
//
// Passwords travel only as the digest the service expects: the lower-case hexadecimal MD5 of
// the text's UTF-8 bytes (`md5_encode`). Nothing here logs or keeps a password or its digest.
class AccountAPI
{
public:
    using ErrorCallback = AbsRequest::ErrorCallback;

    // "account" / "login": "v" the account (phone number or e-mail), "pwd" the digest of
    // `password`. Data: LoginData (LoginDataParser).
    static QCoro::Task<ApiResult<LoginData>> login(
        const QString &account, const QString &password, ErrorCallback onError = {});

    // "account" / "loginwx": "wxcode", "webauth" (the code came from the web authorisation
    // page). Data: LoginData.
    static QCoro::Task<ApiResult<LoginData>> loginByWX(
        const QString &wxCode, bool webAuth, ErrorCallback onError = {});

    // "account" / "register": "v" the JSON text of the profile the page built ("name",
    // "gender", "pwd" as a digest, "code", "account", "avatar"). Data: LoginData.
    static QCoro::Task<ApiResult<LoginData>> registerAccount(const Json &profile);

    // "account" / "getverifycode": "v" the phone number or e-mail, "t" the purpose (1
    // registration, 3 binding an e-mail or phone, 2 otherwise). Data: QString, the text under
    // "v" (StringValueParser).
    static QCoro::Task<ApiResult<QString>> getVerifyCode(const QString &account, int purpose);

    // "account" / "setpwd": "account", "code", "pwd" = `passwordDigest` as the caller made it
    // (the digest of the trimmed new password). No data.
    static QCoro::Task<ApiResult<void>> resetPassword(
        const QString &account, const QString &passwordDigest, const QString &code);

    // "account" / "bindaccount": "uid", "account", "code", "pwd" = the digest of `password`
    // (of the empty text when none is given). Data: User, read from data "user" (UserParser).
    static QCoro::Task<ApiResult<User>> bindAccount(const QString &userId, const QString &account,
        const QString &code, const QString &password);

    // "account" / "bindwx": "uid", "wxcode", "webauth". Data: User from data "user".
    static QCoro::Task<ApiResult<User>> bindWX(
        const QString &userId, const QString &wxCode, bool webAuth, ErrorCallback onError = {});

    // "account" / "bindapple": "uid", "v" the JSON text of the Apple credential
    // ("userIdentifier", "authorizationCode", "identityToken", "givenName"). Data: User.
    static QCoro::Task<ApiResult<User>> bindApple(
        const QString &userId, const Json &credential, ErrorCallback onError = {});

    // "account" / "unbind": "uid", "pt" the platform to unbind. Data: User from data "user".
    static QCoro::Task<ApiResult<User>> unbind(const QString &userId, int platform);

    // "account" / "cancelthirdaccount": "pt", "ptuid", "access_token", "webauth"; no "uid".
    // No data.
    static QCoro::Task<ApiResult<void>> deleteThirdAccount(
        int platform, const QString &platformUserId, const QString &accessToken, bool webAuth);

    // "account" / "cancelaccount": "uid", "pwd" = `passwordDigest` as the caller made it (the
    // digest of the trimmed password). No data.
    static QCoro::Task<ApiResult<void>> deleteAccount(
        const QString &userId, const QString &passwordDigest);

    // "account" / "logout": "uid". No data.
    static QCoro::Task<ApiResult<void>> logout(const QString &userId);

    // "account" / "loginrecords2": "uid". Data: QList<LoginRecord>, the records under "list".
    static QCoro::Task<ApiResult<QList<LoginRecord>>> getLoginRecords(const QString &userId);

    // "account" / "removelogin": "uid", "did" the record's id, "v" its device id. No data.
    static QCoro::Task<ApiResult<void>> removeLoginRecord(
        const QString &userId, qint64 recordId, const QString &deviceId);
};
