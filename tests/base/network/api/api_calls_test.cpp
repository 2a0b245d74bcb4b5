// Every call of the API areas against the fake service: the path it posts to, its form fields
// (names, values, order, and what it leaves out), what it makes of a sample answer, and whether
// a refusal is told to the user.
#include "support/fake_api.h"
#include "support/qt_printers.h"

#include "base/network/api/account_api.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/asset_line_api.h"
#include "base/network/api/baoxiao_api.h"
#include "base/network/api/bill_api.h"
#include "base/network/api/book_api.h"
#include "base/network/api/budget_api.h"
#include "base/network/api/card_api.h"
#include "base/network/api/category_api.h"
#include "base/network/api/client_api.h"
#include "base/network/api/currency_api.h"
#include "base/network/api/import_api.h"
#include "base/network/api/installment_api.h"
#include "base/network/api/repeat_task_api.h"
#include "base/network/api/sync_api.h"
#include "base/network/api/tag_api.h"
#include "base/network/api/user_api.h"
#include "base/network/parser/baoxiao_result_parser.h"
#include "base/network/parser/login_data.h"
#include "base/network/parser/sync_result_parser.h"
#include "base/network/parser/sync_result_pull.h"
#include "base/records/asset.h"
#include "base/records/asset_delete_check.h"
#include "base/records/asset_snapshot.h"
#include "base/records/asset_type_wrapper.h"
#include "base/records/bank.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/book_member.h"
#include "base/records/book_type.h"
#include "base/records/card.h"
#include "base/records/category.h"
#include "base/records/currency.h"
#include "base/records/delete_category_check_result.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/home_activity.h"
#include "base/records/import_pack.h"
#include "base/records/json_utils.h"
#include "base/records/login_record.h"
#include "base/records/submit_asset_wrapper.h"
#include "base/records/tag_group.h"
#include "base/records/user.h"
#include "base/records/user_budget.h"
#include "base/utils/functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Fields = QList<QPair<QString, QString>>;

// The `T` of a call's QCoro::Task<ApiResult<T>>.
template<class Task> struct ParsedType;
// The primary template above is declared but has no definition, so only a call whose result is
// exactly a QCoro::Task of an ApiResult can be put in a row; another return type fails to compile.
// For a task of ApiResult<void> the type is void.
template<class T> struct ParsedType<QCoro::Task<ApiResult<T>>>
{
    using type = T;
};

// How a refusal (code 500 with a message) reaches the user.
enum class OnRefusal {
    Toast, // the server's message is shown
    Silent, // a silent request: nothing is shown
    Handled, // the call's own error handler takes it: nothing is shown
    HandledByCaller, // the error handler the caller passed takes it: nothing is shown
};

// One case of the table. The constructor is a template over the call and its check and hides their
// result type behind `run`, so rows of unrelated types fit in one vector. The test runs each row
// twice, first against `answer` and then against a refusal.
struct Row
{
    // `call` gives a QCoro::Task<ApiResult<T>>; `check` takes the ApiResult<T> of that same `T`,
    // so a check of another type than the call's parser makes does not compile.
    template<class CallFn, class CheckFn>
    Row(const char *name, CallFn call, QString path, Fields fields, Json answer, CheckFn check,
        OnRefusal onRefusal = OnRefusal::Toast, int expectedCode = 200)
        : name(name)
        , path(std::move(path))
        , fields(std::move(fields))
        , answer(std::move(answer))
        , onRefusal(onRefusal)
        , expectedCode(expectedCode)
    {
        using T = typename ParsedType<std::invoke_result_t<CallFn>>::type;
        // Stops a mismatched check here, with a short error, before it surfaces inside the lambda
        // below. The generic lambda of noValue() accepts every T, so it passes for any call.
        static_assert(std::is_invocable_v<CheckFn, const ApiResult<T> &>);
        // Holds copies of the call and its check, so the row can be run again after rows() has
        // returned. Each run invokes `call` anew and therefore posts a new request.
        run = [call, check](bool checkValue) -> ApiResult<void> {
            const ApiResult<T> result = FakeApi::await(call());
            // A refused answer has no value to look at, so the refusal pass skips the check, which
            // would otherwise fail in value(). A failing ASSERT inside the check leaves only the
            // check; the result is still returned and the test goes on to compare the code.
            if (checkValue)
                check(result);
            // Converts ApiResult<T> to ApiResult<void>, which drops the parsed value. Anything
            // that depends on T has to be examined before this point, in the check.
            return result;
        };
    }

    // Not owned: the rows pass string literals, which outlive the table. It is also the trace text
    // that identifies the row when an expectation fails.
    const char *name;
    // Posts the call and gives the code, message and raw data of its result; with `checkValue`
    // the parsed value goes through the row's check.
    std::function<ApiResult<void>(bool checkValue)> run;
    // Serves twice: as the key under which the fake service is given its answer, and as the key by
    // which the posted request is looked up. A call that posts elsewhere therefore shows up as
    // nothing posted to this path.
    QString path;
    // The complete form in the order of posting. A field that the call must leave out is tested by
    // its absence here, since the comparison covers the whole form.
    Fields fields;
    Json answer; // the data of a successful answer
    OnRefusal onRefusal;
    // The code of the first pass only. It is 200 for an answer that was read and -1 for one that
    // arrived but could not be read; the refusal pass expects 500 whatever stands here.
    int expectedCode;
};

// ---- Sample answers -----------------------------------------------------------------------

Json parse(const std::string &text)
{
    return Json::parse(text);
}

// Wraps the items as {"list":[...]}, the shape in which the list calls get their data. It shares
// its name with the check template further down: listOf({...}) builds an answer, listOf<T>(n)
// builds a check.
Json listOf(std::initializer_list<Json> items)
{
    Json data = Json::object();
    // Set before the loop so that no items still give {"list":[]}. Without it an empty call would
    // produce {}, an answer with no list at all, which is a different case.
    data["list"] = Json::array();
    for (const Json &item : items)
        data["list"].push_back(item);
    return data;
}

// Also the source of sampleBill(), so it has to remain a bill that Bill::fromJson accepts. Several
// checks look for its id 17.
const char *const kBill
    = R"({"id":17,"userid":"u1","bookid":-1,"type":0,"status":1,"money":12.5,"time":1700000000})";
// The range sits inside the nested config, and the shared book check reads it there as "m5". A row
// that needs the answer of a single book wraps this text in {"v":...}.
const char *const kBook = R"({"bookid":7,"userid":"u1","name":"Home","config":{"range":"m5"}})";
// The book id 7 and the member id "u2" together give the primary key "7u2" that the members row
// expects.
const char *const kMember = R"({"bookid":7,"id":"u2","name":"Ann","avatar":null})";
// The id is 2^53 + 1, the smallest positive integer that a double cannot hold. If it passed
// through a double anywhere on the way it would come out as 9007199254740992, and the asset checks
// would fail.
const char *const kAsset
    = R"({"id":9007199254740993,"userid":"u1","name":"Wallet","icon":"cash","money":88.5,"incount":1,"type":0,"stype":0})";
const char *const kCategory = R"({"id":31,"name":"Taxi","type":0,"parentid":3,"bookid":7})";
const char *const kTag
    = R"({"id":"t1","groupid":"g1","name":"trip","userid":"u1","color":"ff0000"})";
// The inner tag has neither a groupid nor a color, and the listing row still counts it, so a tag
// with those two fields missing has to be readable.
const char *const kTagGroup
    = R"({"id":"g1","name":"Travel","userid":"u1","tags":[{"id":"t1","name":"trip","userid":"u1"}]})";
const char *const kCard = R"({"id":5,"userid":"u1","type":1,"cardno":"6222","bank":"ICBC"})";
const char *const kSnapshot
    = R"({"dataid":"920240331","userid":"u1","assetid":9,"time":1711814400,"value":100.0})";
// The id arrives as "id" and is checked as dataId; the totalcount of 12 is checked as totalCount.
const char *const kInstallment
    = R"({"id":41,"status":1,"name":"Phone","userid":"u1","assetid":9,"totalcount":12})";
const char *const kRepeatTask = R"({"id":51,"userid":"u1","type":0,"status":1})";
// The money of 3000.0 is what the budget checks read as `limit`.
const char *const kBudget
    = R"({"budgetid":61,"userid":"u1","bookid":7,"type":1,"typeinfo":"2024,3","flag":1,"money":3000.0})";
const char *const kUser = R"({"id":"u1","name":"Ann","platform":2})";
const char *const kPack = R"({"id":71,"name":"alipay.csv","count":3})";

// ---- Checks of the parsed data ------------------------------------------------------------

template<class T> auto value(std::function<void(const T &)> inspect)
{
    // The returned check first makes sure there is a value and only then dereferences it:
    // ASSERT_TRUE returns from this lambda when it fails, so `inspect` does not run on an empty
    // optional. T has to be written out by the caller, because it cannot be deduced from a lambda
    // passed as a std::function.
    return [inspect](const ApiResult<T> &result) {
        ASSERT_TRUE(result.data.has_value()) << "no parsed value";
        inspect(*result.data);
    };
}

// Checks the length and then the first entry only; later entries are covered by the count alone.
// Without `inspectFirst` the std::function is empty and just the length is compared.
template<class T> auto listOf(qsizetype size, std::function<void(const T &)> inspectFirst = {})
{
    return value<QList<T>>([size, inspectFirst](const QList<T> &list) {
        // A wrong length ends the check here, so the inspection of the first entry is not run on a
        // list that is already known to be wrong.
        ASSERT_EQ(list.size(), size);
        // The second condition matters when a size of 0 is expected together with an inspector:
        // first() on an empty QList is not allowed.
        if (inspectFirst && !list.isEmpty())
            inspectFirst(list.first());
    });
}

// No parsed value; a call without data (ApiResult<void>) has none to check.
auto noValue()
{
    // The parameter is generic so that one check serves calls of every result type.
    return [](const auto &result) {
        // Because the type of `result` depends on the template argument, a missing `data` member
        // makes the requires expression false instead of being a compile error, and the branch is
        // then discarded. For ApiResult<void> the check thus does nothing.
        if constexpr (requires { result.data; }) {
            EXPECT_FALSE(result.data.has_value());
        }
    };
}

// ---- Requests -----------------------------------------------------------------------------

QString dump(const Json &value)
{
    // Rows that build an expected field with this compare against whatever text jsonDump produces;
    // they test which value is sent. Rows with a raw string literal pin the exact text, including
    // key order and spacing.
    return jsonDump(value);
}

// Turns a form into one "key=value" line per field, for example "uid=u1" and then "t=1". Comparing
// these texts catches missing, extra and reordered fields at once and prints a readable
// difference. A null and an empty value look the same here, both as "uid=".
std::string formText(const Fields &fields)
{
    std::string out;
    for (const auto &[key, value] : fields)
        out += key.toStdString() + "=" + value.toStdString() + "\n";
    return out;
}

// Records the error callbacks that the callers of the account and import calls pass.
int gHandledErrors = 0;

// Gives a handler that counts its calls and claims the error. Rows that pass it are marked
// HandledByCaller: the test then expects one count and no message shown to the user.
AbsRequest::ErrorCallback recordingHandler()
{
    return [](int, const QString &) -> std::optional<bool> {
        ++gHandledErrors;
        // Reports the error as dealt with, which is why the rows using this handler expect no
        // toast.
        return true;
    };
}

// A copy of the sample bill under another id, so that changed and deleted bills can be told apart
// in the posted form. The dereference relies on kBill being accepted by Bill::fromJson.
Bill sampleBill(qint64 id)
{
    Bill bill = *Bill::fromJson(parse(kBill));
    bill.id = id;
    return bill;
}

// Builds the whole table, grouped by API area. Several rows share a path and differ in arguments
// or answer, which works because the test installs the row's own answer just before running it. A
// new call needs a row with its full form; the refusal pass then comes with it.
std::vector<Row> rows()
{
    // The expected "uid" value. The calls spell "u1" out themselves, since their lambdas capture
    // nothing here.
    const QString u = QStringLiteral("u1");
    std::vector<Row> r;

    // ---- bill, syncv2 ----
    const QString changelist = dump(Json::array({ sampleBill(17).toJson() }));
    // The change list is encoded twice: the array of bills is dumped to text, and that text is
    // placed in `v` as a JSON string, with its quotes escaped. The deletion list is a plain array
    // of ids. The verdict arrives under sync_result.bill.
    r.push_back({ "BillAPI.syncAll",
        [] {
            // The first list holds the changed bills, the second the deleted ones. Of the deleted
            // bills only the ids go out, here 18 and 19.
            return BillAPI::syncAll("u1", { sampleBill(17) }, { sampleBill(18), sampleBill(19) });
        },
        "bill/syncall",
        { { "uid", u },
            { "v",
                R"({"bills":{"changelist":)" + dump(Json(changelist.toStdString()))
                    + R"(,"dellist":[18,19]}})" } },
        parse(R"({"sync_result":{"bill":{"new_ids":[17],"del_ids":[18,19],"has_failed":false}}})"),
        value<SyncDataAll>([](const SyncDataAll &all) {
            ASSERT_TRUE(all.bill.has_value());
            EXPECT_EQ(all.bill->newIds, QList<qint64>({ 17 }));
            EXPECT_EQ(all.bill->delIds, QList<qint64>({ 18, 19 }));
            // The answer has no list of updated ids, and that must stay distinguishable from an
            // empty list, so the optional is expected to be empty.
            EXPECT_FALSE(all.bill->updateIds.has_value());
            EXPECT_EQ(all.bill->hasFailed, false);
        }) });
    // With no changed bills the changelist key is left out instead of being sent empty. The answer
    // has no sync_result around the bill this time, and the same parser must read it.
    r.push_back({ "BillAPI.syncAll, deleted bills only, answer as {bill}",
        [] { return BillAPI::syncAll("u1", {}, { sampleBill(18) }); }, "bill/syncall",
        { { "uid", u }, { "v", R"({"bills":{"dellist":[18]}})" } },
        parse(R"({"bill":{"conf_ids":[18],"has_failed":true}})"),
        value<SyncDataAll>([](const SyncDataAll &all) {
            ASSERT_TRUE(all.bill.has_value());
            EXPECT_EQ(all.bill->confIds, QList<qint64>({ 18 }));
            EXPECT_EQ(all.bill->hasFailed, true);
        }) });
    // Nothing to send still posts a request, with an empty object under "bills". A null bill in
    // the answer counts as no verdict and not as an error: the code stays 200 and there is a
    // value, just without a bill.
    r.push_back({ "BillAPI.syncAll, answer as the bare set, null bill",
        [] { return BillAPI::syncAll("u1", {}, {}); }, "bill/syncall",
        { { "uid", u }, { "v", R"({"bills":{}})" } }, parse(R"({"bill":null})"),
        value<SyncDataAll>([](const SyncDataAll &all) { EXPECT_FALSE(all.bill.has_value()); }) });
    // The service reports success, but new_ids is a text where a list of ids belongs. The caller
    // must get -1 and no value, not a verdict with the ids silently missing.
    r.push_back({ "BillAPI.syncAll, a verdict of the wrong kind fails the call",
        [] { return BillAPI::syncAll("u1", {}, {}); }, "bill/syncall",
        { { "uid", u }, { "v", R"({"bills":{}})" } }, parse(R"({"new_ids":"17"})"), noValue(),
        OnRefusal::Toast, -1 });
    // The bill's id goes out as `did`, and the details are passed on as given; the null images
    // entry stays in the text. The answer is a list of bills, not a single one.
    r.push_back({ "BillAPI.refund",
        [] {
            // The details are parsed and written again on the way, so the expected text also shows
            // that key order and the 5.0 survive.
            return BillAPI::refund(
                "u1", 17, parse(R"({"money":5.0,"time":1700000100,"images":null})"));
        },
        "bill/refund2",
        { { "uid", u }, { "did", "17" },
            { "v", R"({"money":5.0,"time":1700000100,"images":null})" } },
        listOf({ parse(kBill), parse(kBill) }),
        listOf<Bill>(2, [](const Bill &b) { EXPECT_EQ(b.id, 17); }) });

    // The first page has no sync times and no page sign yet. A null Json for the times is sent as
    // "{}", while a null page sign drops its field altogether.
    r.push_back({ "SyncApi.pull, first page",
        [] { return SyncApi::pull("u1", -1, Json(), 0, QString()); }, "syncv2/pull",
        { { "uid", u }, { "bookid", "-1" }, { "lasttimes", "{}" }, { "pageoffset", "0" } },
        parse(R"({"changes":[)" + std::string(kBill)
            + R"(],"deletes":[21,22],)"
              R"("categories":[)"
            + kCategory
            + R"(],"bookid":7,"pageoffset":200,)"
              R"("hasmore":1,"pagesign":"s2","count":3,"lasttimes":{"-1":1700000000,"7":1700000001}})"),
        value<SyncResultPull>([](const SyncResultPull &page) {
            ASSERT_TRUE(page.changes.has_value());
            EXPECT_EQ(page.changes->size(), 1);
            EXPECT_EQ(page.deletes, QList<qint64>({ 21, 22 }));
            ASSERT_TRUE(page.categories.has_value());
            EXPECT_EQ(page.categories->first().id, 31);
            EXPECT_EQ(page.params.bookid, 7);
            EXPECT_EQ(page.params.pageoffset, 200);
            // The flag arrives as the number 1 and is read as a bool; the next row shows that not
            // every non-zero number means true.
            EXPECT_TRUE(page.params.hasmore);
            EXPECT_EQ(page.params.count, 3);
            EXPECT_EQ(page.params.pagesign, QStringLiteral("s2"));
            ASSERT_TRUE(page.params.lasttimes.has_value());
            // The sync times are keyed by the book id as text, so the book 7 is looked up as "7".
            EXPECT_EQ((*page.params.lasttimes)["7"], 1700000001);
        }) });
    // Continues with the offset, times and sign taken as arguments; the sign is now sent, as the
    // last field. A hasmore of 2 must read as false, otherwise a loop over the pages would ask for
    // more. The empty deletes list gives an empty optional, and a null sign gives a null QString.
    r.push_back({ "SyncApi.pull, next page; hasmore 2 ends, empty deletes read as none",
        [] { return SyncApi::pull("u1", 7, parse(R"({"-1":1700000000})"), 200, "s2"); },
        "syncv2/pull",
        { { "uid", u }, { "bookid", "7" }, { "lasttimes", R"({"-1":1700000000})" },
            { "pageoffset", "200" }, { "pagesign", "s2" } },
        parse(R"({"deletes":[],"bookid":7,"pageoffset":0,"hasmore":2,"pagesign":null,"count":0})"),
        value<SyncResultPull>([](const SyncResultPull &page) {
            EXPECT_FALSE(page.changes.has_value());
            EXPECT_FALSE(page.deletes.has_value());
            EXPECT_FALSE(page.params.hasmore);
            EXPECT_TRUE(page.params.pagesign.isNull());
            EXPECT_FALSE(page.params.lasttimes.has_value());
        }) });
    // Differs from the previous row in having no deletes key at all. An empty list is a valid page
    // with nothing deleted; a missing one makes the call fail with -1. The empty object passed as
    // the times is sent as the same "{}" as a null Json.
    r.push_back({ "SyncApi.pull, a page without deletes is malformed",
        [] { return SyncApi::pull("u1", -1, Json::object(), 0, QString()); }, "syncv2/pull",
        { { "uid", u }, { "bookid", "-1" }, { "lasttimes", "{}" }, { "pageoffset", "0" } },
        parse(R"({"bookid":7,"pageoffset":0,"hasmore":0,"count":0})"), noValue(), OnRefusal::Toast,
        -1 });

    // ---- client, active ----
    r.push_back({ "ClientAPI.init, first run", [] { return ClientAPI::init("u1", -1, true); },
        "client/init", { { "uid", u }, { "v", "-1" }, { "newinstall", "1" } },
        parse(R"({"configs":{"version":3}})"),
        [](const ApiResult<void> &result) {
            // The call has no parsed type, so the check goes to the raw data that the result keeps
            // in `json`.
            ASSERT_TRUE(result.json.has_value());
            EXPECT_EQ((*result.json)["configs"]["version"], 3);
        } });
    // A false flag removes the field; it is not sent as "0". The version goes out as plain decimal
    // text.
    r.push_back({ "ClientAPI.init, later runs send no newinstall",
        [] { return ClientAPI::init("u1", 3, false); }, "client/init",
        { { "uid", u }, { "v", "3" } }, Json::object(), noValue() });
    // The answer's "goto" is read into gotoLink, goto being a reserved word in C++. The row is
    // marked Handled: on a refusal neither a toast nor a call of recordingHandler() is expected,
    // because none is passed.
    r.push_back({ "ClientAPI.homeActivity", [] { return ClientAPI::homeActivity("u1"); },
        "active/home", { { "uid", u } },
        parse(R"({"id":"a1","title":"Spring","goto":"nelvox://vip","start":1,"end":2})"),
        value<HomeActivity>([](const HomeActivity &a) {
            EXPECT_EQ(a.id, QStringLiteral("a1"));
            EXPECT_EQ(a.gotoLink, QStringLiteral("nelvox://vip"));
        }),
        OnRefusal::Handled });

    // ---- user ----
    r.push_back({ "UserAPI.updateConfig",
        [] { return UserAPI::updateConfig("u1", parse(R"({"weekstart":"mon"})")); },
        "user/updateconfig", { { "uid", u }, { "v", R"({"weekstart":"mon"})" } }, Json::object(),
        noValue() });
    // The map goes out whole as `v`, in the order in which its keys were given.
    r.push_back({ "UserAPI.updateInfo",
        [] { return UserAPI::updateInfo("u1", parse(R"({"name":"Ann","avatar":"a.png"})")); },
        "user/update", { { "uid", u }, { "v", R"({"name":"Ann","avatar":"a.png"})" } },
        Json::object(), noValue() });

    // ---- account ----
    const auto loginData = value<LoginData>([](const LoginData &d) {
        // Shared by the logins that return a full account. The user is asserted first because the
        // next line dereferences it.
        ASSERT_TRUE(d.user.has_value());
        EXPECT_EQ(d.user->id, QStringLiteral("u1"));
        EXPECT_EQ(d.token, QStringLiteral("tok"));
    });
    // Shared by the binding calls, whose result is the user alone, without a token.
    const auto user
        = value<User>([](const User &user) { EXPECT_EQ(user.id, QStringLiteral("u1")); });
    // The user is nested under "user"; the login answer below has the same shape with a token
    // beside it.
    const Json userAnswer = parse((std::string(R"({"user":)") + kUser + "}").c_str());
    const Json loginAnswer
        = parse((std::string(R"({"user":)") + kUser + R"(,"token":"tok"})").c_str());
    // The password contains a space and a non-ASCII letter. The expected digest is computed with
    // md5_encode as well, so the row shows that the password is hashed before sending, not which
    // bytes the hash is taken over.
    r.push_back({ "AccountAPI.login sends the password's MD5 digest",
        [] { return AccountAPI::login("ann@example.org", "pa55 wörd", recordingHandler()); },
        "account/login",
        { { "v", "ann@example.org" }, { "pwd", md5_encode(QStringLiteral("pa55 wörd")) } },
        loginAnswer, loginData, OnRefusal::HandledByCaller });
    // The bool goes out as the word "true". An answer with a token but no user is still a success,
    // so whoever uses LoginData has to allow for a missing user.
    r.push_back({ "AccountAPI.loginByWX",
        [] { return AccountAPI::loginByWX("wx-code", true, recordingHandler()); },
        "account/loginwx", { { "wxcode", "wx-code" }, { "webauth", "true" } },
        parse(R"({"token":"tok"})"), value<LoginData>([](const LoginData &d) {
            EXPECT_FALSE(d.user.has_value());
            EXPECT_EQ(d.token, QStringLiteral("tok"));
        }),
        OnRefusal::HandledByCaller });
    // The registration data is sent as the caller built it: pwd is not hashed again here, and a
    // null avatar is kept. No handler is passed, so a refusal is shown to the user.
    r.push_back({ "AccountAPI.registerAccount",
        [] {
            return AccountAPI::registerAccount(parse(
                R"({"name":"Ann","gender":1,"pwd":"d41d8cd98f00b204e9800998ecf8427e","code":"1234","account":"ann@example.org","avatar":null})"));
        },
        "account/register",
        { { "v",
            R"({"name":"Ann","gender":1,"pwd":"d41d8cd98f00b204e9800998ecf8427e","code":"1234","account":"ann@example.org","avatar":null})" } },
        loginAnswer, loginData });
    r.push_back({ "AccountAPI.getVerifyCode",
        [] { return AccountAPI::getVerifyCode("13800000000", 1); }, "account/getverifycode",
        { { "v", "13800000000" }, { "t", "1" } }, parse(R"({"v":"sent"})"),
        value<QString>([](const QString &v) { EXPECT_EQ(v, QStringLiteral("sent")); }) });
    // The arguments are account, password, code, but the form carries account, code, pwd. The
    // password is passed through unchanged, so a caller that wants a digest has to supply one;
    // login above does the hashing itself.
    r.push_back({ "AccountAPI.resetPassword",
        [] { return AccountAPI::resetPassword("ann@example.org", "0123abcd", "1234"); },
        "account/setpwd",
        { { "account", "ann@example.org" }, { "code", "1234" }, { "pwd", "0123abcd" } },
        Json::object(), noValue() });
    // A null password does not drop the pwd field: the digest is sent regardless. The expected
    // value is written out, which also pins the digest as lower-case hexadecimal.
    r.push_back({ "AccountAPI.bindAccount without a password sends the digest of the empty text",
        [] { return AccountAPI::bindAccount("u1", "ann@example.org", "1234", QString()); },
        "account/bindaccount",
        { { "uid", u }, { "account", "ann@example.org" }, { "code", "1234" },
            { "pwd", "d41d8cd98f00b204e9800998ecf8427e" } },
        userAnswer, user });
    // A false webauth is sent as the word "false" and not left out, unlike the newinstall flag of
    // ClientAPI.init.
    r.push_back({ "AccountAPI.bindWX",
        [] { return AccountAPI::bindWX("u1", "wx-code", false, recordingHandler()); },
        "account/bindwx", { { "uid", u }, { "wxcode", "wx-code" }, { "webauth", "false" } },
        userAnswer, user, OnRefusal::HandledByCaller });
    r.push_back({ "AccountAPI.bindApple",
        [] {
            // The sign-in data is forwarded as one JSON text in `v`, with key order and spelling
            // unchanged.
            return AccountAPI::bindApple("u1",
                parse(
                    R"({"userIdentifier":"a","authorizationCode":"b","identityToken":"c","givenName":"Ann"})"),
                recordingHandler());
        },
        "account/bindapple",
        { { "uid", u },
            { "v",
                R"({"userIdentifier":"a","authorizationCode":"b","identityToken":"c","givenName":"Ann"})" } },
        userAnswer, user, OnRefusal::HandledByCaller });
    r.push_back({ "AccountAPI.unbind", [] { return AccountAPI::unbind("u1", 7); }, "account/unbind",
        { { "uid", u }, { "pt", "7" } }, userAnswer, user });
    // A missing user is accepted: the code stays 200 and the result simply has no value. Callers
    // must test the value and not only the code. The tag calls further down treat the like case as
    // a failure.
    r.push_back({ "AccountAPI.unbind, an answer without a user gives no user",
        [] { return AccountAPI::unbind("u1", 7); }, "account/unbind",
        { { "uid", u }, { "pt", "7" } }, parse(R"({"other":1})"), noValue() });
    // The form starts with `pt`; the account is identified by the platform number, its user id
    // there and the access token.
    r.push_back({ "AccountAPI.deleteThirdAccount sends no uid",
        [] { return AccountAPI::deleteThirdAccount(7, "wx-1", "at-1", true); },
        "account/cancelthirdaccount",
        { { "pt", "7" }, { "ptuid", "wx-1" }, { "access_token", "at-1" }, { "webauth", "true" } },
        Json::object(), noValue() });
    // As in resetPassword, the password text is forwarded as given.
    r.push_back({ "AccountAPI.deleteAccount",
        [] { return AccountAPI::deleteAccount("u1", "0123abcd"); }, "account/cancelaccount",
        { { "uid", u }, { "pwd", "0123abcd" } }, Json::object(), noValue() });
    r.push_back({ "AccountAPI.logout", [] { return AccountAPI::logout("u1"); }, "account/logout",
        { { "uid", u } }, Json::object(), noValue() });
    // The flag iscurrent arrives as the number 1 and is read as a bool.
    r.push_back({ "AccountAPI.getLoginRecords", [] { return AccountAPI::getLoginRecords("u1"); },
        "account/loginrecords2", { { "uid", u } },
        listOf({ parse(
            R"({"id":3,"time":1700000000,"deviceid":"d1","iscurrent":1,"name":"Laptop"})") }),
        listOf<LoginRecord>(1, [](const LoginRecord &record) {
            EXPECT_EQ(record.id, 3);
            EXPECT_TRUE(record.iscurrent);
        }) });
    // Two keys identify the login: the record's id as `did` and the device id as `v`, both taken
    // from a record like the one in the row above.
    r.push_back({ "AccountAPI.removeLoginRecord",
        [] { return AccountAPI::removeLoginRecord("u1", 3, "d1"); }, "account/removelogin",
        { { "uid", u }, { "did", "3" }, { "v", "d1" } }, Json::object(), noValue() });

    // ---- book, data, settings ----
    const Json bookAnswer = parse((std::string(R"({"v":)") + kBook + "}").c_str());
    // Shared by the calls that answer with one book. It reaches into the nested config, so a
    // parser that read only the top-level fields would be noticed.
    const auto book = value<Book>([](const Book &b) {
        EXPECT_EQ(b.bookId, 7);
        ASSERT_TRUE(b.config.has_value());
        EXPECT_EQ(b.config->range, QStringLiteral("m5"));
    });
    r.push_back({ "BookAPI.list", [] { return BookAPI::list("u1", 1); }, "book/list",
        { { "uid", u }, { "t", "1" } }, listOf({ parse(kBook) }),
        listOf<Book>(1, [](const Book &b) { EXPECT_EQ(b.name, QStringLiteral("Home")); }) });
    // The null range stays in the posted text instead of being removed.
    r.push_back({ "BookAPI.submit",
        [] {
            return BookAPI::submit(
                "u1", parse(R"({"name":"Home","cover":"-","bookid":7,"range":null})"));
        },
        "book/submit",
        { { "uid", u }, { "v", R"({"name":"Home","cover":"-","bookid":7,"range":null})" } },
        bookAnswer, book });
    r.push_back({ "BookAPI.copy", [] { return BookAPI::copy("u1", 7); }, "book/copy",
        { { "uid", u }, { "v", "7" } }, bookAnswer, book });
    // The answer is the book itself, without the "v" around it. The call does not look at the top
    // level: it succeeds with 200 and gives no book.
    r.push_back(
        { "BookAPI.copy, an answer without v gives no book", [] { return BookAPI::copy("u1", 7); },
            "book/copy", { { "uid", u }, { "v", "7" } }, parse(kBook), noValue() });
    // Only the book is named; the form does not say which visibility is wanted.
    r.push_back({ "BookAPI.changeVisible", [] { return BookAPI::changeVisible("u1", 7); },
        "book/visible", { { "uid", u }, { "bookid", "7" } }, Json::object(), noValue() });
    r.push_back({ "BookAPI.getInviteCode", [] { return BookAPI::getInviteCode("u1", 7); },
        "book/invitecode", { { "uid", u }, { "bookid", "7" } }, parse(R"({"v":"K3Q9"})"),
        value<QString>([](const QString &code) { EXPECT_EQ(code, QStringLiteral("K3Q9")); }) });
    r.push_back(
        { "BookAPI.getBookInfoByCode", [] { return BookAPI::getBookInfoByCode("u1", "K3Q9"); },
            "book/infobycode", { { "uid", u }, { "v", "K3Q9" } }, bookAnswer, book });
    // Same form and same answer as getBookInfoByCode. The path alone separates looking a book up
    // from joining it.
    r.push_back({ "BookAPI.joinBookByCode", [] { return BookAPI::joinBookByCode("u1", "K3Q9"); },
        "book/addbycode", { { "uid", u }, { "v", "K3Q9" } }, bookAnswer, book });
    // The expected key "7u2" is the book id followed by the member's user id, so the same person
    // in two books has two keys.
    r.push_back({ "BookAPI.members", [] { return BookAPI::members("u1", 7); }, "book/members",
        { { "uid", u }, { "bookid", "7" } }, listOf({ parse(kMember) }),
        listOf<BookMember>(
            1, [](const BookMember &m) { EXPECT_EQ(m.primaryKey(), QStringLiteral("7u2")); }) });
    // Posts to "book/quit" with the member's user id in `v`.
    r.push_back(
        { "BookAPI.removeMember", [] { return BookAPI::removeMember("u1", 7, "u2"); }, "book/quit",
            { { "uid", u }, { "bookid", "7" }, { "v", "u2" } }, Json::object(), noValue() });
    r.push_back({ "BookAPI.deleteBook", [] { return BookAPI::deleteBook("u1", 7); }, "book/delete",
        { { "uid", u }, { "bookid", "7" } }, Json::object(), noValue() });
    // The book id goes out as `did` here, while most other book calls name it `bookid`.
    r.push_back({ "BookAPI.saveConfig",
        [] {
            BookConfig config;
            config.setRangeValue(QStringLiteral("m5"));
            return BookAPI::saveConfig("u1", 7, config);
        },
        "book/config", { { "uid", u }, { "did", "7" }, { "v", R"({"range":"m5"})" } },
        Json::object(), noValue() });
    // No configuration is sent as an explicit null range. The field `v` is still there, so the
    // form differs from one that says nothing about the range.
    r.push_back({ "BookAPI.saveConfig without configuration",
        [] { return BookAPI::saveConfig("u1", 7, std::nullopt); }, "book/config",
        { { "uid", u }, { "did", "7" }, { "v", R"({"range":null})" } }, Json::object(),
        noValue() });
    // The type list belongs to no user: the form is empty, without even a uid.
    r.push_back({ "BookAPI.typeList", [] { return BookAPI::typeList(); }, "book/typeList", {},
        listOf(
            { parse(R"({"type":2,"name":"Travel","desc":"Trips","icon":"t.png","range":"m1"})") }),
        listOf<BookType>(1, [](const BookType &t) {
            EXPECT_EQ(t.type, 2);
            EXPECT_EQ(t.range, QStringLiteral("m1"));
        }) });
    // The path lies under "settings", not "book", and the list entries are plain strings instead
    // of objects.
    r.push_back({ "BookAPI.coverList", [] { return BookAPI::coverList(); }, "settings/headimages",
        {}, listOf({ "https://img.example/1.png", "https://img.example/2.png" }),
        listOf<QString>(2,
            [](const QString &c) { EXPECT_EQ(c, QStringLiteral("https://img.example/1.png")); }) });
    // Both times go out unchanged as decimal text. They are 2678399 seconds apart, one second
    // short of 31 days, so the end is given as the last second of the period.
    r.push_back({ "BookAPI.clearBook",
        [] { return BookAPI::clearBook("u1", 7, 1704038400, 1706716799); }, "data/clearbook",
        { { "uid", u }, { "bookid", "7" }, { "start", "1704038400" }, { "end", "1706716799" } },
        Json::object(), noValue() });
    // The first book id is sent as `bookid` and the second as `did`. On a refusal nothing is
    // shown, but the code 500 still reaches the caller, who has to act on it.
    r.push_back({ "BookAPI.migrateBook is silent", [] { return BookAPI::migrateBook("u1", 7, 8); },
        "data/mergebook", { { "uid", u }, { "bookid", "7" }, { "did", "8" } }, Json::object(),
        noValue(), OnRefusal::Silent });

    // ---- asset ----
    const auto assets
        = listOf<Asset>(1, [](const Asset &a) { EXPECT_EQ(a.assetId, 9007199254740993); });
    r.push_back({ "AssetAPI.list", [] { return AssetAPI::list("u1", 2); }, "asset/list",
        { { "uid", u }, { "status", "2" } }, listOf({ parse(kAsset) }), assets });
    r.push_back(
        { "AssetAPI.listLoan", [] { return AssetAPI::listLoan("u1", 1, 0); }, "asset/listloan",
            { { "uid", u }, { "t", "1" }, { "status", "0" } }, listOf({ parse(kAsset) }), assets });
    // Goes through Asset before being submitted, so the rows below post what toJson() writes,
    // which need not be the sample's text.
    const Asset asset = *Asset::fromJson(parse(kAsset));
    const QString assetText = dump(asset.toJson());
    // The two optional maps become separate fields, `extra` and `diffparams`, each a JSON text of
    // its own. The answer's "bill" is read as bindBill.
    r.push_back({ "AssetAPI.submit with extra map and balance-change parameters",
        [asset] {
            return AssetAPI::submit("u1", asset, parse(R"({"loanbill":1})"),
                parse(R"({"cateid":-1,"billflag":2,"remark":"fix"})"));
        },
        "asset/submit",
        { { "uid", u }, { "v", assetText }, { "extra", R"({"loanbill":1})" },
            { "diffparams", R"({"cateid":-1,"billflag":2,"remark":"fix"})" } },
        parse((std::string(R"({"asset":)") + kAsset + R"(,"bill":)" + kBill + "}").c_str()),
        value<SubmitAssetWrapper>([](const SubmitAssetWrapper &w) {
            ASSERT_TRUE(w.asset.has_value());
            EXPECT_EQ(w.asset->name, QStringLiteral("Wallet"));
            ASSERT_TRUE(w.bindBill.has_value());
            EXPECT_EQ(w.bindBill->id, 17);
        }) });
    // An empty map is treated like no map: the `extra` field is absent, not "{}". An answer
    // without a bill is a success with an empty bindBill.
    r.push_back({ "AssetAPI.submit, an empty extra map and no parameters send only uid and v",
        [asset] { return AssetAPI::submit("u1", asset, Json::object()); }, "asset/submit",
        { { "uid", u }, { "v", assetText } },
        parse((std::string(R"({"asset":)") + kAsset + "}").c_str()),
        value<SubmitAssetWrapper>(
            [](const SubmitAssetWrapper &w) { EXPECT_FALSE(w.bindBill.has_value()); }) });
    r.push_back({ "AssetAPI.deleteAsset", [] { return AssetAPI::deleteAsset("u1", 9); },
        "asset/delete", { { "uid", u }, { "did", "9" } }, Json::object(), noValue() });
    // The answer gives only installcount; a counter that is missing reads as 0.
    r.push_back({ "AssetAPI.deleteCheck", [] { return AssetAPI::deleteCheck("u1", 9); },
        "asset/deletecheck", { { "uid", u }, { "did", "9" } }, parse(R"({"installcount":2})"),
        value<AssetDeleteCheck>([](const AssetDeleteCheck &c) {
            EXPECT_EQ(c.installcount, 2);
            EXPECT_EQ(c.repeatcount, 0);
        }) });
    r.push_back({ "AssetAPI.visible", [] { return AssetAPI::visible("u1", 9); }, "asset/visible",
        { { "uid", u }, { "did", "9" } }, Json::object(), noValue() });
    // The ids are posted in the order given, since that order is the message. The large id must
    // appear digit for digit, which it would not after a detour through a double.
    r.push_back({ "AssetAPI.reorder",
        [] {
            return AssetAPI::reorder("u1", { 9, 3, 9007199254740993 });
        },
        "asset/reorder", { { "uid", u }, { "v", "[9,3,9007199254740993]" } }, Json::object(),
        noValue() });
    // The date is written as year-month-day with leading zeros: 5 March 2024 becomes "2024-03-05".
    r.push_back({ "AssetAPI.finish", [] { return AssetAPI::finish("u1", 9, QDate(2024, 3, 5)); },
        "asset/finish", { { "uid", u }, { "did", "9" }, { "v", "2024-03-05" } }, Json::object(),
        noValue() });
    r.push_back(
        { "AssetAPI.finish without a date sends no v", [] { return AssetAPI::finish("u1", 9); },
            "asset/finish", { { "uid", u }, { "did", "9" } }, Json::object(), noValue() });
    r.push_back({ "AssetAPI.bankList", [] { return AssetAPI::bankList(); }, "asset/banklist", {},
        listOf({ parse(R"({"name":"ICBC","icon":"icbc.png"})") }),
        listOf<Bank>(1, [](const Bank &b) { EXPECT_EQ(b.name, QStringLiteral("ICBC")); }) });
    r.push_back({ "AssetAPI.typeList", [] { return AssetAPI::typeList(); }, "asset/typelist", {},
        listOf({ parse(R"({"name":"Cash"})"), parse(R"({"name":"Cards"})") }),
        listOf<AssetTypeWrapper>(
            2, [](const AssetTypeWrapper &w) { EXPECT_EQ(w.name, QStringLiteral("Cash")); }) });

    // ---- category ----
    const auto category = value<Category>([](const Category &c) { EXPECT_EQ(c.id, 31); });
    // A type of -1 stands for no restriction and drops the field. The next row sends type 0 as
    // "0", so the test must be for -1 and not for a zero value.
    r.push_back({ "CategoryAPI.list of every type sends no t",
        [] { return CategoryAPI::list("u1", 7, -1); }, "category/listv2",
        { { "uid", u }, { "bookid", "7" } }, listOf({ parse(kCategory) }),
        listOf<Category>(1, [](const Category &c) { EXPECT_EQ(c.parentId, 3); }) });
    // An empty list is a valid answer: there is a value, and it has no entries.
    r.push_back({ "CategoryAPI.list of type 0", [] { return CategoryAPI::list("u1", 7, 0); },
        "category/listv2", { { "uid", u }, { "bookid", "7" }, { "t", "0" } }, listOf({}),
        listOf<Category>(0) });
    // No book, -1 as parent and -1 as category id each drop their field, leaving the four that a
    // new category needs.
    r.push_back({ "CategoryAPI.submit, a new top-level category",
        [] { return CategoryAPI::submit("u1", std::nullopt, -1, -1, "Taxi", "car", 0); },
        "category/submitv2", { { "uid", u }, { "v", "Taxi" }, { "t", "0" }, { "icon", "car" } },
        parse(kCategory), category });
    // The numbers come as book 7, parent 3, category 31, but are posted as bookid, did, parentid.
    // Swapping parent and category would still compile, as both are numbers; the distinct values
    // here reveal it.
    r.push_back({ "CategoryAPI.submit, editing a sub-category of a book",
        [] { return CategoryAPI::submit("u1", 7, 3, 31, "Taxi", "car", 0); }, "category/submitv2",
        { { "uid", u }, { "v", "Taxi" }, { "t", "0" }, { "icon", "car" }, { "bookid", "7" },
            { "did", "31" }, { "parentid", "3" } },
        parse(kCategory), category });
    r.push_back({ "CategoryAPI.submitMultiple leaves group entries out",
        [] {
            // An entry with a groupName is a heading of the icon list and not an icon, so it must
            // not turn into a category. Of the two entries only "Car" is posted, with just its
            // icon and name.
            CategoryIcon group;
            group.groupName = QStringLiteral("Travel");
            CategoryIcon car;
            car.name = QStringLiteral("Car");
            car.icon = QStringLiteral("car");
            return CategoryAPI::submitMultiple("u1", 7, 3, { group, car }, 0);
        },
        "category/submitmultiple",
        { { "uid", u }, { "v", R"([{"icon":"car","name":"Car"}])" }, { "t", "0" },
            { "bookid", "7" }, { "parentid", "3" } },
        listOf({ parse(kCategory) }), listOf<Category>(1) });
    // The replacement category is sent as `newcateid`, and the number under "v" is the result.
    r.push_back({ "CategoryAPI.deleteCategory with a replacement",
        [] { return CategoryAPI::deleteCategory("u1", 31, 32); }, "category/deletev2",
        { { "uid", u }, { "did", "31" }, { "newcateid", "32" } }, parse(R"({"v":1})"),
        value<qint64>([](qint64 v) { EXPECT_EQ(v, 1); }) });
    // With -1 no replacement is named. The answer has no "v", which reads as 0 and not as a
    // failure.
    r.push_back({ "CategoryAPI.deleteCategory without a replacement",
        [] { return CategoryAPI::deleteCategory("u1", 31, -1); }, "category/deletev2",
        { { "uid", u }, { "did", "31" } }, Json::object(),
        value<qint64>([](qint64 v) { EXPECT_EQ(v, 0); }) });
    r.push_back({ "CategoryAPI.deleteCheck", [] { return CategoryAPI::deleteCheck("u1", 31); },
        "category/deletecheckv2", { { "uid", u }, { "did", "31" } },
        parse(R"({"count":4,"other":1})"),
        value<DeleteCategoryCheckResult>([](const DeleteCategoryCheckResult &c) {
            EXPECT_EQ(c.count, 4);
            EXPECT_EQ(c.other, 1);
        }) });
    r.push_back({ "CategoryAPI.moveSubCategory",
        [] { return CategoryAPI::moveSubCategory("u1", 31, 4); }, "category/movesubcate",
        { { "uid", u }, { "did", "31" }, { "parentid", "4" } }, parse(kCategory), category });
    // A parent of -1 means the top level and is expressed by leaving parentid out; "-1" is not
    // sent.
    r.push_back({ "CategoryAPI.changeLevel to top level sends no parentid",
        [] { return CategoryAPI::changeLevel("u1", 31, -1); }, "category/changelevel",
        { { "uid", u }, { "did", "31" } }, parse(kCategory), category });
    r.push_back({ "CategoryAPI.changeLevel under a parent",
        [] { return CategoryAPI::changeLevel("u1", 31, 3); }, "category/changelevel",
        { { "uid", u }, { "did", "31" }, { "parentid", "3" } }, parse(kCategory), category });
    r.push_back({ "CategoryAPI.reorder",
        [] {
            return CategoryAPI::reorder("u1", { 32, 31 });
        },
        "category/reorder2", { { "uid", u }, { "v", "[32,31]" } }, Json::object(), noValue() });
    // The list mixes headings and icons. The first entry has only a "group" and must be recognised
    // as a heading; the second is covered by the count.
    r.push_back(
        { "CategoryAPI.iconList", [] { return CategoryAPI::iconList(); }, "category/iconlist", {},
            listOf({ parse(R"({"group":"Travel"})"), parse(R"({"icon":"car","name":"Car"})") }),
            listOf<CategoryIcon>(2, [](const CategoryIcon &i) { EXPECT_TRUE(i.isGroup()); }) });

    // ---- tag ----
    const auto tag = value<Tag>([](const Tag &t) { EXPECT_EQ(t.id, QStringLiteral("t1")); });
    // The status of -1 is not an argument but is sent with every listing. The time is passed on
    // digit for digit and needs 64 bits.
    r.push_back({ "TagAPI.listAll", [] { return TagAPI::listAll("u1", 1700000000123); }, "tag/list",
        { { "uid", u }, { "status", "-1" }, { "lasttime", "1700000000123" } },
        listOf({ parse(kTagGroup) }), listOf<TagGroup>(1, [](const TagGroup &g) {
            ASSERT_TRUE(g.tags.has_value());
            EXPECT_EQ(g.tags->size(), 1);
        }) });
    // The third argument makes the request silent. The answer has no "list", which gives an empty
    // list as the value and not a missing one.
    r.push_back({ "TagAPI.listAll, silent", [] { return TagAPI::listAll("u1", 0, true); },
        "tag/list", { { "uid", u }, { "status", "-1" }, { "lasttime", "0" } }, Json::object(),
        listOf<TagGroup>(0), OnRefusal::Silent });
    // A null id means a new tag, so `did` is absent. A null group and a null color are not
    // dropped; they go out as JSON nulls.
    r.push_back({ "TagAPI.submitTag, a new tag with only a name",
        [] { return TagAPI::submitTag("u1", QString(), QString(), "trip", QString()); },
        "tag/submittag",
        { { "uid", u }, { "v", R"({"groupid":null,"name":"trip","color":null})" } }, parse(kTag),
        tag });
    // The group is empty but not null, and the two must stay apart: "" is sent as an empty text,
    // where the row above sends null. The arguments are group, tag, name, color.
    r.push_back({ "TagAPI.submitTag, moving a tag to the ungrouped group",
        [] { return TagAPI::submitTag("u1", "", "t1", "trip", "ff0000"); }, "tag/submittag",
        { { "uid", u }, { "did", "t1" },
            { "v", R"({"groupid":"","name":"trip","color":"ff0000"})" } },
        parse(kTag), tag });
    // Here the caller needs the saved tag back, so a success answer without one becomes -1 and is
    // not passed on as an empty result.
    r.push_back({ "TagAPI.submitTag, an answer without a tag fails the call",
        [] { return TagAPI::submitTag("u1", "g1", "t1", "trip", "ff0000"); }, "tag/submittag",
        { { "uid", u }, { "did", "t1" },
            { "v", R"({"groupid":"g1","name":"trip","color":"ff0000"})" } },
        Json::object(), noValue(), OnRefusal::Toast, -1 });
    r.push_back({ "TagAPI.archiveTag", [] { return TagAPI::archiveTag("u1", "t1"); },
        "tag/archivetag", { { "uid", u }, { "did", "t1" } }, parse(kTag), tag });
    r.push_back({ "TagAPI.deleteTag", [] { return TagAPI::deleteTag("u1", "t1"); }, "tag/deletetag",
        { { "uid", u }, { "did", "t1" } }, Json::object(), noValue() });
    r.push_back({ "TagAPI.submitGroup, a new group",
        [] { return TagAPI::submitGroup("u1", QString(), "Travel"); }, "tag/submitgroup",
        { { "uid", u }, { "v", "Travel" } }, parse(kTagGroup),
        value<TagGroup>([](const TagGroup &g) { EXPECT_EQ(g.name, QStringLiteral("Travel")); }) });
    // The id alone is not enough for a group: with no further fields the answer counts as
    // unreadable and the call ends with -1.
    r.push_back({ "TagAPI.submitGroup, renaming; no group in the answer fails",
        [] { return TagAPI::submitGroup("u1", "g1", "Trips"); }, "tag/submitgroup",
        { { "uid", u }, { "did", "g1" }, { "v", "Trips" } }, parse(R"({"id":"g1"})"), noValue(),
        OnRefusal::Toast, -1 });
    r.push_back({ "TagAPI.deleteGroup", [] { return TagAPI::deleteGroup("u1", "g1"); },
        "tag/deletegroup", { { "uid", u }, { "did", "g1" } }, Json::object(), noValue() });
    r.push_back({ "TagAPI.reOrderGroups",
        [] {
            return TagAPI::reOrderGroups("u1", { "g2", "g1" });
        },
        "tag/reordergroup", { { "uid", u }, { "v", R"(["g2","g1"])" } }, Json::object(),
        noValue() });
    // The tag ids are texts, so the posted array has quoted entries, unlike the number arrays of
    // the asset and category calls.
    r.push_back({ "TagAPI.reOrderTags",
        [] {
            return TagAPI::reOrderTags("u1", { "t2", "t1" });
        },
        "tag/reordertag", { { "uid", u }, { "v", R"(["t2","t1"])" } }, Json::object(), noValue() });

    // ---- currency, usercard, assetline ----
    r.push_back({ "CurrencyAPI.list", [] { return CurrencyAPI::list("u1"); }, "currency/listv2",
        { { "uid", u } },
        listOf({ parse(R"({"symbol":"USD","name":"US Dollar","sign":"$","baseprice":0.1389})"),
            Json::object() }),
        listOf<Currency>(
            1, [](const Currency &c) { EXPECT_EQ(c.symbol, QStringLiteral("USD")); }) });
    const auto card
        = value<Card>([](const Card &c) { EXPECT_EQ(c.cardno, QStringLiteral("6222")); });
    r.push_back({ "CardAPI.list", [] { return CardAPI::list("u1"); }, "usercard/mycards",
        { { "uid", u } }, listOf({ parse(kCard) }), listOf<Card>(1) });
    // The card travels as the JSON the caller supplies, not as a Card, and only the answer is
    // parsed into one.
    r.push_back({ "CardAPI.submit", [] { return CardAPI::submit("u1", parse(kCard)); },
        "usercard/submit", { { "uid", u }, { "v", dump(parse(kCard)) } }, parse(kCard), card });
    // Deleting answers with a card, unlike the other deletions in this table that return no value.
    r.push_back({ "CardAPI.deleteCard", [] { return CardAPI::deleteCard("u1", 5); },
        "usercard/delete", { { "uid", u }, { "did", "5" } }, parse(kCard), card });
    r.push_back({ "CardAPI.reorder",
        [] {
            return CardAPI::reorder("u1", { 6, 5 });
        },
        "usercard/reorder", { { "uid", u }, { "v", "[6,5]" } }, Json::object(), noValue() });
    const auto snapshots
        = listOf<AssetSnapshot>(1, [](const AssetSnapshot &s) { EXPECT_EQ(s.value, 100.0); });
    // The second entry lacks most of its fields and is passed over, so two entries give one
    // snapshot and the code stays 200.
    r.push_back({ "AssetLineAPI.list skips entries that are no snapshot",
        [] { return AssetLineAPI::list("u1"); }, "assetline/list", { { "uid", u } },
        listOf({ parse(kSnapshot), parse(R"({"dataid":"x"})") }), snapshots });
    // Here the second entry has all its fields, but its time is a text instead of a number. That
    // is not skipped like a missing field: the whole call fails, and the good first entry is lost
    // with it.
    r.push_back({ "AssetLineAPI.list, an entry with a value of the wrong kind fails the call",
        [] { return AssetLineAPI::list("u1"); }, "assetline/list", { { "uid", u } },
        listOf({ parse(kSnapshot),
            parse(R"({"dataid":"x","userid":"u1","assetid":9,"time":"1","value":1})") }),
        noValue(), OnRefusal::Toast, -1 });
    r.push_back({ "AssetLineAPI.init", [] { return AssetLineAPI::init("u1"); }, "assetline/init",
        { { "uid", u } }, parse(R"({"v":12})"),
        value<qint64>([](qint64 v) { EXPECT_EQ(v, 12); }) });
    const AssetSnapshot snapshot = *AssetSnapshot::fromJson(parse(kSnapshot));
    // Even a single snapshot is posted as an array. The expected text is made from the same
    // toJson(), so the row tests the wrapping and not the fields of a snapshot.
    r.push_back(
        { "AssetLineAPI.submit", [snapshot] { return AssetLineAPI::submit("u1", { snapshot }); },
            "assetline/submit", { { "uid", u }, { "v", dump(Json::array({ snapshot.toJson() })) } },
            listOf({ parse(kSnapshot) }), snapshots });
    r.push_back({ "AssetLineAPI.reset",
        [] {
            return AssetLineAPI::reset("u1", { "920240331", "920240430" });
        },
        "assetline/reset", { { "uid", u }, { "v", R"(["920240331","920240430"])" } },
        Json::object(), noValue() });

    // ---- installment, repeat_task ----
    const Json planAnswer = parse(
        (std::string(R"({"install":)") + kInstallment + R"(,"bills":[)" + kBill + "]}").c_str());
    // Shared by submit and prepayment, which both answer with the installment and its bills.
    const auto plan = value<InstallmentSubmitBean>([](const InstallmentSubmitBean &b) {
        ASSERT_TRUE(b.install.has_value());
        EXPECT_EQ(b.install->dataId, 41);
        ASSERT_TRUE(b.bills.has_value());
        EXPECT_EQ(b.bills->size(), 1);
    });
    // A default SortFilter is not left out but sent as "0,0".
    r.push_back({ "InstallmentAPI.list", [] { return InstallmentAPI::list("u1", SortFilter()); },
        "installment/list", { { "uid", u }, { "flts", R"({"sort":"0,0"})" } },
        listOf({ parse(kInstallment) }),
        listOf<Installment>(1, [](const Installment &i) { EXPECT_EQ(i.totalCount, 12); }) });
    // The sort text is the kind and then the direction as 1 or 0, so (2, true) gives "2,1". The
    // bare number 41 in the list cannot be an installment and makes the call fail instead of being
    // skipped.
    r.push_back({ "InstallmentAPI.list, an entry that is no object fails the call",
        [] { return InstallmentAPI::list("u1", SortFilter(2, true)); }, "installment/list",
        { { "uid", u }, { "flts", R"({"sort":"2,1"})" } }, listOf({ 41 }), noValue(),
        OnRefusal::Toast, -1 });
    r.push_back({ "InstallmentAPI.submit",
        [] { return InstallmentAPI::submit("u1", parse(R"({"name":"Phone"})")); },
        "installment/submit", { { "uid", u }, { "v", R"({"name":"Phone"})" } }, planAnswer, plan });
    // The two flags are written as the numbers 1 and 0, not as true and false. In the answer the
    // installment is missing while the bills are an empty list, and the result keeps the
    // difference: no installment, but a bill list that is present and empty.
    r.push_back({ "InstallmentAPI.config",
        [] { return InstallmentAPI::config("u1", 41, true, false); }, "installment/config",
        { { "uid", u }, { "did", "41" }, { "v", R"({"incount":1,"feeincount":0})" } },
        parse(R"({"bills":[]})"), value<InstallmentSubmitBean>([](const InstallmentSubmitBean &b) {
            EXPECT_FALSE(b.install.has_value());
            EXPECT_EQ(b.bills, QList<Bill>());
        }) });
    r.push_back({ "InstallmentAPI.prepayment",
        [] { return InstallmentAPI::prepayment("u1", parse(R"({"id":41,"count":3})")); },
        "installment/prepay", { { "uid", u }, { "v", R"({"id":41,"count":3})" } }, planAnswer,
        plan });
    r.push_back({ "InstallmentAPI.deleteInstallment",
        [] { return InstallmentAPI::deleteInstallment("u1", 41); }, "installment/delete",
        { { "uid", u }, { "did", "41" } }, Json::object(), noValue() });
    const Json taskAnswer = parse(
        (std::string(R"({"task":)") + kRepeatTask + R"(,"bills":[)" + kBill + "]}").c_str());
    const auto task = value<RepeatTaskSubmitBean>([](const RepeatTaskSubmitBean &b) {
        ASSERT_TRUE(b.task.has_value());
        EXPECT_EQ(b.task->taskId, 51);
        ASSERT_TRUE(b.bills.has_value());
        EXPECT_EQ(b.bills->size(), 1);
    });
    // The caller has no page argument; "0" is fixed and comes before the filter in the form.
    r.push_back({ "RepeatTaskAPI.list always asks for page 0",
        [] { return RepeatTaskAPI::list("u1", SortFilter(1, true)); }, "repeat_task/list",
        { { "uid", u }, { "page", "0" }, { "flts", R"({"sort":"1,1"})" } },
        listOf({ parse(kRepeatTask) }), listOf<RepeatTask>(1) });
    r.push_back({ "RepeatTaskAPI.submit",
        [] { return RepeatTaskAPI::submit("u1", parse(R"({"type":0})")); }, "repeat_task/submit",
        { { "uid", u }, { "v", R"({"type":0})" } }, taskAnswer, task });
    r.push_back({ "RepeatTaskAPI.toggle", [] { return RepeatTaskAPI::toggle("u1", 51); },
        "repeat_task/toggle", { { "uid", u }, { "did", "51" } }, taskAnswer, task });
    // The data is null and not an empty object, so there is nothing to read a task from, and the
    // call ends with -1 although the service reported success.
    r.push_back({ "RepeatTaskAPI.toggle, an answer without data object fails",
        [] { return RepeatTaskAPI::toggle("u1", 51); }, "repeat_task/toggle",
        { { "uid", u }, { "did", "51" } }, Json(), noValue(), OnRefusal::Toast, -1 });
    r.push_back({ "RepeatTaskAPI.deleteTask", [] { return RepeatTaskAPI::deleteTask("u1", 51); },
        "repeat_task/delete", { { "uid", u }, { "did", "51" } }, Json::object(), noValue() });

    // ---- budget ----
    const auto budgets
        = listOf<UserBudget>(1, [](const UserBudget &b) { EXPECT_EQ(b.limit, 3000.0); });
    // An empty range is sent as an empty field, while the null range of the next row is left out.
    // The month filter is written as {"month":"2024,3"}, without a leading zero.
    r.push_back({ "BudgetAPI.list with an empty range sends it empty",
        [] { return BudgetAPI::list("u1", 7, DateFilter::create(2024, 3), ""); }, "budget/list",
        { { "uid", u }, { "bookid", "7" }, { "flts", R"({"month":"2024,3"})" }, { "range", "" } },
        listOf({ parse(kBudget) }), budgets });
    r.push_back({ "BudgetAPI.list without range",
        [] { return BudgetAPI::list("u1", 7, DateFilter::newYearFilter(2024), QString()); },
        "budget/list", { { "uid", u }, { "bookid", "7" }, { "flts", R"({"year":"2024"})" } },
        listOf({}), listOf<UserBudget>(0) });
    const UserBudget budget = *UserBudget::fromJson(parse(kBudget));
    // The budgets go out as an array under `changelist`, and the range follows as the last field.
    r.push_back({ "BudgetAPI.submit",
        [budget] {
            return BudgetAPI::submit("u1", 7, DateFilter::create(2024, 3), "m5", { budget });
        },
        "budget/submitv2",
        { { "uid", u }, { "bookid", "7" }, { "flts", R"({"month":"2024,3"})" },
            { "changelist", dump(Json::array({ budget.toJson() })) }, { "range", "m5" } },
        listOf({ parse(kBudget) }), budgets });
    // Unlike BudgetAPI.list, submit drops a range that is merely empty. A default DateFilter is
    // written as {"date":"-1"}, and no budgets still send "[]", so the field is there in either
    // case.
    r.push_back({ "BudgetAPI.submit with an empty range sends none",
        [] { return BudgetAPI::submit("u1", 7, DateFilter(), "", {}); }, "budget/submitv2",
        { { "uid", u }, { "bookid", "7" }, { "flts", R"({"date":"-1"})" }, { "changelist", "[]" } },
        listOf({}), listOf<UserBudget>(0) });

    // ---- baoxiao ----
    r.push_back({ "BaoxiaoAPI.baoxiao into an account",
        [] { return BaoxiaoAPI::baoxiao("u1", 9, 1700000200, parse(R"({"17":12.5})")); },
        "baoxiao/baoxiao",
        { { "uid", u }, { "v", R"({"17":12.5})" }, { "did", "9" }, { "bxtime", "1700000200" } },
        parse((std::string(R"({"asset":)") + kAsset + R"(,"bills":[)" + kBill + "]}").c_str()),
        value<BaoxiaoResult>([](const BaoxiaoResult &b) {
            ASSERT_TRUE(b.asset.has_value());
            EXPECT_EQ(b.bills.size(), 1);
        }) });
    // An account of -1 drops `did`. The empty answer still gives a value, with no asset and an
    // empty bill list, so a caller cannot tell from the value's presence that anything was
    // changed.
    r.push_back({ "BaoxiaoAPI.baoxiao without account sends no did",
        [] { return BaoxiaoAPI::baoxiao("u1", -1, 1700000200, parse(R"({"17":12.5})")); },
        "baoxiao/baoxiao", { { "uid", u }, { "v", R"({"17":12.5})" }, { "bxtime", "1700000200" } },
        Json::object(), value<BaoxiaoResult>([](const BaoxiaoResult &b) {
            EXPECT_FALSE(b.asset.has_value());
            EXPECT_TRUE(b.bills.isEmpty());
        }) });
    // The answer's list holds plain numbers, which are returned as ids in the order received.
    r.push_back({ "BaoxiaoAPI.cancelBaoXiao",
        [] {
            return BaoxiaoAPI::cancelBaoXiao("u1", { 17, 18 });
        },
        "baoxiao/cancelbaoxiao", { { "uid", u }, { "v", "[17,18]" } }, listOf({ 17, 18 }),
        value<QList<qint64>>([](const QList<qint64> &ids) {
            EXPECT_EQ(ids, QList<qint64>({ 17, 18 }));
        }) });
    r.push_back({ "BaoxiaoAPI.upgradeV2", [] { return BaoxiaoAPI::upgradeV2("u1"); },
        "baoxiao/upgradev2", { { "uid", u } }, parse(R"({"v":1})"),
        value<qint64>([](qint64 v) { EXPECT_EQ(v, 1); }) });

    // ---- import ----
    r.push_back({ "ImportAPI.submit into an account",
        [] {
            // The order of the arguments is not that of the form: the file name comes before the
            // platform here, and after it in the posted fields.
            return ImportAPI::submit("u1", 7, "imp/abc", "alipay.csv", 2, 9, recordingHandler());
        },
        "import/submitfile",
        { { "uid", u }, { "bookid", "7" }, { "v", "imp/abc" }, { "pt", "2" },
            { "filename", "alipay.csv" }, { "assetid", "9" } },
        parse((std::string(R"({"pack":)") + kPack + "}").c_str()),
        value<ImportPack>([](const ImportPack &p) { EXPECT_EQ(p.count, 3); }),
        OnRefusal::HandledByCaller });
    // The two -1 values are treated differently: the book is sent as "-1", while the account is
    // dropped. No handler is passed this time, so a refusal is shown to the user. An answer
    // without a pack gives 200 and no value.
    r.push_back({ "ImportAPI.submit without account sends no assetid",
        [] { return ImportAPI::submit("u1", -1, "imp/abc", "alipay.csv", 2, -1); },
        "import/submitfile",
        { { "uid", u }, { "bookid", "-1" }, { "v", "imp/abc" }, { "pt", "2" },
            { "filename", "alipay.csv" } },
        Json::object(), noValue() });
    // Of the three categories in the answer, the empty object and the one with just a name are
    // left out, so one remains. The bool is posted as the word "true", ahead of the pack id.
    r.push_back(
        { "ImportAPI.confirmResult", [] { return ImportAPI::confirmResult("u1", 71, true); },
            "import/confirmresult", { { "uid", u }, { "v", "true" }, { "did", "71" } },
            parse((std::string(R"({"cates":[{},{"name":"x"},)") + kCategory + "]}").c_str()),
            value<ImportResult>(
                [](const ImportResult &result) { EXPECT_EQ(result.categories.size(), 1); }) });
    r.push_back({ "ImportAPI.packs", [] { return ImportAPI::packs("u1"); }, "import/packs",
        { { "uid", u } }, listOf({ parse(kPack) }), listOf<ImportPack>(1) });
    r.push_back({ "ImportAPI.deletePack", [] { return ImportAPI::deletePack("u1", 71); },
        "import/deletepack", { { "uid", u }, { "did", "71" } }, Json::object(), noValue() });
    r.push_back(
        { "ImportAPI.platforms", [] { return ImportAPI::platforms("u1"); }, "import/platforms",
            { { "uid", u } }, listOf({ parse(R"({"id":2,"name":"Alipay","icon":"a.png"})") }),
            listOf<ImportPlatform>(1, [](const ImportPlatform &p) { EXPECT_EQ(p.id, 2); }) });

    // Nobody signed in: the caller's empty user id is still sent, as an empty "uid".
    r.push_back({ "a null user id sends uid empty", [] { return CurrencyAPI::list(QString()); },
        "currency/listv2", { { "uid", "" } }, listOf({}), listOf<Currency>(0) });
    return r;
}

} // namespace

// Runs each row in two passes against one fake service: a successful answer, where form, code and
// value are compared, and then a refusal, where the code and the way it reaches the user are
// compared.
TEST(ApiCalls, EveryCallPostsItsFormAndReadsItsAnswer)
{
    FakeApi api;
    // The table is a temporary; the range-based for keeps it alive until the loop ends, so the
    // reference to the row stays valid.
    for (const Row &row : rows()) {
        // Adds the row's name to every failure reported below, including those from within its
        // check; without it the shared lines would not tell which call failed.
        SCOPED_TRACE(row.name);
        // The requests of earlier rows have to go, or the count of one request below would include
        // them.
        api.service.clearRequests();
        api.toasts.clear();

        // Has to come before the call is run. It also takes the place of the refusal that an
        // earlier row with the same path left behind.
        api.service.onData(row.path, row.answer);
        const ApiResult<void> result = row.run(/*checkValue=*/true);
        const std::optional<FakeService::Request> request = api.service.lastRequest(row.path);
        // The request is dereferenced below, so a missing one cannot be passed over. As an ASSERT
        // in the test body it ends the whole test, and the remaining rows are not run.
        ASSERT_TRUE(request.has_value()) << "nothing posted to " << row.path.toStdString();
        // Catches a call that posts twice or also posts to some other path; the lookup by path
        // alone would not notice.
        EXPECT_EQ(api.service.requests().size(), 1);
        EXPECT_EQ(formText(request->fields), formText(row.fields));
        EXPECT_EQ(result.ec, row.expectedCode);

        // A refusal: the caller gets the server's code; the user is told unless the call is
        // silent or its error handler takes it.
        api.toasts.clear();
        // Reset for each row so that the expected count is 0 or 1 and does not depend on the rows
        // before it.
        gHandledErrors = 0;
        // Replaces the successful answer for the same path. The message is one that the app would
        // not produce by itself, so finding it among the toasts shows that the service's own text
        // was passed on.
        api.service.on(row.path, [](const FakeService::Request &) {
            return FakeService::Reply::error(500, QStringLiteral("refused by the server"));
        });
        // Runs the same call a second time, without the check, because a refusal carries no data
        // for it.
        const ApiResult<void> refused = row.run(/*checkValue=*/false);
        EXPECT_EQ(refused.ec, 500);
        const bool told = api.toasts.messages().contains(QStringLiteral("refused by the server"));
        // Tests both directions: a Toast row must show the message, and the other three kinds must
        // not.
        EXPECT_EQ(told, row.onRefusal == OnRefusal::Toast);
        // The handler must run exactly once where the caller passed one. For the remaining rows,
        // including those whose call has its own handler, the count stays 0.
        EXPECT_EQ(gHandledErrors, row.onRefusal == OnRefusal::HandledByCaller ? 1 : 0);
    }
}
