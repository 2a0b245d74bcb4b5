// Every record of accounts, books and plans read from its server form and written back in both
// forms, with the exact key order of each writer.
#include "base/records/asset.h"
#include "base/records/asset_snapshot.h"
#include "base/records/asset_type.h"
#include "base/records/asset_type_wrapper.h"
#include "base/records/bank.h"
#include "base/records/book.h"
#include "base/records/book_member.h"
#include "base/records/card.h"
#include "base/records/home_activity.h"
#include "base/records/installment.h"
#include "base/records/repeat_task.h"
#include "base/records/user_budget.h"
#include "base/records/user_log.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads a map and gives the record's server form and table form.
using ReadWrite = std::function<std::pair<Json, Json>(const Json &)>;

// Makes the reader and writer for a record type T, so a table row names only the type. Some
// readers return an optional and others the record itself; the `requires` probe tells them apart
// at compile time, and both kinds end as the same pair, the server form first and the table form
// second.
template<class T> ReadWrite bean()
{
    return [](const Json &map) {
        const auto record = T::fromJson(map);
        // The test must be `if constexpr`: `record` depends on T, so the branch not taken is never
        // instantiated. With a plain `if`, a record returned by value would have to compile with
        // `->` and an optional with `.toJson()`, and neither does.
        if constexpr (requires { record.has_value(); }) {
            EXPECT_TRUE(record.has_value());
            return std::pair { record->toJson(), record->toDbJson() };
        } else {
            return std::pair { record.toJson(), record.toDbJson() };
        }
    };
}

// One row of the table. `server` is always the expected server form and, unless `input` is set,
// also what is read. `input` is for a map that differs from what is written back, by key order, by
// extra keys or by the type of a value.
struct Case
{
    const char *name;
    ReadWrite readWrite;
    // JSON text that may be wrapped and indented freely, since it goes through canonical() before
    // it is compared.
    const char *server;
    const char *table; // nullptr: the same as the server form
    // The form that is read; nullptr: the server form.
    const char *input = nullptr;
};

// A compact dump keeps the key order, so equal texts mean equal keys, values and order.
std::string canonical(const char *text)
{
    // Parsing first drops the line breaks and indents of the raw strings but keeps how a number is
    // typed: 0.0 stays 0.0 and 0 stays 0.
    return Json::parse(text).dump();
}

} // namespace

// Each row is read once and both written forms are compared with the expected texts. A row without
// its own input then goes round a second time, starting from its table form, which shows that a
// stored row loses nothing the server form had.
TEST(RecordForms, ReadAndWriteBothFormsInKeyOrder)
{
    // In the table form a nested record is a string holding JSON. A missing one becomes the text
    // "null", not a JSON null: the second asset has "loan":null for the server and "loan":"null"
    // for the table. Keys that may be absent stay absent, as "shareid" does there, while other
    // empty members are written as null. The first asset's id, 1234567890123456789, is above 2^53,
    // so a reader going through a double would change it. Rows with an input show what readers
    // tolerate: a budget's "money":"500" comes back as 500.0, and its "used", "count" and
    // "totalCateUsed" are dropped.
    const std::vector<Case> cases = {
        { "asset", bean<Asset>(),
            R"({"id":1234567890123456789,"userid":"u1","name":"Card","icon":"ic","color":"#fff",
                "money":-2500.5,"incount":1,"type":2,"stype":21,
                "loan":{"accountId":9,"startdate":"2024-01-01","enddate":null,"remark":null,
                        "money":-500.0,"totalpay":100.0},
                "credit":{"statedate":5,"paydate2":"20d","limit":10000.0,"statein":1,"shareid":77},
                "createtime":1700000000,"status":2,
                "extra":{"initmoney":100.0,"bank":"B","ftime":1700000001},
                "sort":3,"lastpaytime":1700000002,"currency":"USD","remark":"r"})",
            R"({"id":1234567890123456789,"userid":"u1","name":"Card","icon":"ic","color":"#fff",
                "money":-2500.5,"incount":1,"type":2,"stype":21,
                "loan":"{\"accountId\":9,\"startdate\":\"2024-01-01\",\"enddate\":null,\"remark\":null,\"money\":-500.0,\"totalpay\":100.0}",
                "credit":"{\"statedate\":5,\"paydate2\":\"20d\",\"limit\":10000.0,\"statein\":1,\"shareid\":77}",
                "createtime":1700000000,"status":2,
                "extra":"{\"initmoney\":100.0,\"bank\":\"B\",\"ftime\":1700000001}",
                "sort":3,"lastpaytime":1700000002,"currency":"USD","remark":"r"})" },
        { "asset without nested records", bean<Asset>(),
            R"({"id":7,"userid":"u1","name":"","icon":null,"color":null,"money":0.0,"incount":0,
                "type":1,"stype":12,"loan":null,"credit":{"statedate":-1,"paydate2":null,
                "limit":-1.0,"statein":0},"createtime":0,"status":0,"extra":{"initmoney":null},
                "sort":0,"lastpaytime":-1,"currency":"EUR","remark":null})",
            R"({"id":7,"userid":"u1","name":"","icon":null,"color":null,"money":0.0,"incount":0,
                "type":1,"stype":12,"loan":"null",
                "credit":"{\"statedate\":-1,\"paydate2\":null,\"limit\":-1.0,\"statein\":0}",
                "createtime":0,"status":0,"extra":"{\"initmoney\":null}",
                "sort":0,"lastpaytime":-1,"currency":"EUR","remark":null})" },
        { "installment", bean<Installment>(),
            R"({"id":11,"name":"Phone","userid":"u1","assetid":1234,"type":1,"starttime":1700000000,
                "updatetime":1700000100,"createtime":1700000050,"totalcount":12,"count":3,
                "totalmoney":1200.0,"totalfee":24.0,"money":900.0,"fee":18.0,"status":1,
                "packid":5,"incount":1,
                "data":{"cateid":3,"remark":"x","images":["a.jpg"],"feetype":"ave",
                        "lefttype":"first","category":"null","asset":"Card","billflag":2,
                        "feeincount":1,"prepay":null,"tags":["t1"]}})",
            R"({"id":11,"name":"Phone","userid":"u1","assetid":1234,"type":1,"starttime":1700000000,
                "updatetime":1700000100,"createtime":1700000050,"totalcount":12,"count":3,
                "totalmoney":1200.0,"totalfee":24.0,"money":900.0,"fee":18.0,"status":1,
                "packid":5,"incount":1,
                "data":"{\"cateid\":3,\"remark\":\"x\",\"images\":[\"a.jpg\"],\"feetype\":\"ave\",\"lefttype\":\"first\",\"category\":\"null\",\"asset\":\"Card\",\"billflag\":2,\"feeincount\":1,\"prepay\":null,\"tags\":[\"t1\"]}"})" },
        { "installment without details", bean<Installment>(),
            R"({"id":null,"name":null,"userid":null,"assetid":null,"type":null,"starttime":null,
                "updatetime":null,"createtime":null,"totalcount":null,"count":null,
                "totalmoney":0.0,"totalfee":0.0,"money":0.0,"fee":0.0,"status":-1,"packid":null,
                "incount":null,"data":null})",
            R"({"id":null,"name":null,"userid":null,"assetid":null,"type":null,"starttime":null,
                "updatetime":null,"createtime":null,"totalcount":null,"count":null,
                "totalmoney":0.0,"totalfee":0.0,"money":0.0,"fee":0.0,"status":-1,"packid":null,
                "incount":null,"data":"null"})" },
        { "repeat task", bean<RepeatTask>(),
            R"({"id":21,"userid":"u1","createtime":1700000000,"updatetime":1700000001,"type":2,
                "count":4,"status":1,"packid":6,
                "data":{"start":"2024-01-01","end":{"date":"2024-12-31","count":-1},
                        "repeat":{"type":"month","value":["1","15","32"]},"cateid":null,
                        "fromid":3,"targetid":4,"remark":"rent","images":[],"bookid":-1,
                        "money":3000.0,"fee":-1.5,"time":"9:5","category":null,"billflag":1,
                        "tags":null}})",
            R"({"id":21,"userid":"u1","createtime":1700000000,"updatetime":1700000001,"type":2,
                "count":4,"status":1,"packid":6,
                "data":"{\"start\":\"2024-01-01\",\"end\":{\"date\":\"2024-12-31\",\"count\":-1},\"repeat\":{\"type\":\"month\",\"value\":[\"1\",\"15\",\"32\"]},\"cateid\":null,\"fromid\":3,\"targetid\":4,\"remark\":\"rent\",\"images\":[],\"bookid\":-1,\"money\":3000.0,\"fee\":-1.5,\"time\":\"9:5\",\"category\":null,\"billflag\":1,\"tags\":null}"})" },
        { "book", bean<Book>(),
            R"({"bookid":12,"userid":"u1","name":"Home","cover":"-","createtime":1700000000,
                "sort":2,"type":3,"visible":0,"membercount":2,"typename":"Daily","memberid":"u9",
                "config":"{\"range\":\"m25\"}"})",
            nullptr,
            R"({"bookid":12,"userid":"u1","name":"Home","cover":"-","createtime":1700000000,
                "sort":2,"type":3,"visible":0,"membercount":2,"typename":"Daily","memberid":"u9",
                "config":{"range":"m25"},"members":[{"bookid":12,"id":"u9"}]})" },
        { "book without configuration", bean<Book>(),
            R"({"bookid":-1,"userid":"u1","name":null,"cover":null,"createtime":0,"sort":null,
                "type":null,"visible":1,"membercount":1,"typename":null,"memberid":null,
                "config":"null"})",
            nullptr },
        { "book member", bean<BookMember>(),
            R"({"pkey":"12u9","bookid":12,"id":"u9","name":"Ann","avatar":null})", nullptr },
        { "card", bean<Card>(),
            R"({"id":31,"userid":"u1","type":1,"cardno":"6222","bank":"B","owner":"Me",
                "remark":null,"createtime":1700000000,"sort":0})",
            nullptr },
        { "user log", bean<UserLog>(),
            R"({"logid":1700000000000123,"userid":"u1","time":1700000000000,"tag":"AssetDelete",
                "message":"name=x"})",
            nullptr },
        { "budget", bean<UserBudget>(),
            R"({"budgetid":41,"userid":"u1","bookid":12,"type":1,"typeinfo":"2024,3","flag":2,
                "cateid":3,"money":500.0,"createtime":1700000000})",
            nullptr,
            R"({"budgetid":41,"userid":"u1","bookid":12,"type":1,"typeinfo":"2024,3","flag":2,
                "cateid":3,"money":"500","createtime":1700000000,"used":12.5,"count":"3",
                "totalCateUsed":1})" },
        { "asset type", bean<AssetType>(),
            R"({"icon":"i","name":"Cash","type":1,"stype":11,"c":"#000"})", nullptr },
        { "asset type entry", bean<AssetTypeWrapper>(),
            R"({"name":null,"type":"{\"icon\":\"i\",\"name\":\"Bank card\",\"type\":1,\"stype\":12,\"c\":null}"})",
            nullptr,
            R"({"name":null,"type":{"icon":"i","name":"Bank card","type":1,"stype":12,"c":null}})" },
        { "asset type header", bean<AssetTypeWrapper>(), R"({"name":"Cash","type":"null"})",
            nullptr, R"({"name":"Cash","type":[]})" },
        { "bank", bean<Bank>(),
            R"({"icon":"i","name":"Bank","c":"#f00","name2":"n2","name3":null,"type2":"credit"})",
            nullptr,
            R"({"type":"credit","name3":null,"name2":"n2","c":"#f00","name":"Bank","icon":"i"})" },
        { "snapshot", bean<AssetSnapshot>(),
            R"({"dataid":"123420240331","userid":"u1","assetid":1234,"time":1711814400,
                "value":200.5})",
            nullptr },
        { "snapshot with a whole value, read in another key order", bean<AssetSnapshot>(),
            R"({"dataid":"123420240331","userid":"u1","assetid":1234,"time":1711814400,
                "value":0})",
            nullptr,
            R"({"value":0,"time":1711814400,"assetid":1234,"userid":"u1",
                "dataid":"123420240331","asset":{}})" },
    };
    for (const Case &c : cases) {
        // Names the row in every failure below, also in those raised inside bean(), where the row
        // is not known.
        SCOPED_TRACE(c.name);
        const std::string server = canonical(c.server);
        // Without a table text both forms must be identical. The book is such a row: its "config"
        // is already text in the server form, so there is nothing left to turn into a string.
        const std::string table = c.table ? canonical(c.table) : server;
        // Only the map that is read depends on `input`; the expected texts above do not. The bank
        // row reads "type":"credit" as its first key and must still write "type2":"credit" as its
        // last.
        const auto [fromServer, toTable] = c.readWrite(Json::parse(c.input ? c.input : c.server));
        // Texts are compared instead of Json values because a Json comparison takes 0 and 0.0 as
        // equal. The snapshot with a whole value must write "value":0, while the asset without
        // nested records must write "money":0.0.
        EXPECT_EQ(fromServer.dump(), server);
        EXPECT_EQ(toTable.dump(), table);
        // A row with its own input checks one direction only, from that input to the two written
        // forms.
        if (c.input)
            continue;
        // Readers accept the table form too and give the same record.
        const auto [again, tableAgain] = c.readWrite(Json::parse(table));
        // The strings must be unpacked again here: the table's "loan":"null" has to give a server
        // form with "loan":null, not one with the text "null".
        EXPECT_EQ(again.dump(), server);
        // Writing the table form of a record that came from the table must not wrap the nested
        // text a second time, which would add another layer of quotes and backslashes.
        EXPECT_EQ(tableAgain.dump(), table);
    }
}

// toJson() gives an optional here, unlike the records in the table above, so a caller has to check
// it before use. Reading is lenient instead: a missing map or null numbers give a record with
// defaults and no failure.
TEST(RecordForms, HomeActivityIsWrittenOnlyWhenValid)
{
    // The expected text in the writer's key order. The map read below holds the same members in
    // reverse, so equal dumps show that the order comes from the writer and not from the input.
    const Json stored = Json::parse(R"({"id":"a1","title":"T","goto":"nxgoto://bill","start":1,
        "end":2,"desc":"d","gototitle":"Go"})");
    const HomeActivity activity = HomeActivity::fromJson(Json::parse(R"({"gototitle":"Go",
        "desc":"d","end":2,"start":1,"goto":"nxgoto://bill","title":"T","id":"a1"})"));
    // An ASSERT, since the next line dereferences the result and must not run on an empty one.
    ASSERT_TRUE(activity.toJson().has_value());
    EXPECT_EQ(activity.toJson()->dump(), stored.dump());

    // A copy of the activity just shown to be valid with only its link changed, so the refusal can
    // come from the link alone.
    HomeActivity noLink = activity;
    noLink.gotoLink = QStringLiteral("");
    EXPECT_FALSE(noLink.toJson().has_value());
    // No map at all still gives a record: its id is a null string and its start is 0.
    const HomeActivity empty = HomeActivity::fromJson(std::nullopt);
    EXPECT_TRUE(empty.id.isNull());
    EXPECT_EQ(empty.start, 0);
    // An explicit null reads as 0, just as a missing number does, and does not throw.
    EXPECT_EQ(HomeActivity::fromJson(Json::parse(R"({"start":null,"end":null})")).end, 0);
}
