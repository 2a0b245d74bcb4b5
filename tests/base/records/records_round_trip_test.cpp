// Every record through both JSON forms: read the server map, write it back in the exact key
// order, write the table form, and read the table form back to the same record.
#include "base/records/bill.h"
#include "base/records/category.h"
#include "base/records/currency.h"
#include "base/records/key_value.h"
#include "base/records/tag_group.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What one read yields: the same record written in both forms. A default Forms holds two null Json
// values, which match no expected map.
struct Forms
{
    Json server;
    Json table;
};

// Writes both forms of a record that was read. The function returns a value, so gtest's ASSERT
// macros cannot be used in it; the failure is recorded and the empty case is left by hand.
template<class T> Forms formsOf(const std::optional<T> &record)
{
    EXPECT_TRUE(record.has_value());
    // Keeps the dereferences below from running on an empty optional. The caller's comparisons
    // then fail as well, as null against a map, and the loop goes on to the next row.
    if (!record)
        return {};
    return { record->toJson(), record->toDbJson() };
}

// Fits readers that return an optional. CategoryIcon has a lambda of its own in the table, which
// wraps the result of its reader before formsOf() takes it.
template<class T> Forms viaFromJson(const Json &map)
{
    return formsOf(T::fromJson(map));
}

struct RoundTripCase
{
    const char *name;
    std::function<Forms(const Json &)> read;
    const char *server; // input, and also the expected server form
    const char *table; // expected table form, nullptr when it equals the server form
};

// The Bill rows are the ones whose two forms differ. "extra" becomes text in the table form, and a
// missing one becomes the text "null", yet missing "images" stay a JSON null. "category" is left
// out of the table form altogether. The asset id 9007199254740993 is 2^53 + 1, the first whole
// number a double cannot hold, so it shows that ids stay integers all the way, and the keys of
// "rfds" and "bxs" are bill ids written as text.
const RoundTripCase kCases[] = {
    { "Bill", viaFromJson<Bill>,
        R"({"id":1700000000123123456,"userid":"u1","bookid":7,"type":0,"remark":"lunch","money":12.0,)"
        R"("status":1,"cateid":3,"time":1700000000,"createtime":1700000001,"updatetime":1700000002,)"
        R"("assetid":9007199254740993,"fromid":-1,"targetid":-1,"descinfo":"Cash",)"
        R"("category":{"id":3,"name":"Food","type":0,"sort":1,"icon":"food","userid":"u1","parentid":-1,"editable":1,"level":1,"bookid":7},)"
        R"("extra":{"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":-2.5,)"
        R"("curr":{"ss":"USD","sv":10.0,"ts":"CNY","tv":72.5,"bs":null,"bv":0.0},"rfds":{"17":1.5},)"
        R"("refundid":5,"refundv":2.0,"refundsid":8,"flag":3,"bxs":{"1700000000123123457":3.0},"bxsid":11,"tags":["t1","t2"]},)"
        R"("fromact":null,"targetact":null,"packid":-1,"platform":0,"username":"Ann","bookname":"Home",)"
        R"("images":["a.jpg","http://x/b.png"]})",
        R"({"id":1700000000123123456,"userid":"u1","bookid":7,"type":0,"remark":"lunch","money":12.0,)"
        R"("status":1,"cateid":3,"time":1700000000,"createtime":1700000001,"updatetime":1700000002,)"
        R"("assetid":9007199254740993,"fromid":-1,"targetid":-1,"descinfo":"Cash",)"
        R"("extra":"{\"baoxiaoed\":0,\"baoxiaotime\":0,\"baoxiaov\":-1.0,\"transfee\":-2.5,)"
        R"(\"curr\":{\"ss\":\"USD\",\"sv\":10.0,\"ts\":\"CNY\",\"tv\":72.5,\"bs\":null,\"bv\":0.0},\"rfds\":{\"17\":1.5},)"
        R"(\"refundid\":5,\"refundv\":2.0,\"refundsid\":8,\"flag\":3,\"bxs\":{\"1700000000123123457\":3.0},\"bxsid\":11,\"tags\":[\"t1\",\"t2\"]}",)"
        R"("fromact":null,"targetact":null,"packid":-1,"platform":0,"username":"Ann","bookname":"Home",)"
        R"("images":"[\"a.jpg\",\"http://x/b.png\"]"})" },
    { "Bill without extra data or images", viaFromJson<Bill>,
        R"({"id":1,"userid":"","bookid":-1,"type":2,"remark":null,"money":0.5,"status":2,"cateid":null,)"
        R"("time":0,"createtime":0,"updatetime":0,"assetid":-1,"fromid":4,"targetid":5,"descinfo":"A->B",)"
        R"("category":null,"extra":null,"fromact":"A","targetact":"B","packid":-1,"platform":121,)"
        R"("username":null,"bookname":null,"images":null})",
        R"({"id":1,"userid":"","bookid":-1,"type":2,"remark":null,"money":0.5,"status":2,"cateid":null,)"
        R"("time":0,"createtime":0,"updatetime":0,"assetid":-1,"fromid":4,"targetid":5,"descinfo":"A->B",)"
        R"("extra":"null","fromact":"A","targetact":"B","packid":-1,"platform":121,)"
        R"("username":null,"bookname":null,"images":null})" },
    { "Category", viaFromJson<Category>,
        R"({"id":31,"name":"Taxi","type":0,"sort":null,"icon":null,"userid":null,"parentid":3,"editable":0,"level":2,"bookid":-1})",
        nullptr },
    { "CategoryIcon",
        [](const Json &m) { return formsOf(std::optional(CategoryIcon::fromJson(m))); },
        R"({"icon":"car","groupname":"Travel","name":"Car"})", nullptr },
    { "Tag", viaFromJson<Tag>,
        R"({"id":"t1","groupid":null,"name":"trip","sort":2,"bookid":null,"userid":"u1","color":"FF3792FA","createtime":5,"updatetime":6,"status":2})",
        nullptr },
    { "TagGroup", viaFromJson<TagGroup>,
        R"({"id":"g1","name":null,"bookid":7,"userid":"u1","sort":1,"createtime":5})", nullptr },
    { "Currency", viaFromJson<Currency>,
        R"({"symbol":"USD","name":"US Dollar","sign":"$","iscommon":-1,"type":2,"baseprice":0.1389,"pricetime":null,"logo":"usd.png"})",
        nullptr },
    { "KeyValue", viaFromJson<KeyValue>, R"({"key":"k","value":null})", nullptr },
};

} // namespace

// Shares its suite name with the tests of the other record forms, so its own name has to differ
// from theirs: gtest builds a class name from both.
TEST(RecordForms, EveryRecordRoundTripsThroughBothFormsInKeyOrder)
{
    for (const RoundTripCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // The parsed text serves as input and, dumped again, as the expected server form, so each
        // row must list its keys in the writer's order.
        const Json input = Json::parse(c.server);
        const Forms forms = c.read(input);
        EXPECT_EQ(forms.server.dump(), input.dump());
        // Parsed before it is compared, so both sides are dumped by the same code and spacing
        // plays no part.
        const Json expectedTable = Json::parse(c.table ? c.table : c.server);
        EXPECT_EQ(forms.table.dump(), expectedTable.dump());
        // The table row reads back to the same record (the table form carries no category).
        const Forms again = c.read(forms.table);
        // Only the table forms are compared. For the first Bill the server form could not match,
        // as its category object is gone once the record has been through the table.
        EXPECT_EQ(again.table.dump(), forms.table.dump());
    }
}
