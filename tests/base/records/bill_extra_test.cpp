/*
 * Pins how BillExtra reads its JSON, answers refund and reimbursement questions, and writes JSON
 * back. Each test parses a literal through read(), then checks fields, getters or the dumped text.
 * The getters draw on two refund forms, the single refundid/refundv pair and the rfds list, and
 * the tests fix which one answers.
 */
#include "base/records/bill_extra.h"

#include <gtest/gtest.h>

namespace {

BillExtra read(const char *text)
{
    return BillExtra::fromJson(Json::parse(text));
}

} // namespace

TEST(BillExtra, EmptyObjectReadsDefaultsAndWritesTheFiveFixedKeys)
{
    const BillExtra e = read("{}");
    EXPECT_EQ(e.baoxiaoed, 0);
    EXPECT_EQ(e.baoxiaov, -1);
    EXPECT_EQ(e.transfee, 0);
    EXPECT_EQ(e.refundid, -1);
    EXPECT_EQ(e.refundv, 0.0);
    EXPECT_EQ(e.refundsid, -1);
    EXPECT_EQ(e.flag, 0);
    EXPECT_EQ(e.bxsid, 0);
    EXPECT_FALSE(e.rfds || e.bxs || e.curr || e.tagIDs);
    // The comparison is on text, so key order and number form count too: baoxiaov is written as
    // -1.0 but baoxiaoed as 0. Fields such as refundid and flag leave no key at their defaults.
    EXPECT_EQ(e.toJson().dump(),
        R"({"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0,"tags":null})");
    // Lenient scalars: texts are parsed, an unreadable text gives the default.
    const BillExtra l = read(R"({"baoxiaoed":"1","baoxiaov":"2.50","transfee":"x","flag":2.9})");
    EXPECT_EQ(l.baoxiaoed, 1);
    EXPECT_EQ(l.baoxiaov, 2.5);
    EXPECT_EQ(l.transfee, 0);
    // The fraction is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(l.flag, 2);
}

TEST(BillExtra, RefundAndReimbursementEntries)
{
    for (const char *empty : { R"({"rfds":{}})", R"({"rfds":[]})", R"({"rfds":null})" }) {
        SCOPED_TRACE(empty);
        const BillExtra e = read(empty);
        EXPECT_FALSE(e.rfds);
        EXPECT_FALSE(e.toJson().contains("rfds"));
    }
    // Keys are ids given as text; "05" is the same bill as "5" and the first amount wins;
    // a key that is no integer reads as 0.
    const BillExtra e = read(R"({"rfds":{"5":1.25,"05":9,"x":2},"bxs":{"21":3}})");
    ASSERT_TRUE(e.rfds);
    EXPECT_EQ(*e.rfds, (BillAmountList { { 5, 1.25 }, { 0, 2.0 } }));
    EXPECT_EQ(e.getRefundBillIds(), (QList<qint64> { 5, 0 }));
    EXPECT_EQ(e.getRefundCount(), 2);
    // 1.25 + 2 = 3.25; the 9 under the duplicate key is in neither the list nor the sum.
    EXPECT_EQ(e.getTotalRefundMoney(), 3.25);
    EXPECT_TRUE(e.hasRefunded());
    EXPECT_TRUE(e.hasBaoXiaoEdV2());
    EXPECT_EQ(e.getBaoxiaoEDBillIds(), QList<qint64> { 21 });
    EXPECT_EQ(e.getBaoxiaoEDCount(), 1);
    EXPECT_EQ(e.toJson()["rfds"].dump(), R"({"5":1.25,"0":2.0})");

    // Leniency ends here: "refundv" as text throws, although "baoxiaov" as text is parsed, and an
    // array passes for "rfds" only when it is empty.
    for (const char *bad : { R"({"rfds":[1]})", R"({"bxs":{"1":"2"}})", R"({"rfds":5})",
             R"({"refundid":1,"refundv":"2"})", R"({"curr":"{}"})", R"({"baoxiaov":true})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(read(bad), JsonTypeError);
    }
}

TEST(BillExtra, OldStyleRefundComesFirstOnlyWhenBothValuesArePositive)
{
    // "refundv" 0: no old-style refund; the new entries answer.
    const BillExtra zero = read(R"({"refundid":7,"refundv":0,"rfds":{"9":4}})");
    EXPECT_EQ(zero.getRefundBillIds(), QList<qint64> { 9 });
    EXPECT_EQ(zero.getTotalRefundMoney(), 4);
    EXPECT_FALSE(zero.toJson().contains("refundid"));

    // "refundv" missing reads as null and counts as 0 everywhere.
    const BillExtra missing = read(R"({"refundid":7})");
    EXPECT_FALSE(missing.refundv);
    EXPECT_FALSE(missing.hasRefunded());
    EXPECT_EQ(missing.getRefundCount(), 0);
    EXPECT_EQ(missing.getTotalRefundMoney(), 0);
    // An explicit null gives 0, unlike a missing key, which gives -1.
    EXPECT_EQ(read(R"({"refundid":null})").refundid, 0);

    const BillExtra old = read(R"({"refundid":7,"refundv":2.5,"rfds":{"9":4}})");
    EXPECT_EQ(old.getRefundBillIds(), QList<qint64> { 7 });
    EXPECT_EQ(old.getRefundCount(), 1);
    // The old pair replaces the list and is not added to it: 2.5, not 6.5.
    EXPECT_EQ(old.getTotalRefundMoney(), 2.5);
}

TEST(BillExtra, FlagsTagsAndCurrencyRecord)
{
    const BillExtra three = read(R"({"flag":3})");
    EXPECT_TRUE(three.isHasFlag(1));
    EXPECT_TRUE(three.isHasFlag(2));
    EXPECT_TRUE(three.isHasFlag(3));
    // A mask needs all its bits: 1 & 3 is 1, not 3, so the answer is no.
    EXPECT_FALSE(read(R"({"flag":1})").isHasFlag(3));

    const BillExtra tags = read(R"({"tags":["a",5,"b"]})");
    // The number 5 is dropped without an error and the texts keep their order.
    EXPECT_EQ(tags.tagIDs, QStringList({ "a", "b" }));
    EXPECT_TRUE(read(R"({"tags":[]})").toJson()["tags"].is_null());

    const BillExtra curr = read(R"({"curr":{"ss":"USD","sv":"7.5"}})");
    ASSERT_TRUE(curr.curr);
    EXPECT_EQ(curr.curr->toJson().dump(),
        R"({"ss":"USD","sv":7.5,"ts":null,"tv":0.0,"bs":null,"bv":0.0})");
    EXPECT_FALSE(read(R"({"curr":null})").curr);
}
