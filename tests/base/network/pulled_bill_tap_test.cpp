/*
 * Feeds the same bill elements to two readers and demands the same outcome from both. Each case's
 * text is parsed once with a PulledBillTap as the handler of the parse events, and once into a
 * full tree that SyncResultPull::readChange takes apart. tapReadOf brings both outcomes into one
 * comparable form, so a difference points at the reading and not at the conversion. The table also
 * pins which elements the tap handles without building a tree, since equal rows alone would not
 * show that.
 */
#include "base/network/parser/sync_result_pull.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a list of elements gives: the rows as JSON texts (which tell 5 from 5.0), the category
// rows and the elements kept unread.
struct TapRead
{
    std::vector<std::string> rows;
    std::vector<std::string> categories;
    QList<UnreadPulledBill> unread;
};

// Both lists come by value: the bills are only read and dumped, the unread elements are moved on
// into the result.
TapRead tapReadOf(std::vector<PulledBill> bills, QList<UnreadPulledBill> unread)
{
    TapRead read;
    for (const PulledBill &bill : bills) {
        // A bill carries its id next to its row, so the two are held against each other here, for
        // both readers.
        EXPECT_EQ(bill.id, bill.rowJson().at("id").get<qint64>());
        read.rows.push_back(bill.rowJson().dump());
        // The word none is no JSON text, so it cannot equal a dumped category. Each bill adds one
        // entry even without a category, which keeps this list in step with the rows.
        read.categories.push_back(bill.categoryRow ? bill.categoryRow->dump() : "none");
    }
    read.unread = std::move(unread);
    return read;
}

// The element read from its tree (Bill::fromJson, then Bill::toDbJson).
TapRead treeReadOf(const std::string &element)
{
    std::vector<PulledBill> bills;
    QList<UnreadPulledBill> unread;
    SyncResultPull::readChange(Json::parse(element), bills, unread);
    return tapReadOf(std::move(bills), std::move(unread));
}

} // namespace

// Every element the tap takes gives what its tree gives through the bill reader, byte for byte:
// plain bills straight from the parse events, the others from their rebuilt tree.
TEST(PulledBillTap, GivesTheRowsAndUnreadElementsOfTheBillReader)
{
    // Ends with a comma, so a case must add at least one more member before the closing brace. The
    // amount is left out on purpose, and each case that uses this text supplies its own.
    const std::string base = R"("id":1,"userid":"u1","type":0,"status":1,"time":1700000000,)";
    // Several numbers sit just past a limit. 9007199254740993 is 2^53 + 1, which a double would
    // round to ...992. 4294967297 is 2^32 + 1, which 32 bits would cut to 1. 18446744073709551615
    // is 2^64 - 1, too big for a signed 64-bit integer: as an amount it is still read plainly, as
    // an id it makes the element unread.
    const struct
    {
        const char *what;
        std::string element;
        // False covers two outcomes: a bill that needed its tree, and an element refused
        // altogether.
        bool plain; // read without its tree
    } cases[] = {
        { "every key, plain values",
            R"({"id":11,"userid":"u1","bookid":7,"type":0,"remark":"lunch","money":12.5,)"
            R"("status":1,"cateid":3,"time":1700000000,"createtime":1700000000,)"
            R"("updatetime":1700000001,"assetid":5,"fromid":-1,"targetid":-1,"descinfo":null,)"
            R"("extra":null,"fromact":"a","targetact":null,"packid":-1,"platform":120,)"
            R"("username":"Ann","bookname":"Home","images":null,"category":null})",
            true },
        { "only the required keys", "{" + base + R"("money":1})", true },
        { "keys in another order",
            R"({"money":-3,"time":5,"remark":"r","status":2,"type":1,"userid":"u","id":9})", true },
        { "unicode escapes, a surrogate pair, escaped quotes and backslashes",
            "{" + base
                + R"("money":1,"remark":"\u00e9\u4e2d \ud83d\ude00 \"q\" a\\b\/c\n\t","descinfo":"雨天 ☔"})",
            true },
        { "a byte-order mark, a noncharacter, a NUL",
            "{" + base + R"("money":1,"remark":"\ufeffmark \uffff x\u0000y","username":""})",
            true },
        { "large ids",
            R"({"id":9007199254740993,"userid":"u","type":0,"status":1,"time":1,)"
            R"("money":0,"bookid":9223372036854775807,"cateid":-9223372036854775807})",
            true },
        { "amounts: negative, fractional, integer, huge",
            "{" + base + R"("money":-0.01,"cateid":null,"assetid":null})", true },
        { "an integer amount", "{" + base + R"("money":5})", true },
        { "an amount beyond 64 bits", "{" + base + R"("money":18446744073709551615})", true },
        { "an amount with an exponent", "{" + base + R"("money":1.2345678901234567e6})", true },
        { "times beyond the range clamped",
            R"({"id":1,"userid":"u","type":0,"status":1,"time":99999999999999,"money":1,)"
            R"("createtime":-99999999999999,"updatetime":null})",
            true },
        { "a kind beyond 32 bits",
            R"({"id":1,"userid":"u","type":4294967297,"status":1,)"
            R"("time":1,"money":1})",
            true },
        { "unknown keys, nested values skipped",
            "{" + base
                + R"("x":{"a":[1,{"b":[]}],"remark":"no"},"money":2,"y":[[],{}],"z":true,"w":1.5})",
            true },
        { "a key sent twice: the last wins",
            "{" + base + R"("remark":"first","money":1,"remark":"second"})", true },
        { "an empty user", R"({"id":1,"userid":"","type":0,"status":1,"time":1,"money":1})", true },
        // Values the tree reads.
        { "a book id as text", "{" + base + R"("money":1,"bookid":"77"})", false },
        { "a time as text", "{" + base + R"("money":1,"createtime":"1700000000"})", false },
        { "a time as a double", "{" + base + R"("money":1,"updatetime":1.7e9})", false },
        { "extra data", "{" + base + R"("money":1,"extra":{"tags":["t1"],"rfds":{"5":1.5}}})",
            false },
        { "extra data as text", "{" + base + R"("money":1,"extra":"{\"tags\":[\"t1\"]}"})", false },
        { "images", "{" + base + R"("money":1,"images":["a.png","b c.jpg"]})", false },
        { "a category",
            "{" + base + R"("money":1,"cateid":4,"category":{"id":4,"name":"Food","type":0}})",
            false },
        // Elements the bill reader refuses: kept unread.
        { "an amount as text", "{" + base + R"("money":"12.5"})", false },
        { "an id as text", R"({"id":"5","userid":"u","type":0,"status":1,"time":1,"money":1})",
            false },
        { "an id beyond 64 bits",
            R"({"id":18446744073709551615,"userid":"u","type":0,)"
            R"("status":1,"time":1,"money":1})",
            false },
        { "no user", R"({"id":1,"type":0,"status":1,"time":1,"money":1})", false },
        { "a null user", R"({"id":1,"userid":null,"type":0,"status":1,"time":1,"money":1})",
            false },
        { "a remark that is an object", "{" + base + R"("money":1,"remark":{"x":1}})", false },
        { "a remark that is a number", "{" + base + R"("money":1,"remark":5})", false },
        { "an element that is a text", R"("bill")", false },
        { "an element that is null", "null", false },
        { "an element that is a list", R"([{"id":1}])", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PulledBillTap tap;
        // The text of a case is a bare element with no array around it, so the list is opened by
        // hand before the first event arrives.
        tap.beginList();
        // A refused element must not stop the parse: the handler has to go on to the end, or
        // sax_parse would return false here.
        ASSERT_TRUE(Json::sax_parse(c.element, &tap));
        EXPECT_EQ(tap.plainBills(), c.plain ? 1 : 0);
        const TapRead tapped = tapReadOf(tap.takeBills(), tap.takeUnread());
        const TapRead tree = treeReadOf(c.element);
        EXPECT_EQ(tapped.rows, tree.rows);
        EXPECT_EQ(tapped.categories, tree.categories);
        EXPECT_EQ(tapped.unread, tree.unread);
        // An element ends up as a bill or as an unread entry, not both and not neither. Without
        // this line the comparisons above would also pass if both readers dropped the element.
        EXPECT_EQ(tapped.rows.size() + size_t(tapped.unread.size()), 1u);
    }
}
