/*
 * Drives the request layer against fake HTTP services and checks both ends: the fields and headers
 * that arrive, and the result code, data and toasts that come back. A test usually registers a
 * reply on a FakeApi, posts a request and lets await run the task to its end before it looks at
 * anything. Sign-in, hosts, proxy and the shared client are reached through static calls, so the
 * order of those calls within a test is part of what it checks. Tables build a new FakeApi for
 * each case, so one case's toasts and requests do not count in the next.
 */
#include "base/account/account_manager.h"
#include "base/config/configs.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/api/api_client.h"
#include "base/network/api/api_request_helper.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/client_api.h"
#include "base/network/api/common_api.h"
#include "base/network/api/common_request.h"
#include "base/network/api/sync_api.h"
#include "base/network/parser/bill_list_parser.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/int_value_parser.h"
#include "base/network/parser/string_value_parser.h"
#include "base/network/parser/sync_result_pull.h"
#include "base/network/parser/user_parser.h"
#include "base/network/proxy/proxy_http_overrides.h"
#include "base/utils/app_config.h"
#include "base/utils/device_utils.h"
#include "base/utils/functions.h"
#include "support/closed_port.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QLocale>
#include <QTcpServer>

#include <gtest/gtest.h>

using Reply = FakeService::Reply;
using Request = FakeService::Request;

namespace {

// The path under which the fake service is given its replies and asked for its requests. It has to
// match the two parts that billList passes, joined by a slash; otherwise the registered reply
// would not be the one used.
const QString kPath = QStringLiteral("bill/list");

// Gives a request with no parser, whose post() ends in an ApiResult<void>. Adding
// parser<IntValueParser>() changes the type of the result to ApiResult<qint64>, so tests pick the
// parser last or just before post().
CommonRequest<> billList()
{
    return CommonRequest(QStringLiteral("bill"), QStringLiteral("list"));
}

// The texts in the language of FakeApi, which loads English: tables of expected texts are built
// before their fake.
const S &texts()
{
    return S::load(QLocale(QLocale::English));
}

QString retryText()
{
    return texts().network_error_retry();
}

QString connectionText()
{
    return texts().network_error_connection();
}

} // namespace

// --- The envelope ---------------------------------------------------------------------------

TEST(RequestLayer, SuccessToastsTheMessageUnlessSilent)
{
    // The message and the silent flag affect nothing but the toast. The result has to be the same
    // success with the same data in the three cases.
    const struct
    {
        const char *what;
        QString em;
        bool silent;
        QStringList toasts;
    } cases[] = {
        { "no message", QString(), false, {} },
        { "message", "Saved", false, { "Saved" } },
        { "message, silent", "Saved", true, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        FakeService::Json data;
        data["v"] = 42;
        api.service.on(kPath, [&](const Request &) { return Reply::ok(data, c.em); });
        const ApiResult<qint64> result
            = api.await(billList().parser<IntValueParser>().silent(c.silent).post());
        EXPECT_TRUE(result.isSuccess());
        EXPECT_EQ(result.ec, 200);
        // QString's comparison takes a null and an empty text as equal, so this checks the text
        // alone. A test that must tell the two apart asks isNull(), as the one on failures before
        // a valid answer does.
        EXPECT_EQ(result.em, c.em.isNull() ? QString("") : c.em);
        ASSERT_TRUE(result.data.has_value());
        EXPECT_EQ(*result.data, 42);
        ASSERT_TRUE(result.json.has_value());
        // The result's json is the "data" member of the answer without the envelope around it, so
        // "v" is found at its top level.
        EXPECT_EQ((*result.json)["v"], 42);
        EXPECT_EQ(api.toasts.messages(), c.toasts);
    }
}

TEST(RequestLayer, RefusalsToastTheServerMessageOrTheRetryText)
{
    const struct
    {
        const char *what;
        int ec;
        QString em;
        bool silent;
        // With true the callback has dealt with the refusal and the standard toast is dropped;
        // with false it has merely been told and the toast still comes.
        std::optional<bool> callbackAnswer; // none: no callback
        // Differs from the message sent when that one is empty: the retry text then stands in for
        // it, even where silence keeps it from being shown.
        QString resultEm;
        QStringList toasts;
    } cases[] = {
        { "server message", 401, "Not allowed", false, {}, "Not allowed", { "Not allowed" } },
        { "empty message", 500, "", false, {}, retryText(), { retryText() } },
        { "empty message, silent", 500, "", true, {}, retryText(), {} },
        { "callback handles", 401, "Not allowed", false, true, "Not allowed", {} },
        { "callback declines", 401, "Not allowed", false, false, "Not allowed", { "Not allowed" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        api.service.on(kPath, [&](const Request &) { return Reply::error(c.ec, c.em); });
        QList<QPair<int, QString>> calls;
        // Kept in a variable because the callback is added for some cases only. The setters change
        // the request in place, so their return value can be ignored here.
        CommonRequest<> request = billList();
        request.silent(c.silent);
        if (c.callbackAnswer) {
            request.onError([&calls, answer = *c.callbackAnswer](int code, const QString &em) {
                calls.append({ code, em });
                return std::optional<bool>(answer);
            });
        }
        // A parser that makes a value even of no data: a refusal still gives none.
        const ApiResult<qint64> result = api.await(request.parser<IntValueParser>().post());
        EXPECT_FALSE(result.isSuccess());
        EXPECT_EQ(result.ec, c.ec);
        EXPECT_EQ(result.em, c.resultEm);
        EXPECT_FALSE(result.data.has_value());
        EXPECT_FALSE(result.json.has_value());
        EXPECT_EQ(api.toasts.messages(), c.toasts);
        if (c.callbackAnswer) {
            // The callback runs once for one refusal, also when it declines. It must not run again
            // before the standard toast is shown.
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].first, c.ec);
            EXPECT_EQ(calls[0].second, c.em);
        }
    }
}

TEST(RequestLayer, Code8888With40005SignsOutAndToastsEvenWhenSilent)
{
    FakeApi api;
    // Without a user signed in first, the check for a sign-out further down would hold from the
    // start and prove nothing.
    api.signIn();
    // The message of code 8888 is itself a JSON text with a code and a message of its own. The
    // inner code 40005 decides on the sign-out and the inner "msg" is what the user sees, while
    // the result keeps the whole text unread.
    const QString em = QStringLiteral(R"({"code":40005,"msg":"Signed in on another device"})");
    api.service.on(kPath, [&](const Request &) { return Reply::error(8888, em); });

    const ApiResult<void> result = api.await(billList().silent().post());
    EXPECT_EQ(result.ec, 8888);
    EXPECT_EQ(result.em, em); // the raw message
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Signed in on another device" });
}

TEST(RequestLayer, Code8888WithOtherInnerCodesKeepsTheUserSignedIn)
{
    FakeApi api;
    api.signIn();
    api.service.on(kPath, [](const Request &) {
        return Reply::error(8888, QStringLiteral(R"({"code":40006,"msg":"Bound elsewhere"})"));
    });

    // Without a callback the inner message is told.
    ApiResult<void> result = api.await(billList().post());
    EXPECT_EQ(result.ec, 8888);
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Bound elsewhere" });

    // A callback built for 40006 takes it over: its handler gets the message, no toast.
    api.toasts.clear();
    QStringList handled;
    result = api.await(billList()
                           .onError(buildOnRequestErrorWithExtraMsg(
                               40006, [&handled](const QString &msg) { handled.append(msg); }))
                           .post());
    // The callback is chosen by the inner code 40006, but the caller still gets the outer 8888:
    // handling the message does not turn the call into a success.
    EXPECT_EQ(result.ec, 8888);
    EXPECT_EQ(handled, QStringList { "Bound elsewhere" });
    EXPECT_TRUE(api.toasts.messages().isEmpty());

    // A callback for other inner codes leaves it to the standard toast.
    api.toasts.clear();
    // The list still holds the message from the step before, and the check for an empty list below
    // would fail on it.
    handled.clear();
    result = api.await(billList()
                           .onError(buildOnRequestErrorMultiple(
                               { { 8001, [&handled](const QString &msg) { handled.append(msg); } },
                                   { 40005, nullptr } }))
                           .post());
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Bound elsewhere" });
}

TEST(RequestLayer, Code8888WithAMessageThatIsNoObjectFallsBackToTheRetryText)
{
    FakeApi api;
    api.signIn();
    // For a code such as 401 the server's words are shown as they are. Under 8888 a text that
    // cannot be read as an object is not shown, and the user gets the general retry text instead.
    api.service.on(kPath, [](const Request &) { return Reply::error(8888, "not json"); });
    const ApiResult<void> result = api.await(billList().post());
    EXPECT_EQ(result.ec, 8888);
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(api.toasts.messages(), QStringList { retryText() });
}

TEST(RequestLayer, FailuresBeforeAValidAnswerGiveMinusOneAndTheirToast)
{
    const S &s = texts();
    // Which toasts appear depends on how far the answer got. A bad HTTP status gives two, first
    // the status and then the connection text. A good status with an unusable body gives one that
    // names the reason. A cut connection gives the connection text alone. The 404 case carries a
    // valid envelope with "ec" 200 to show that the HTTP status is judged first.
    const struct
    {
        const char *what;
        Reply reply;
        QStringList toasts;
    } cases[] = {
        { "HTTP 500", Reply::raw(500, "oops"),
            { s.network_error_wrong_code() + "500", connectionText() } },
        { "HTTP 404 with an envelope", Reply::raw(404, R"({"ec":200,"em":"","data":{}})"),
            { s.network_error_wrong_code() + "404", connectionText() } },
        { "body not JSON", Reply::raw(200, "<html>busy</html>"),
            { s.network_error_common() + ": the answer is not JSON" } },
        { "JSON but no object", Reply::raw(200, "[1,2]"),
            { s.network_error_common() + ": the answer is not an object" } },
        { "ec missing", Reply::raw(200, R"({"em":"x","data":{}})"),
            { s.network_error_common() + ": the answer has no integer \"ec\"" } },
        { "ec as text", Reply::raw(200, R"({"ec":"200","em":"","data":{}})"),
            { s.network_error_common() + ": the answer has no integer \"ec\"" } },
        { "connection cut", Reply::cutConnection(), { connectionText() } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        api.service.on(kPath, [&](const Request &) { return c.reply; });
        // Silence covers the server's messages only; failures are told.
        const ApiResult<qint64> result
            = api.await(billList().parser<IntValueParser>().silent().post());
        EXPECT_EQ(result.ec, -1);
        // Null and not merely empty: no envelope was accepted, so there is no server message to
        // pass on. A refusal, by contrast, leaves a text in the result.
        EXPECT_TRUE(result.em.isNull());
        EXPECT_FALSE(result.data.has_value());
        EXPECT_FALSE(result.json.has_value());
        EXPECT_EQ(api.toasts.messages(), c.toasts);
    }
}

// A redirect would carry the token, the signature and the whole form to another host: none is
// followed, whatever its kind, and it fails as any answer of a status the layer does not take.
TEST(RequestLayer, RedirectsAreFailedRequestsAndNeverFollowed)
{
    const S &s = texts();
    for (const int status : { 301, 302, 303, 307, 308 }) {
        SCOPED_TRACE(status);
        FakeApi api;
        FakeService elsewhere;
        // The target would answer with good data. If the redirect were followed, the call would
        // succeed and the checks on the code and on the data below would fail.
        elsewhere.onData(kPath, Json { { "value", 1 } });
        api.service.on(
            kPath, [&](const Request &) { return Reply::redirect(status, elsewhere.url(kPath)); });
        // Signed in and with a parameter set, the request has a token, a user id and a form to
        // lose, which is what makes an empty list at the other service worth checking.
        api.signIn("u9", "tok-9");

        const ApiResult<qint64> result
            = api.await(billList().param("v", "bills").parser<IntValueParser>().post());
        EXPECT_EQ(result.ec, -1);
        EXPECT_FALSE(result.data.has_value());
        EXPECT_EQ(api.toasts.messages(),
            (QStringList {
                s.network_error_wrong_code() + QString::number(status), connectionText() }));
        // One request and no more: the layer does not try again after a redirect either.
        EXPECT_EQ(api.service.requestCount(kPath), 1);
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the other host received nothing";
    }
}

// Offline, work the application starts by itself (a background refresh) fails quietly: signed
// out nothing is told at all; signed in, one calm offline notice (not a failure) until the
// service answers again. A user's own request tells his failure every time. The toasts of a
// background refresh wait for open dialogs to close.
TEST(RequestLayer, BackgroundRefreshesFailQuietlyWithOneOfflineNoticeWhileSignedIn)
{
    const S &s = texts();
    FakeApi api;
    // The handler below holds this variable by reference and looks at it when a request arrives.
    // Setting it between two calls therefore changes the next answer without registering a new
    // one.
    enum class Net { Off, Refusing, Answering } net = Net::Off;
    api.service.on(kPath, [&](const Request &) {
        switch (net) {
        case Net::Off:
            return Reply::cutConnection();
        case Net::Refusing:
            return Reply::error(500, QStringLiteral("busy"));
        case Net::Answering:
            break;
        }
        return Reply::ok();
    });
    // These two paths do not look at net: one fails with a bad HTTP status and the other with a
    // body that is no JSON, whatever state the list path is in. The last step needs both while the
    // service counts as reachable.
    api.service.on(
        QStringLiteral("bill/status"), [](const Request &) { return Reply::raw(502, "gateway"); });
    api.service.on(
        QStringLiteral("bill/page"), [](const Request &) { return Reply::raw(200, "<html>"); });
    // The request is posted inside the callable and not handed over as a finished task. A task
    // made beforehand would have been posted outside the scope and treated as the user's own
    // request.
    const auto background = [&](const QString &action = QStringLiteral("list")) {
        return api.await(asBackgroundRefresh(
            [&] { return CommonRequest(QStringLiteral("bill"), action).post(); }));
    };
    const auto user = [&] { return api.await(billList().post()); };

    // Signed out: the application works on this device; its own refreshes say nothing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(background().ec, -1);
    EXPECT_EQ(background(QStringLiteral("status")).ec, -1);
    EXPECT_TRUE(api.toasts.messages().isEmpty()) << api.toasts.messages().join(" | ").toStdString();
    // What the user asked for is told, signed out too.
    EXPECT_EQ(user().ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList { connectionText() });
    // Toasts pile up in the fake, so each step clears them; the exact lists compared later would
    // otherwise include those of earlier steps.
    api.toasts.clear();

    // Signed in: one calm notice, then quiet.
    api.signIn();
    // The answer has to come before the offline step. The user's own failure above was already
    // told, and until the service answers again such a failure keeps the notice back, as a later
    // step shows on its own.
    net = Net::Answering;
    EXPECT_EQ(background().ec, 200) << "the service answered: the notice may come again";
    net = Net::Off;
    EXPECT_EQ(background().ec, -1);
    ASSERT_EQ(api.toasts.requests().size(), 1);
    EXPECT_EQ(api.toasts.requests()[0].message, s.network_offline_notice());
    EXPECT_FALSE(api.toasts.requests()[0].error);
    EXPECT_TRUE(api.toasts.requests()[0].waitForDialogs);
    api.toasts.clear();
    EXPECT_EQ(background().ec, -1);
    EXPECT_EQ(background().ec, -1);
    EXPECT_TRUE(api.toasts.messages().isEmpty()) << "the next page's load says nothing new";

    // Two failures in a row give two toasts. The once-only rule belongs to the background notice
    // and must not reach requests the user started.
    EXPECT_EQ(user().ec, -1);
    EXPECT_EQ(user().ec, -1);
    ASSERT_EQ(api.toasts.requests().size(), 2) << "the user's own failures are always told";
    EXPECT_EQ(api.toasts.messages(), QStringList({ connectionText(), connectionText() }));
    EXPECT_FALSE(api.toasts.requests()[0].waitForDialogs);
    api.toasts.clear();

    // The scope marks only the requests posted within it.
    EXPECT_FALSE(BackgroundRefresh::active());

    // A user's failure told since the last answer: no offline notice after it.
    net = Net::Answering;
    EXPECT_EQ(background().ec, 200);
    net = Net::Off;
    // The order is the point here: the user's failure comes first, so the background failure after
    // it adds nothing, and one connection text is left in the list.
    EXPECT_EQ(user().ec, -1);
    EXPECT_EQ(background().ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList({ connectionText() }));
    api.toasts.clear();

    // An answer that refuses shows the service is reached: its own message stays, and the next
    // offline failure is told again, once.
    net = Net::Refusing;
    // This 500 is the code inside the envelope of an HTTP answer that came through, so it counts
    // as reaching the service. The 502 of the status path is an HTTP status and gives -1.
    EXPECT_EQ(background().ec, 500);
    ASSERT_EQ(api.toasts.requests().size(), 1);
    EXPECT_EQ(api.toasts.requests()[0].message, QStringLiteral("busy"));
    EXPECT_TRUE(api.toasts.requests()[0].waitForDialogs);
    api.toasts.clear();
    net = Net::Off;
    EXPECT_EQ(background().ec, -1);
    // Two failures but one notice in the check below: the refusal allowed the notice again, the
    // first failure used it up and the second stays quiet.
    EXPECT_EQ(background().ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList({ s.network_offline_notice() }));
    api.toasts.clear();

    // A bad status or a body that is not the service's is no offline state: logged only, with
    // the notice still possible after it.
    net = Net::Answering;
    // Needed because the notice was used up a moment ago. This answer allows it again, so that its
    // appearance at the end shows that the two failures in between neither told it nor spent it.
    EXPECT_EQ(background().ec, 200);
    EXPECT_EQ(background(QStringLiteral("status")).ec, -1);
    EXPECT_EQ(background(QStringLiteral("page")).ec, -1);
    EXPECT_TRUE(api.toasts.messages().isEmpty()) << api.toasts.messages().join(" | ").toStdString();
    net = Net::Off;
    EXPECT_EQ(background().ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList({ s.network_offline_notice() }));
}

TEST(RequestLayer, UnreachableHostGivesTheConnectionToast)
{
    FakeApi api;
    // Nothing listens on this port, so no connection comes about at all. That differs from a
    // connection cut by the service after the request arrived, yet the user is told the same.
    ServerHostConfig::updateSelectHost(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    const ApiResult<void> result = api.await(billList().post());
    EXPECT_EQ(result.ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList { connectionText() });
}

TEST(RequestLayer, TimeOutOfOneRequestLeavesTheSharedClientAlone)
{
    FakeApi api;
    // The reply takes 3000 ms and the request below allows 1 s, so the time-out strikes well
    // before the answer. The second path answers at once and serves to probe the client before and
    // after.
    api.service.on(kPath, [](const Request &) { return Reply::ok().after(3000); });
    api.service.onData(QStringLiteral("bill/other"), Json::object());
    ASSERT_TRUE(api.await(CommonRequest("bill", "other").post()).isSuccess());
    // Taken after a first successful call, when the shared client exists. Taken earlier, the count
    // would include that first build and the comparison below would fail.
    const int builds = ApiClient::buildCount();

    const ApiResult<void> result = api.await(billList().post(/*timeOutInSec=*/1));
    EXPECT_EQ(result.ec, -1);
    // Depends on the time at which the test runs: in peak periods a time-out is not told,
    // otherwise it is. The code -1 is expected in both cases.
    if (isNetworkPeakPeriod()) {
        EXPECT_TRUE(api.toasts.messages().isEmpty());
    } else {
        EXPECT_EQ(api.toasts.messages(),
            QStringList { S::current().network_error_timeout() + " (type=receiveTimeout)" });
    }
    // The shared client (25 s) is still the one in use.
    EXPECT_EQ(ApiClient::buildCount(), builds);
    EXPECT_TRUE(api.await(CommonRequest("bill", "other").post()).isSuccess());
    EXPECT_EQ(ApiClient::buildCount(), builds);
}

TEST(RequestLayer, DataOfTheWrongFormIsAFailedCallNotAnException)
{
    const struct
    {
        const char *what;
        // Each body is valid JSON with "ec" 200, so the envelope is accepted and the failure comes
        // from the parser alone. The result still becomes -1, and a caller does not have to catch
        // anything.
        QByteArray body;
    } cases[] = {
        { "list is a text", R"({"ec":200,"em":"ok","data":{"list":"x"}})" },
        { "bill without id", R"({"ec":200,"em":"ok","data":{"list":[{"name":"x"}]}})" },
        { "bill id of another kind", R"({"ec":200,"em":"ok","data":{"list":[{"id":[1]}]}})" },
        { "data is a number", R"({"ec":200,"em":"ok","data":5})" },
        { "element no object", R"({"ec":200,"em":"ok","data":{"list":[7]}})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        api.service.on(kPath, [&](const Request &) { return Reply::raw(200, c.body); });
        const ApiResult<QList<Bill>> result = api.await(billList().parser<BillListParser>().post());
        EXPECT_EQ(result.ec, -1);
        EXPECT_FALSE(result.data.has_value());
        // The generic failure, not the server's "ok".
        EXPECT_EQ(api.toasts.messages(), QStringList { S::current().network_error_common() });
    }
}

TEST(RequestLayer, ACallWithoutDataAcceptsDataOfAnyForm)
{
    // Data that a reading parser refuses (a number, a list, a text) does not fail a call whose
    // answer matters only by its code, with the parser that reads nothing or with none.
    for (const char *body : { R"({"ec":200,"em":"","data":5})", R"({"ec":200,"em":"","data":[1]})",
             R"({"ec":200,"em":"","data":"x"})" }) {
        SCOPED_TRACE(body);
        FakeApi api;
        api.service.on(kPath, [&](const Request &) { return Reply::raw(200, body); });
        const ApiResult<void> empty = api.await(billList().parser<EmptyParser>().post());
        EXPECT_EQ(empty.ec, 200);
        // The data was there, but with the parser that reads nothing it is not handed on as raw
        // JSON either.
        EXPECT_FALSE(empty.json.has_value());
        EXPECT_EQ(api.await(billList().post()).ec, 200);
        EXPECT_TRUE(api.toasts.messages().isEmpty());
    }
}

TEST(RequestLayer, DataFormsThatMeanNothingAreNone)
{
    // A null, a missing member and an empty list are three ways to say that there is no data. None
    // of them makes a reading parser fail, although a list with an element in it, such as [1],
    // would be refused.
    for (const char *body : { R"({"ec":200,"em":"","data":null})", R"({"ec":200,"em":""})",
             R"({"ec":200,"em":"","data":[]})" }) {
        SCOPED_TRACE(body);
        FakeApi api;
        api.service.on(kPath, [&](const Request &) { return Reply::raw(200, body); });
        const ApiResult<QList<Bill>> bills = api.await(billList().parser<BillListParser>().post());
        ASSERT_TRUE(bills.isSuccess());
        ASSERT_TRUE(bills.data.has_value());
        EXPECT_TRUE(bills.data->isEmpty());
        // Same answers, other outcome: the list parser makes an empty list, the text parser makes
        // no value. A caller of the latter must therefore check the data as well as the success.
        const ApiResult<QString> text = api.await(billList().parser<StringValueParser>().post());
        ASSERT_TRUE(text.isSuccess());
        EXPECT_FALSE(text.data.has_value());
    }
}

TEST(RequestLayer, AParserWithAKeyReadsTheValueUnderIt)
{
    FakeApi api;
    Json withUser;
    withUser["user"] = { { "id", "u1" }, { "name", "Inner" } };
    // A second id outside the nested user. Were the outer object read instead of the one under the
    // key, the name checked below would not be "Inner".
    withUser["id"] = "outer";
    api.service.onData("user/bind", withUser);
    api.service.onData("user/plain", { { "id", "u2" }, { "name", "Whole" } });

    ApiResult<User> result = api.await(
        CommonRequest("user", "bind").parser<UserParser>(QStringLiteral("user")).post());
    ASSERT_TRUE(result.data.has_value());
    EXPECT_EQ(result.data->name, "Inner");
    // The raw data still holds what the parser read.
    ASSERT_TRUE(result.json.has_value());
    EXPECT_EQ(*result.json, withUser);

    // The same key is asked for, but this answer has no "user" member, so the data as a whole is
    // read as the user.
    result = api.await(
        CommonRequest("user", "plain").parser<UserParser>(QStringLiteral("user")).post());
    ASSERT_TRUE(result.data.has_value());
    EXPECT_EQ(result.data->name, "Whole");
}

// The pulled page's bills are read while its answer is parsed (the parser's tap): the page must
// read as its tree would, and an answer that is no JSON or of the wrong form fails the call.
TEST(RequestLayer, APulledPageIsReadWhileItsAnswerIsParsed)
{
    // The %1 is filled in by QString's arg(), which is why billOf goes from a std::string to a
    // QString and back.
    const std::string bill = R"({"id":%1,"userid":"u1","type":0,"status":1,"time":1,"money":2.5})";
    const auto billOf
        = [&bill](int id) { return QString::fromStdString(bill).arg(id).toStdString(); };
    // The members of a page besides its bills. The count is a fixed 2 and is compared as sent; it
    // is not held against the number of bills, so cases with one bill or none use the same text.
    const std::string params = R"("deletes":[4],"bookid":1,"pageoffset":0,"hasmore":0,"count":2)";
    const auto answer = [&](const std::string &data) {
        return QByteArray::fromStdString(R"({"ec":200,"em":"","data":{)" + data + "}}");
    };
    const struct
    {
        const char *what;
        QByteArray body;
        // A worked case: changes holding bill 1, the text "x" and {"id":3} give 1 bill and 2
        // unread elements, as the last two lack what a bill needs. For the cut inside a bill, 37
        // characters come before bill 1, which is 63 long; the first 90 therefore end 53
        // characters into it, within the key "money".
        int bills; // -1: the call fails; -2: no "changes"
        int unread = 0;
    } cases[] = {
        { "two bills", answer(R"("changes":[)" + billOf(1) + "," + billOf(2) + "]," + params), 2 },
        { "the list after objects and lists in the data",
            answer(R"("lasttimes":{"-1":{"a":[1]}},"x":[{"y":{}}],"changes":[)" + billOf(1) + ","
                + billOf(2) + "]," + params),
            2 },
        { "the data before the code",
            QByteArray::fromStdString(
                R"({"data":{"changes":[)" + billOf(1) + "]," + params + R"(},"em":"","ec":200})"),
            1 },
        { "an element that is no bill kept unread",
            answer(R"("changes":[)" + billOf(1) + R"(,"x",{"id":3}],)" + params), 1, 2 },
        { "a list under the same key outside the data is not the page's",
            QByteArray::fromStdString(R"({"changes":[)" + billOf(1) + R"(],"ec":200,"data":{)"
                + params + R"(,"x":{"changes":[)" + billOf(2) + "]}}}"),
            -2 },
        { "the last list of a key sent twice wins",
            answer(R"("changes":[)" + billOf(1) + "," + billOf(2) + R"(],"changes":[)" + billOf(3)
                + "]," + params),
            1 },
        { "a null list after a list",
            answer(R"("changes":[)" + billOf(1) + R"(],"changes":null,)" + params), 0 },
        { "cut short inside a bill",
            answer(R"("changes":[)" + billOf(1) + "," + billOf(2)).left(90), -1 },
        { "cut short after the list",
            answer(R"("changes":[)" + billOf(1) + "]," + params).chopped(1), -1 },
        { "text after the answer", answer(R"("changes":[)" + billOf(1) + "]," + params) + " x",
            -1 },
        { "a list that is a text", answer(R"("changes":"[]",)" + params), -1 },
        { "a list that is an object", answer(R"("changes":{"a":1},)" + params), -1 },
        { "no deletes",
            answer(R"("changes":[)" + billOf(1)
                + R"(],"bookid":1,"pageoffset":0,"hasmore":0,"count":1)"),
            -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        api.service.on(QStringLiteral("syncv2/pull"),
            [&](const Request &) { return Reply::raw(200, c.body); });
        const ApiResult<SyncResultPull> result
            = api.await(SyncApi::pull(QStringLiteral("u1"), -1, Json(), 0, QString()));
        // A failed call has no page, so the case ends here; the checks below read the data without
        // asking again.
        if (c.bills == -1) {
            EXPECT_EQ(result.ec, -1);
            EXPECT_FALSE(result.data.has_value());
            continue;
        }
        ASSERT_TRUE(result.isSuccess());
        ASSERT_TRUE(result.data.has_value());
        const SyncResultPull &page = *result.data;
        EXPECT_EQ(page.deletes, QList<qint64> { 4 });
        EXPECT_EQ(page.params.count, 2);
        EXPECT_EQ(page.unreadBills.size(), c.unread);
        // The page is good but has no list: the lists named "changes" in this case lie beside the
        // data or deeper inside it. A missing list and an empty one must stay distinct.
        if (c.bills == -2) {
            EXPECT_FALSE(page.changes.has_value());
            continue;
        }
        ASSERT_TRUE(page.changes.has_value());
        ASSERT_EQ(int(page.changes->size()), c.bills);
        // The bills went to the tap: the answer's tree holds an empty list in their place.
        ASSERT_TRUE(result.json.has_value());
        // Whether the place holds an empty list or a null depends on the answer: the case with a
        // null list after a list ends in the latter.
        const Json &tree = result.json->at("changes");
        EXPECT_TRUE(tree.is_null() || (tree.is_array() && tree.empty())) << tree.dump();
        // What the tree reads from the same answer.
        const Json data = Json::parse(c.body.toStdString())["data"];
        // The same body is parsed once more without the tap and read from the full tree, as the
        // yardstick. Where a key is sent twice the tree keeps the last value, so the tap has to
        // let go of the bills of an earlier list to match it.
        const SyncResultPull fromTree = SyncResultPull::fromJson(data);
        // Stops the test if the sizes differ, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(fromTree.changes->size(), page.changes->size());
        for (size_t i = 0; i < page.changes->size(); ++i)
            EXPECT_EQ((*page.changes)[i].rowJson().dump(), (*fromTree.changes)[i].row.dump());
        EXPECT_EQ(page.unreadBills, fromTree.unreadBills);
    }
}

TEST(RequestLayer, ARequestWithoutPathFailsWithoutSending)
{
    FakeApi api;
    // Built without an area and an action, unlike the requests from billList. The parameter alone
    // gives it nowhere to go, and it fails before anything reaches the service.
    CommonRequest<> request;
    request.param("a", 1);
    const ApiResult<void> result = api.await(request.post());
    EXPECT_EQ(result.ec, -1);
    EXPECT_TRUE(api.service.requests().isEmpty());
}

// --- What is sent ---------------------------------------------------------------------------

TEST(RequestLayer, ParameterRules)
{
    FakeApi api;
    api.service.onData(kPath, Json::object());
    const std::optional<qint64> none;
    CommonRequest<> request = billList();
    // Four of these leave no trace: the second "k", the empty key, the optional without a value
    // and the null text. The empty text is not dropped, since an empty value can be a meaningful
    // one to send.
    request.param("k", 1)
        .param("k", 2) // the first value wins
        .param("", "empty key")
        .param("none", none)
        .param("nulltext", QString())
        .param("emptytext", "")
        .param("flag", true)
        .param("amount", 12.0)
        .param("big", qint64(1700000000123456789))
        .param("text", QStringLiteral("a&b=c+d 记账%"))
        .userId("u7")
        .dataId(5)
        .bookId(-1)
        .type(2)
        .value(QStringLiteral(R"({"x":[1,2]})"))
        .pageIndex(3);
    ASSERT_TRUE(api.await(request.post()).isSuccess());

    const Request sent = *api.service.lastRequest(kPath);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    // The comparison covers order as well as content: fields go out in the order of the calls. The
    // double 12.0 keeps its fraction as "12.0". The integer 1700000000123456789 lies above 2^53
    // and has to arrive digit by digit, which it would not after a trip through a double. No "fr"
    // is expected, as nobody is signed in.
    const QList<QPair<QString, QString>> expected {
        { "k", "1" },
        { "emptytext", "" },
        { "flag", "true" },
        { "amount", "12.0" },
        { "big", "1700000000123456789" },
        { "text", "a&b=c+d 记账%" },
        { "uid", "u7" },
        { "did", "5" },
        { "bookid", "-1" },
        { "t", "2" },
        { "v", R"({"x":[1,2]})" },
        { "page", "3" },
    };
    EXPECT_EQ(sent.fields, expected);
}

TEST(RequestLayer, FrAndUtokenOnlyWhenSignedIn)
{
    FakeApi api;
    api.service.onData(kPath, Json::object());

    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    Request sent = *api.service.lastRequest(kPath);
    EXPECT_FALSE(sent.hasField("fr"));
    EXPECT_FALSE(sent.hasHeader("utoken"));

    // A user without a token is not signed in.
    User user;
    user.id = "u5";
    // Makes the user known but passes no token, which is the state between being signed out and
    // being signed in.
    AccountManager::accountManager().onPreLogin(user, std::nullopt);
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    sent = *api.service.lastRequest(kPath);
    EXPECT_FALSE(sent.hasField("fr"));
    EXPECT_FALSE(sent.hasHeader("utoken"));

    api.signIn("u9", "tok-9");
    ASSERT_TRUE(api.await(billList().param("a", "1").post()).isSuccess());
    sent = *api.service.lastRequest(kPath);
    // The layer adds "fr" after the caller's own parameters, so it comes last in the form.
    EXPECT_EQ(sent.fields.last(), qMakePair(QString("fr"), QString("u9")));
    EXPECT_EQ(sent.header("utoken"), "tok-9");

    // A caller's own "fr" stays.
    ASSERT_TRUE(api.await(billList().param("fr", "share").post()).isSuccess());
    sent = *api.service.lastRequest(kPath);
    EXPECT_EQ(sent.field("fr"), "share");
}

// A request posted after a wait for the user who asked before it goes out only in his sign-in,
// with his id and token; after a sign-out or another user's sign-in it is not sent at all.
TEST(RequestLayer, ARequestSentForAUserGoesOutOnlyInHisSignIn)
{
    for (const FakeApi::SignInChange &change : FakeApi::signInChanges()) {
        // A request can be tied to its user in two ways, by a scope around the call that posts it
        // or by a setter on the request. Both have to obey the same rule in each kind of sign-in
        // change.
        for (const bool scoped : { false, true }) {
            SCOPED_TRACE(std::string(change.name) + (scoped ? ", scope" : ", setter"));
            FakeApi api;
            api.service.onData(kPath, Json { { "value", 5 } });
            api.signIn();
            // Taken before the change, as a caller would do before it waits. Taken afterwards it
            // would describe the new state, and a request that must be held back could go out.
            const RequestUser asker = RequestUser::of(QStringLiteral("u100"));
            change.meanwhile(api);

            const ApiResult<qint64> result = api.await(scoped
                    ? sentFor(asker,
                        [] { return billList().userId("u100").parser<IntValueParser>().post(); })
                    : billList().userId("u100").sentFor(asker).parser<IntValueParser>().post());
            EXPECT_EQ(result.isSuccess(), change.kept);
            // Holding a request back is no failure to tell the user about, so there is no toast
            // although the code is -1.
            EXPECT_TRUE(api.toasts.messages().isEmpty());
            if (!change.kept) {
                EXPECT_EQ(api.service.requestCount(kPath), 0) << "nothing went out";
                EXPECT_EQ(result.ec, -1);
                continue;
            }
            const Request sent = *api.service.lastRequest(kPath);
            EXPECT_EQ(sent.field("fr"), "u100");
            EXPECT_EQ(sent.header("utoken"), "token-100");
        }
    }

    // Outside a scope a request goes out in the sign-in of the moment it is posted; a user who
    // is not the one signed in when he asks has no sign-in to send in.
    FakeApi api;
    api.service.onData(kPath, Json::object());
    api.signIn("u9", "tok-9");
    // User u9 is signed in, so u8 has no sign-in to be tied to and the request is refused before
    // it is sent.
    EXPECT_FALSE(api.await(billList().sentFor(RequestUser::of("u8")).post()).isSuccess());
    EXPECT_EQ(api.service.requestCount(kPath), 0);
    {
        const SentFor scope(RequestUser::of("u9"));
        // A QCoro task starts to run as soon as it is created, not when it is awaited. The request
        // is thus posted while u9 is signed in, and the sign-in of u8 on the next line comes too
        // late to stop it.
        QCoro::Task<ApiResult<void>> inScope = billList().post();
        api.signIn("u8", "tok-8");
        EXPECT_TRUE(api.await(std::move(inScope)).isSuccess()) << "taken as it is posted";
    }
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    // The scope ended with the block above, so this request is no longer tied to u9 and carries
    // the token of u8.
    EXPECT_EQ(api.service.lastRequest(kPath)->header("utoken"), "tok-8");
}

TEST(RequestLayer, HeadersAndSignedIdentity)
{
    // The time goes into the signed identity, so it has to stand still for the values below to be
    // computed in the test as well.
    FakeClock clock(1717171717171LL);
    FakeApi api;
    api.service.onData(kPath, Json::object());
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    const Request sent = *api.service.lastRequest(kPath);
    const AppConfig &config = AppConfig::current();

    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("VS"), "1326");
    EXPECT_EQ(sent.header("VSN"), "4.1.9");
    EXPECT_EQ(sent.header("os"), "7");
    EXPECT_EQ(sent.header("devid"), Configs::getDeviceID().toUtf8());
    EXPECT_EQ(sent.header("devid").size(), 36);
    EXPECT_FALSE(sent.header("osvs").isEmpty());
    EXPECT_FALSE(sent.header("osvs").contains(' ')); // URI-component encoded
    EXPECT_EQ(sent.header("Pkg"), config.applicationId.toUtf8());
    EXPECT_EQ(sent.header("Devbrand"), "Windows");
    EXPECT_EQ(sent.header("Devname"), "Windows");
    EXPECT_EQ(sent.header("Mk"), config.channel.toUtf8());
    EXPECT_EQ(sent.header("Ctrl"), "bill");
    EXPECT_EQ(sent.header("Act"), "list");
    EXPECT_EQ(sent.header("Clang"), QLocale::languageToCode(QLocale::system().language()).toUtf8());
    // The offset is sent in seconds: 8 hours × 3600 = 28800.
    EXPECT_EQ(sent.header("timezoneoffset"), "28800"); // Asia/Shanghai

    // The identity: md5 of the package id, now + build + addend, area, action and the salt;
    // the token chains it with the other two salts.
    const QString n = QString::number(1717171717171LL + 1326 + config.requestIdAddend);
    // The number in n is 1717171717171 + 1326 = 1717171718497, plus the addend of the
    // configuration. It is joined in as decimal text, and the order of the parts matters: swapping
    // two of them gives another hash.
    const QString requestId
        = md5_encode(config.applicationId + n + "bill" + "list" + config.requestIdSalt);
    const QString h = md5_encode(requestId + config.requestIdHashSalt);
    const QString token = md5_encode(requestId + config.requestTokenSalt + "bill" + h + "list");
    EXPECT_EQ(sent.header("Reqidv2"), requestId.toUtf8());
    EXPECT_EQ(sent.header("Tok"), token.toUtf8());
    // An MD5 hash written as hex digits has 32 of them. This guards the helper itself, since an
    // empty result on both sides would also compare as equal.
    EXPECT_EQ(requestId.size(), 32);

    // Another moment, another area: another identity.
    clock.advance(1);
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_NE(api.service.lastRequest(kPath)->header("Reqidv2"), requestId.toUtf8());

    // The caller's time-zone offset replaces the current one; the first value wins.
    ASSERT_TRUE(api.await(billList().header(-18000).header(3600).post()).isSuccess());
    const Request withOffset = *api.service.lastRequest(kPath);
    EXPECT_EQ(withOffset.header("timezoneoffset"), "-18000");
    int offsets = 0;
    // Looking a header up by name would not reveal that it was sent twice, so the matching ones
    // are counted. Letter case is ignored because HTTP header names do not depend on it.
    for (const auto &header : withOffset.headers)
        offsets += header.first.compare("timezoneoffset", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(offsets, 1);
}

// --- Hosts, clients and proxy ---------------------------------------------------------------

TEST(RequestLayer, ClientFollowsRouteRegionAndPushedHostWhenRebuilt)
{
    FakeApi api;
    // Three services stand for three hosts. Each counts its own requests, so the one whose count
    // grows shows which host the client was using.
    FakeService second;
    FakeService third;
    for (FakeService *service : { &api.service, &second, &third })
        service->onData(kPath, Json::object());

    // No route selected: the pushed host is used once a client is built on it.
    ServerHostConfig::updateSelectHost(QString());
    ServerHostConfig::updateConfigHost(api.service.baseUrl().toString());
    // A pushed host by itself does not replace a client that is already built. Dropping the client
    // makes the next request build one, which then takes the pushed host.
    ApiClient::drop();
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(api.service.requestCount(kPath), 1);

    // A newly pushed host waits for the next client.
    ServerHostConfig::updateConfigHost(second.baseUrl().toString());
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    // Still the first service: its count goes from 1 to 2 although the second host was pushed just
    // before.
    EXPECT_EQ(api.service.requestCount(kPath), 2);

    // A route change builds a new client at once.
    ServerHostConfig::updateSelectHost(third.baseUrl().toString());
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(third.requestCount(kPath), 1);

    // Back to the default route: the pushed host of now.
    ServerHostConfig::updateSelectHost(QString());
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    // The host pushed two steps ago is used here for the first time, because going back to the
    // default route had a new client built.
    EXPECT_EQ(second.requestCount(kPath), 1);

    // A region switch builds a new client on the other region's host.
    ServerHostConfig::updateOverSeasConfigHost(third.baseUrl().toString());
    // The other region's host was set just before, so it is in place when the switch has the
    // client rebuilt. The third service now counts 2, one from its time as the selected route and
    // one from this step.
    ImageHostConfig::updateLocation(true);
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(third.requestCount(kPath), 2);
}

TEST(RequestLayer, RequestsInFlightSurviveAClientChange)
{
    FakeApi api;
    FakeService second;
    // The delay of 300 ms keeps the first two requests open while the host is changed below. With
    // an immediate reply they might be over by then.
    api.service.on(kPath, [](const Request &) { return Reply::ok().after(300); });
    second.onData(kPath, Json::object());

    QCoro::Task<ApiResult<void>> first = billList().post();
    QCoro::Task<ApiResult<void>> other = billList().post();
    // Comes between the posts and not after the awaits: two requests are already under way on the
    // old client when the route moves, and the third is posted on the new one.
    ServerHostConfig::updateSelectHost(second.baseUrl().toString());
    QCoro::Task<ApiResult<void>> third = billList().post();

    EXPECT_TRUE(api.await(std::move(first)).isSuccess());
    EXPECT_TRUE(api.await(std::move(other)).isSuccess());
    EXPECT_TRUE(api.await(std::move(third)).isSuccess());
    // Each request stays with the host it was posted to: two at the old one and one at the new
    // one. None is sent again or moved because of the change.
    EXPECT_EQ(api.service.requestCount(kPath), 2);
    EXPECT_EQ(second.requestCount(kPath), 1);
}

TEST(RequestLayer, ProxySettingAndProxyUnderTest)
{
    FakeApi api;
    FakeService proxy;
    FakeService testProxy;
    for (FakeService *service : { &proxy, &testProxy })
        service->onData(kPath, Json::object());
    // A host that is reachable only behind the proxy (directly, its port is closed): the
    // request must go through it. (Hosts must pass the https rule; under test that allows plain
    // http on the loopback address, which a plain-http proxy can carry.)
    const int behindProxy = closedPort();
    ServerHostConfig::updateSelectHost(QStringLiteral("http://127.0.0.1:%1/").arg(behindProxy));

    ServerHostConfig::setServerProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    ASSERT_EQ(proxy.requestCount(kPath), 1);
    // The Host header names the closed port and not the proxy's own, so the proxy received a
    // request meant for somebody else and was not simply called directly.
    EXPECT_EQ(proxy.lastRequest(kPath)->header("Host"),
        QStringLiteral("127.0.0.1:%1").arg(behindProxy).toUtf8());

    // The proxy under test serves exactly the next new client.
    ProxyHttpOverrides::setTestProxy(QStringLiteral("127.0.0.1:%1").arg(testProxy.port()));
    // The current client keeps the proxy it was built with. Only a new one picks up the proxy
    // under test, so the drop has to follow the setting and come before the request.
    ApiClient::drop();
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(testProxy.requestCount(kPath), 1);
    // Building the client has used the setting up. The next drop therefore leads back to the
    // ordinary proxy, whose count rises to 2.
    EXPECT_TRUE(ProxyHttpOverrides::testProxy().isEmpty());
    ApiClient::drop();
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(proxy.requestCount(kPath), 2);

    // No proxy: direct again (and the host behind the proxy is not reachable).
    ServerHostConfig::setServerProxy(QString());
    // The route has to change along with the proxy: the earlier host cannot be reached directly,
    // so the request would fail for a reason that has nothing to do with the proxy setting.
    ServerHostConfig::updateSelectHost(api.service.baseUrl().toString());
    api.service.onData(kPath, Json::object());
    ASSERT_TRUE(api.await(billList().post()).isSuccess());
    EXPECT_EQ(api.service.requestCount(kPath), 1);
    EXPECT_EQ(proxy.requestCount(kPath), 2);
}

TEST(ProxyHttpOverrides, ParsesHostAndPort)
{
    // Spaces around the text are dropped. An IPv6 address needs brackets, which are not part of
    // the host: "[::1]:8080" gives "::1" and 8080, while "::1:8080" is refused because the end of
    // the address is unclear. The port must be a whole number from 1 to 65535, so 0, 65536 and
    // "80x" are refused, as are a missing host and a missing port.
    const struct
    {
        const char *text;
        bool valid;
        QString host;
        int port;
    } cases[] = {
        { "127.0.0.1:8888", true, "127.0.0.1", 8888 },
        { " proxy.lan:3128 ", true, "proxy.lan", 3128 },
        { "[::1]:8080", true, "::1", 8080 },
        { "::1:8080", false, {}, 0 },
        { "proxy.lan", false, {}, 0 },
        { "proxy.lan:", false, {}, 0 },
        { ":8080", false, {}, 0 },
        { "proxy.lan:0", false, {}, 0 },
        { "proxy.lan:65536", false, {}, 0 },
        { "proxy.lan:80x", false, {}, 0 },
        { "", false, {}, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QNetworkProxy> proxy = ProxyHttpOverrides::parse(c.text);
        ASSERT_EQ(proxy.has_value(), c.valid);
        // A refused text gives no proxy at all, so the host and port in those rows are fillers
        // that are not compared.
        if (proxy) {
            EXPECT_EQ(proxy->type(), QNetworkProxy::HttpProxy);
            EXPECT_EQ(proxy->hostName(), c.host);
            EXPECT_EQ(proxy->port(), c.port);
        }
    }
}

// --- Calls of this layer --------------------------------------------------------------------

TEST(CommonAPI, UploadTokenSendsKindAndRegion)
{
    FakeApi api;
    api.service.onData("common/uploadtoken", { { "v", "upload-token-1" } });

    ApiResult<QString> result = api.await(CommonAPI::getUploadToken("u1", 1));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data, QString("upload-token-1"));
    Request sent = *api.service.lastRequest("common/uploadtoken");
    // In this region the location is sent as an empty text and not left out, which fits the rule
    // that empty texts are kept and null ones dropped.
    const QList<QPair<QString, QString>> mainland { { "uid", "u1" }, { "dt", "1" },
        { "location", "" } };
    EXPECT_EQ(sent.fields, mainland);

    ImageHostConfig::updateLocation(true);
    // The region switch also changes the host that new clients use, so the route is pointed at the
    // fake service again before the next call.
    ServerHostConfig::updateSelectHost(api.service.baseUrl().toString());
    result = api.await(CommonAPI::getUploadToken("u1", 3));
    sent = *api.service.lastRequest("common/uploadtoken");
    EXPECT_EQ(sent.field("dt"), "3");
    EXPECT_EQ(sent.field("location"), "xp");
}

TEST(ClientAPI, UploadLogLeavesOutEmptyPartsAndAddsTheUserLast)
{
    FakeApi api;
    api.service.onData("client/log", Json::object());

    // The null text leaves out "v" and the missing parameters leave out "json". With nobody signed
    // in there is no "uid" or "fr" either, and a single field remains.
    ASSERT_TRUE(api.await(ClientAPI::uploadLog("open_appstore_score", QString())).isSuccess());
    EXPECT_EQ(api.service.lastRequest("client/log")->fields,
        (QList<QPair<QString, QString>> { { "did", "open_appstore_score" } }));

    api.signIn("u3", "t3");
    Json params;
    params["from"] = "settings";
    ASSERT_TRUE(api.await(ClientAPI::uploadLog("AppErrorLog", "boom", params)).isSuccess());
    // The id appears twice for different reasons: "uid" belongs to this call, "fr" is what the
    // request layer adds to the requests of a signed-in user, which is why it comes last.
    EXPECT_EQ(api.service.lastRequest("client/log")->fields,
        (QList<QPair<QString, QString>> { { "did", "AppErrorLog" }, { "v", "boom" },
            { "json", R"({"from":"settings"})" }, { "uid", "u3" }, { "fr", "u3" } }));

    // A background call tells the user nothing, even when it fails.
    api.service.on("client/log", [](const Request &) { return Reply::raw(500, "down"); });
    // The same kind of answer gives two toasts for a request of the user, the status and the
    // connection text. Here the failure is visible in the result alone.
    EXPECT_EQ(api.await(ClientAPI::uploadLog("x", "y")).ec, -1);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
}
