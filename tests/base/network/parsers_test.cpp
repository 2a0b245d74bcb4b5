/*
 * Feeds small JSON texts to the response parsers and compares what comes out, written as a short
 * string, with an expected string. A table row names a parser, its input and a describer; the run
 * helper turns the text into optional JSON, parses it and yields the description, "none" or
 * "throws", so values, absence and refusal are all compared in one way. The describers print only
 * the fields a row is about, such as ids or names. A second test calls the shared list routine
 * directly, to pin down which entries it drops and which inputs it refuses.
 */
#include "base/network/parser/asset_delete_check_parser.h"
#include "base/network/parser/asset_list_parser.h"
#include "base/network/parser/asset_type_wrapper_list_parser.h"
#include "base/network/parser/bank_list_parser.h"
#include "base/network/parser/bill_list_parser.h"
#include "base/network/parser/budget_list_parser.h"
#include "base/network/parser/cate_icon_list_parser.h"
#include "base/network/parser/cate_list_parser.h"
#include "base/network/parser/category_parser.h"
#include "base/network/parser/delete_category_check_result_parser.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/home_activity_parser.h"
#include "base/network/parser/import_pack_list_parser.h"
#include "base/network/parser/import_pack_parser.h"
#include "base/network/parser/import_platform_list_parser.h"
#include "base/network/parser/import_result_parser.h"
#include "base/network/parser/int_list_parser.h"
#include "base/network/parser/int_value_parser.h"
#include "base/network/parser/json_value_parser.h"
#include "base/network/parser/login_data.h"
#include "base/network/parser/string_list_parser.h"
#include "base/network/parser/string_value_parser.h"
#include "base/network/parser/submit_asset_parser.h"
#include "base/network/parser/user_parser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Stands in the same string space as described values, so a row whose parsed value could itself
// read "throws" or "none" would be ambiguous.
constexpr auto kThrows = "throws";
// Also the expected text of the row for the parser that reads no data, which is never run on any
// input and is only asked whether it reads.
constexpr auto kNone = "none";

// Keeps two kinds of absence apart: a null pointer means there is no data at all, while "{}" is
// data that lacks the key.
std::optional<Json> data(const char *text)
{
    if (!text)
        return std::nullopt;
    return Json::parse(text);
}

// Runs `parser` on `text` and describes the value with `describe`, "none" for none and
// "throws" for a value of the wrong form.
template<class P, class F> std::string run(const P &parser, const char *text, F describe)
{
    // The try covers reading the text and describing the value as well as parsing, so a typing
    // error in a row's JSON also comes out as "throws". When a row expects that result, check that
    // its text is valid JSON.
    try {
        const auto value = parser.parseFromJson(data(text));
        // No value is a result of its own, apart from an empty list or a zero, which go on to the
        // describer.
        if (!value)
            return kNone;
        return describe(*value);
    } catch (const std::exception &) {
        return kThrows;
    }
}

// Entries are joined without quotes or escapes: "a" and "b" give "[a,b]", and so would the single
// entry "a,b". An empty list gives "[]", as would a list of one empty string, so row data should
// avoid both.
template<class T, class F> std::string joined(const QList<T> &list, F item)
{
    QStringList parts;
    for (const T &entry : list)
        parts.append(item(entry));
    return "[" + parts.join(',').toStdString() + "]";
}

// Writes a null QString as "null", because toStdString() turns null and empty strings alike into
// "". The login row without a user depends on this to show "null/t1".
std::string text(const QString &s)
{
    return s.isNull() ? "null" : s.toStdString();
}

// Shared by the bill list and submit rows, whose expected "[11]" and "Cash/11" carry this id;
// change them together.
const char *kBillText
    = R"({"id":11,"userid":"u","type":0,"status":1,"time":1700000000,"money":2.5})";
const char *kAssetText
    = R"({"id":21,"userid":"u","name":"Cash","icon":"i","money":10,"incount":1,"type":1,"stype":0})";

// One row of the table. The call is stored rather than made while the table is built, so it runs
// inside the loop, under the trace that names its row. The stored lambdas capture the test's
// locals by reference and must not outlive them.
struct Case
{
    const char *what;
    std::function<std::string()> run;
    std::string expected;
};

} // namespace

TEST(Parsers, Table)
{
    const auto str = [](const QString &s) { return text(s); };
    // Prints all digits of the integer. The row with 1700000000123456789 would thus show a value
    // that had passed through a double, which holds every integer exactly only up to 2^53, about
    // 9.0e15.
    const auto num = [](qint64 v) { return std::to_string(v); };
    // Named strings rather than temporaries, since the rows pass c_str() of them later, when the
    // loop runs.
    const std::string billList = std::string(R"({"list":[)") + kBillText + "]}";
    const std::string assetList = std::string(R"({"list":[)") + kAssetText + "]}";
    const std::string submit
        = std::string(R"({"asset":)") + kAssetText + R"(,"bill":)" + kBillText + "}";
    // The same answer without its "bill" key, for the row where the asset arrives alone.
    const std::string submitNoBill = std::string(R"({"asset":)") + kAssetText + "}";

    const auto bills = [](const QList<Bill> &l) {
        return joined(l, [](const Bill &b) { return QString::number(b.id); });
    };
    const auto strings
        = [](const QStringList &l) { return joined(l, [](const QString &s) { return s; }); };
    // The int list row reads [1,-2,3.9,-3.9] as [1,-2,3,-3]: fractions are cut toward zero, not
    // rounded. A list entry of 1e300, far beyond qint64, throws, and the single value parser
    // refuses even 1.5.
    const auto ints = [](const QList<qint64> &l) {
        return joined(l, [](qint64 v) { return QString::number(v); });
    };
    const auto cats = [](const QList<Category> &l) {
        return joined(l, [](const Category &c) { return c.name; });
    };

    // What stands for missing data differs by parser: with no data or no "v" the string parser
    // gives none and the integer parser 0, while the string list gives an empty list. A present
    // value of the wrong type throws in all three.
    const Case cases[] = {
        // Value parsers read "v".
        { "string v", [&] { return run(StringValueParser(), R"({"v":"tok"})", str); }, "tok" },
        { "string no v", [&] { return run(StringValueParser(), "{}", str); }, kNone },
        { "string null v", [&] { return run(StringValueParser(), R"({"v":null})", str); }, kNone },
        { "string no data", [&] { return run(StringValueParser(), nullptr, str); }, kNone },
        { "string v number", [&] { return run(StringValueParser(), R"({"v":5})", str); }, kThrows },
        { "int v", [&] { return run(IntValueParser(), R"({"v":1700000000123456789})", num); },
            "1700000000123456789" },
        { "int no v", [&] { return run(IntValueParser(), "{}", num); }, "0" },
        { "int no data", [&] { return run(IntValueParser(), nullptr, num); }, "0" },
        { "int v double", [&] { return run(IntValueParser(), R"({"v":1.5})", num); }, kThrows },
        { "int v text", [&] { return run(IntValueParser(), R"({"v":"5"})", num); }, kThrows },
        { "json v",
            [&] {
                return run(
                    JsonValueParser(), R"({"v":{"a":1}})", [](const Json &j) { return j.dump(); });
            },
            R"({"a":1})" },
        { "json no v",
            [&] { return run(JsonValueParser(), "{}", [](const Json &j) { return j.dump(); }); },
            kNone },
        { "json v list",
            [&] {
                // An array under "v" is refused, although it is valid JSON; the object in the row
                // above is handed back as it came.
                return run(
                    JsonValueParser(), R"({"v":[1]})", [](const Json &j) { return j.dump(); });
            },
            kThrows },
        { "string list", [&] { return run(StringListParser(), R"({"list":["a","b"]})", strings); },
            "[a,b]" },
        { "string list empty", [&] { return run(StringListParser(), R"({"list":[]})", strings); },
            "[]" },
        { "string list missing", [&] { return run(StringListParser(), "{}", strings); }, "[]" },
        { "string list no data", [&] { return run(StringListParser(), nullptr, strings); }, "[]" },
        { "string list number",
            [&] { return run(StringListParser(), R"({"list":["a",1]})", strings); }, kThrows },
        { "string list no list",
            [&] { return run(StringListParser(), R"({"list":"a"})", strings); }, kThrows },
        { "int list", [&] { return run(IntListParser(), R"({"list":[1,-2,3.9,-3.9]})", ints); },
            "[1,-2,3,-3]" },
        { "int list text", [&] { return run(IntListParser(), R"({"list":["1"]})", ints); },
            kThrows },
        { "int list huge", [&] { return run(IntListParser(), R"({"list":[1e300]})", ints); },
            kThrows },
        { "empty reads nothing",
            [&] { return EmptyParser().readsData() ? std::string("reads") : std::string(kNone); },
            kNone },

        // Records.
        { "bills", [&] { return run(BillListParser(), billList.c_str(), bills); }, "[11]" },
        { "bills empty", [&] { return run(BillListParser(), R"({"list":[]})", bills); }, "[]" },
        { "bills missing", [&] { return run(BillListParser(), "{}", bills); }, "[]" },
        { "bills null list", [&] { return run(BillListParser(), R"({"list":null})", bills); },
            "[]" },
        { "bills bad entry",
            [&] { return run(BillListParser(), R"({"list":[{"id":"x"}]})", bills); }, kThrows },
        { "assets",
            [&] {
                return run(AssetListParser(), assetList.c_str(), [](const QList<Asset> &l) {
                    return joined(l, [](const Asset &a) { return a.name; });
                });
            },
            "[Cash]" },
        { "submit asset",
            [&] {
                // The JSON key "bill" ends up in bindBill. Both parts are tested before use
                // because either may be unset.
                return run(SubmitAssetParser(), submit.c_str(), [](const SubmitAssetWrapper &w) {
                    return text(w.asset ? w.asset->name : QString()) + "/"
                        + (w.bindBill ? std::to_string(w.bindBill->id) : "no bill");
                });
            },
            "Cash/11" },
        { "submit asset no bill",
            [&] {
                return run(
                    SubmitAssetParser(), submitNoBill.c_str(), [](const SubmitAssetWrapper &w) {
                        return text(w.asset ? w.asset->name : QString()) + "/"
                            + (w.bindBill ? std::to_string(w.bindBill->id) : "no bill");
                    });
            },
            "Cash/no bill" },
        { "asset delete check",
            [&] {
                // The input has no "repeatcount", so the 0 in "2/0" is the default of a missing
                // count.
                return run(AssetDeleteCheckParser(), R"({"installcount":2})",
                    [](const AssetDeleteCheck &c) {
                        return std::to_string(c.installcount) + "/" + std::to_string(c.repeatcount);
                    });
            },
            "2/0" },
        { "banks",
            [&] {
                return run(BankListParser(), R"({"list":[{"name":"ICBC","icon":"i"}]})",
                    [](const QList<Bank> &l) {
                        return joined(l, [](const Bank &b) { return b.name; });
                    });
            },
            "[ICBC]" },
        { "asset types",
            [&] {
                return run(AssetTypeWrapperListParser(), R"({"list":[{"name":"Funds"}]})",
                    [](const QList<AssetTypeWrapper> &l) {
                        return joined(l, [](const AssetTypeWrapper &w) { return w.name; });
                    });
            },
            "[Funds]" },
        { "categories",
            [&] {
                return run(CateListParser(),
                    R"({"list":[{"id":1,"name":"Food","type":0},{"id":2,"name":"Pay","type":1}]})",
                    cats);
            },
            "[Food,Pay]" },
        { "category",
            [&] {
                return run(CategoryParser(), R"({"id":3,"name":"Rent","type":0})",
                    [](const Category &c) { return text(c.name); });
            },
            "Rent" },
        { "category no data",
            [&] {
                // No data gives no category, unlike the delete check further down, which gives
                // zeros.
                return run(
                    CategoryParser(), nullptr, [](const Category &c) { return text(c.name); });
            },
            kNone },
        { "category icons",
            [&] {
                return run(CateIconListParser(), R"({"list":[{"group":"Food","icon":"a.png"}]})",
                    [](const QList<CategoryIcon> &l) { return std::to_string(l.size()); });
            },
            "1" },
        { "delete category check",
            [&] {
                // An explicit null for "other" reads as 0 instead of throwing.
                return run(DeleteCategoryCheckResultParser(), R"({"count":4,"other":null})",
                    [](const DeleteCategoryCheckResult &r) {
                        return std::to_string(r.count) + "/" + std::to_string(r.other);
                    });
            },
            "4/0" },
        { "delete category check no data",
            [&] {
                // Without data the result is still a value with both counts 0, so a caller cannot
                // tell it from a real answer of zeros.
                return run(DeleteCategoryCheckResultParser(), nullptr,
                    [](const DeleteCategoryCheckResult &r) {
                        return std::to_string(r.count) + "/" + std::to_string(r.other);
                    });
            },
            "0/0" },
        { "delete category check text",
            [&] {
                return run(DeleteCategoryCheckResultParser(), R"({"count":"4"})",
                    [](const DeleteCategoryCheckResult &r) { return std::to_string(r.count); });
            },
            kThrows },
        { "budgets",
            [&] {
                return run(BudgetListParser(),
                    R"({"list":[{"budgetid":5,"money":100},{"nobudgetid":1}]})",
                    [](const QList<UserBudget> &l) {
                        return joined(l, [](const UserBudget &b) {
                            // The second entry has no "budgetid" and is dropped. Had it been kept
                            // without an id, the -1 would show it as "[5,-1]".
                            return QString::number(b.budgetId.value_or(-1));
                        });
                    });
            },
            "[5]" },
        { "import pack",
            [&] {
                // The record sits one level down, under "pack"; without that key the next row gets
                // none.
                return run(ImportPackParser(), R"({"pack":{"id":7,"name":"a.csv","count":2}})",
                    [](const ImportPack &p) { return std::to_string(p.id) + "/" + text(p.name); });
            },
            "7/a.csv" },
        { "import pack missing",
            [&] {
                return run(ImportPackParser(), "{}",
                    [](const ImportPack &p) { return std::to_string(p.id); });
            },
            kNone },
        { "import packs",
            [&] {
                return run(ImportPackListParser(), R"({"list":[{"id":7},{"id":8}]})",
                    [](const QList<ImportPack> &l) {
                        return joined(l, [](const ImportPack &p) { return QString::number(p.id); });
                    });
            },
            "[7,8]" },
        { "import platforms",
            [&] {
                return run(ImportPlatformListParser(),
                    R"({"list":[{"name":"Bank","icon":"b.png","id":3}]})",
                    [](const QList<ImportPlatform> &l) {
                        return joined(l, [](const ImportPlatform &p) {
                            return p.name + ":" + QString::number(p.id.value_or(-1));
                        });
                    });
            },
            "[Bank:3]" },
        { "import result",
            [&] {
                // Five entries go in and two come out: the empty object, the one without an id and
                // the bare 5 are skipped. This is more lenient than parseList in the test below,
                // which throws on an entry that is not an object.
                return run(ImportResultParser(),
                    R"({"cates":[{"id":1,"name":"Food","type":0},{},{"name":"noid","type":0},5,{"id":2,"name":"Pay","type":1}]})",
                    [&](const ImportResult &r) { return cats(r.categories); });
            },
            "[Food,Pay]" },
        { "import result only skipped",
            [&] {
                // When every entry is skipped the result is an empty list, not none, the same as
                // when "cates" is missing.
                return run(ImportResultParser(), R"({"cates":[{},{"name":"x"}]})",
                    [&](const ImportResult &r) { return cats(r.categories); });
            },
            "[]" },
        { "import result no cates",
            [&] {
                return run(ImportResultParser(), "{}",
                    [&](const ImportResult &r) { return cats(r.categories); });
            },
            "[]" },
        { "home activity",
            [&] {
                return run(HomeActivityParser(),
                    R"({"id":"a1","title":"Hi","goto":"nxgoto://x","start":1,"end":2})",
                    [](const HomeActivity &a) { return text(a.title) + "/" + text(a.gotoLink); });
            },
            "Hi/nxgoto://x" },
        { "user",
            [&] {
                return run(UserParser(), R"({"id":"u1","name":"Ann"})",
                    [](const User &u) { return text(u.name); });
            },
            "Ann" },
        { "user without id",
            [&] {
                // A user without an id counts as no user at all, even though a name is there.
                return run(
                    UserParser(), R"({"name":"Ann"})", [](const User &u) { return text(u.name); });
            },
            kNone },
        { "login",
            [&] {
                return run(LoginDataParser(), R"({"user":{"id":"u1"},"token":"t1"})",
                    [](const LoginData &d) {
                        return text(d.user ? d.user->id : QString()) + "/" + text(d.token);
                    });
            },
            "u1/t1" },
        { "login token only",
            [&] {
                // A missing "user" leaves that member unset while the token is still read, so the
                // first half is printed from a null QString.
                return run(LoginDataParser(), R"({"token":"t1"})", [](const LoginData &d) {
                    return text(d.user ? d.user->id : QString()) + "/" + text(d.token);
                });
            },
            "null/t1" },
        { "login token number",
            [&] {
                return run(LoginDataParser(), R"({"token":5})",
                    [](const LoginData &d) { return text(d.token); });
            },
            kThrows },
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, as the compared strings alone do not say which
        // row failed; the loop then goes on to the remaining rows.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
}

// Works on the list routine with a reader of its own, so the results do not depend on any record
// type.
TEST(Parsers, ParseListDropsNoneAndRefusesNonObjects)
{
    // Returns none for an item without "n", which asks parseList to leave that item out.
    const auto read = [](const Json &item) -> std::optional<QString> {
        if (!item.contains("n"))
            return std::nullopt;
        return QString::fromStdString(item.at("n").get<std::string>());
    };
    using P = AbsParser<QString>;
    // No data and a JSON null both give no list, which is distinct from an empty one.
    EXPECT_FALSE((P::parseList<QString>(std::nullopt, read)).has_value());
    EXPECT_FALSE((P::parseList<QString>(Json(), read)).has_value());
    // Three items give two, in their input order, as the reader returns none for "{}". The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((P::parseList<QString>(Json::parse(R"([{"n":"a"},{},{"n":"b"}])"), read)),
        (QList<QString> { "a", "b" }));
    // One bare number fails the whole list, though the first item is sound. The refusal has to
    // come from parseList: contains() is false for a number, so the reader alone would just drop
    // it.
    EXPECT_THROW((P::parseList<QString>(Json::parse(R"([{"n":"a"},1])"), read)), JsonTypeError);
    // An object in place of the array throws too, rather than being read as a single item.
    EXPECT_THROW((P::parseList<QString>(Json::parse(R"({"n":"a"})"), read)), JsonTypeError);
}
