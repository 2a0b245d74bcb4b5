/*
 * Turns account operations (sign-in, registration, binding, deletion, login history) into form
 * requests for the service. Each method starts from the shared `request` helper, adds its
 * parameters, picks the parser that fixes the result type, and returns the task of `post`. The
 * methods hold no state and are not coroutines themselves, so the parameters are gathered during
 * the call and the result arrives through the returned task. Some methods digest the password here
 * while others expect a finished digest, so check which one a caller must supply.
 */
#include "base/network/api/account_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/login_data.h"
#include "base/network/parser/string_value_parser.h"
#include "base/network/parser/user_parser.h"
#include "base/records/json_utils.h"
#include "base/records/login_record.h"
#include "base/utils/functions.h"

using namespace Qt::StringLiterals;

namespace {

// Each element of "list" read as a LoginRecord.
class LoginRecordListParser : public AbsListParser<LoginRecord>
{
public:
    // Returns an optional, so one element can yield no record without an exception being needed.
    std::optional<LoginRecord> parseItem(const Json &element) const override
    {
        return LoginRecord::fromJson(element);
    }
};

// Fixes the area for the whole class: action "login" gives the path "account/login". The request
// starts without a data type; the chain's `parser` call supplies it, as with `LoginDataParser` for
// `LoginData`.
CommonRequest<> request(const QString &action)
{
    return CommonRequest(u"account"_s, action);
}

} // namespace

QCoro::Task<ApiResult<LoginData>> AccountAPI::login(
    const QString &account, const QString &password, ErrorCallback onError)
{
    // Takes the plain password and digests it here; passing a digest would send the digest of a
    // digest.
    return request(u"login"_s)
        .value(account)
        .param(u"pwd"_s, md5_encode(password))
        .parser<LoginDataParser>()
        .onError(std::move(onError))
        .post();
}

QCoro::Task<ApiResult<LoginData>> AccountAPI::loginByWX(
    const QString &wxCode, bool webAuth, ErrorCallback onError)
{
    return request(u"loginwx"_s)
        .param(u"wxcode"_s, wxCode)
        .param(u"webauth"_s, webAuth)
        .parser<LoginDataParser>()
        .onError(std::move(onError))
        .post();
}

QCoro::Task<ApiResult<LoginData>> AccountAPI::registerAccount(const Json &profile)
{
    // The whole profile travels as one text parameter. Nothing is digested here, so its "pwd" must
    // already be a digest.
    return request(u"register"_s).value(jsonDump(profile)).parser<LoginDataParser>().post();
}

QCoro::Task<ApiResult<QString>> AccountAPI::getVerifyCode(const QString &account, int purpose)
{
    return request(u"getverifycode"_s)
        .value(account)
        .type(purpose)
        .parser<StringValueParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AccountAPI::resetPassword(
    const QString &account, const QString &passwordDigest, const QString &code)
{
    // The digest is sent unchanged, unlike in `login`, which does the hashing itself.
    return request(u"setpwd"_s)
        .param(u"account"_s, account)
        .param(u"code"_s, code)
        .param(u"pwd"_s, passwordDigest)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<User>> AccountAPI::bindAccount(
    const QString &userId, const QString &account, const QString &code, const QString &password)
{
    // Because even an empty password gives a 32-character digest, "pwd" is sent whether or not the
    // caller has a password. The key "user" makes the parser read that member of the data, not the
    // data object itself.
    return request(u"bindaccount"_s)
        .userId(apiparams::uid(userId))
        .param(u"account"_s, account)
        .param(u"code"_s, code)
        .param(u"pwd"_s, md5_encode(password)) // a null password digests as the empty text
        .parser<UserParser>(u"user"_s)
        .post();
}

QCoro::Task<ApiResult<User>> AccountAPI::bindWX(
    const QString &userId, const QString &wxCode, bool webAuth, ErrorCallback onError)
{
    return request(u"bindwx"_s)
        .userId(apiparams::uid(userId))
        .param(u"wxcode"_s, wxCode)
        .param(u"webauth"_s, webAuth)
        .parser<UserParser>(u"user"_s)
        .onError(std::move(onError))
        .post();
}

QCoro::Task<ApiResult<User>> AccountAPI::bindApple(
    const QString &userId, const Json &credential, ErrorCallback onError)
{
    return request(u"bindapple"_s)
        .userId(apiparams::uid(userId))
        .value(jsonDump(credential))
        .parser<UserParser>(u"user"_s)
        .onError(std::move(onError))
        .post();
}

QCoro::Task<ApiResult<User>> AccountAPI::unbind(const QString &userId, int platform)
{
    return request(u"unbind"_s)
        .userId(apiparams::uid(userId))
        .param(u"pt"_s, platform)
        .parser<UserParser>(u"user"_s)
        .post();
}

QCoro::Task<ApiResult<void>> AccountAPI::deleteThirdAccount(
    int platform, const QString &platformUserId, const QString &accessToken, bool webAuth)
{
    // The account is named by the platform, its user id there and the access token, so no `userId`
    // is needed.
    return request(u"cancelthirdaccount"_s)
        .param(u"pt"_s, platform)
        .param(u"ptuid"_s, platformUserId)
        .param(u"access_token"_s, accessToken)
        .param(u"webauth"_s, webAuth)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AccountAPI::deleteAccount(
    const QString &userId, const QString &passwordDigest)
{
    // Expects a finished digest, as `resetPassword` does.
    return request(u"cancelaccount"_s)
        .userId(apiparams::uid(userId))
        .param(u"pwd"_s, passwordDigest)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AccountAPI::logout(const QString &userId)
{
    // Post this while the sign-in is still current, since the request takes its user and token
    // from it unless a sign-in was set for it.
    return request(u"logout"_s).userId(apiparams::uid(userId)).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<QList<LoginRecord>>> AccountAPI::getLoginRecords(const QString &userId)
{
    return request(u"loginrecords2"_s)
        .userId(apiparams::uid(userId))
        .parser<LoginRecordListParser>()
        .post();
}

QCoro::Task<ApiResult<void>> AccountAPI::removeLoginRecord(
    const QString &userId, qint64 recordId, const QString &deviceId)
{
    // The record's id and its device id go as separate parameters; both must describe the same
    // login.
    return request(u"removelogin"_s)
        .userId(apiparams::uid(userId))
        .dataId(recordId)
        .value(deviceId)
        .parser<EmptyParser>()
        .post();
}
