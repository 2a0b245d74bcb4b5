/*
 * Checks how an import pack, its bills, their tags and the platform record are read from JSON.
 * Some fields are lenient, where an unreadable value falls back to a default, and others are
 * strict, where a wrong kind raises JsonTypeError; the tests fix which field belongs to which
 * group. Bills are read both inside a pack and on their own, from one shared text prefix.
 */
#include "base/records/import_pack.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

Json j(const std::string &text)
{
    return Json::parse(text);
}

// The object is left open on purpose: each use appends its own fields and the closing brace.
const std::string kBill = R"({"id":5,"userid":"u","type":0,"time":100)";

} // namespace

TEST(ImportPack, ListsCountsAndLenientId)
{
    const ImportPack empty = *ImportPack::fromJson(j("{}"));
    EXPECT_EQ(empty.id, -1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.billlist.isEmpty() && empty.newAccounts.isEmpty()
        && empty.newSpendCates.isEmpty() && empty.newIncomeCates.isEmpty());
    EXPECT_FALSE(empty.info);

    const ImportPack p
        = *ImportPack::fromJson(j(R"({"id":"123","count":2,"spend_count":1,)"
                                  R"("new_accounts":["Cash",null,5,1.5],"info":{"name":"a.csv"},)"
                                  R"("billlist":[)"
            + kBill + "}]}"));
    EXPECT_EQ(p.id, 123);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.spendCount, 1);
    EXPECT_FALSE(p.incomeCount);
    // In the account list null is dropped and numbers become text, so five fields of input such as
    // 5 and 1.5 keep their written form.
    EXPECT_EQ(p.newAccounts, QStringList({ "Cash", "5", "1.5" }));
    EXPECT_EQ(p.info->name, "a.csv");
    ASSERT_EQ(p.billlist.size(), 1);
    // An unreadable id gives the same -1 as a missing one.
    EXPECT_EQ(ImportPack::fromJson(j(R"({"id":"x"})"))->id, -1);

    // Counts, lists and their elements are strict; the last case fails because its bill has no
    // userid.
    for (const char *bad : { R"({"count":"2"})", R"({"baoxiao_count":1.5})", R"({"billlist":{}})",
             R"({"billlist":[1]})", R"({"new_accounts":"a"})", R"({"new_tags":5})",
             R"({"billlist":[{"id":5,"type":0,"time":100}]})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ImportPack::fromJson(j(bad)), JsonTypeError);
    }
}

TEST(ImportPack, BillDefaultsAndLenientKeys)
{
    const ImportBill b
        = ImportBill::fromJson(j(kBill + R"(,"remark":7,"money":12,"extra":"{\"flag\":1}"})"));
    EXPECT_EQ(b.status, Bill::kStatusSynced);
    EXPECT_EQ(b.cateid, -1);
    EXPECT_EQ(b.remark, "7");
    EXPECT_EQ(b.money, 12.0);
    // The whole number 12 is held as a double and written back with its decimal.
    EXPECT_EQ(b.toJson()["money"].dump(), "12.0");
    EXPECT_EQ(b.extra->flag, 1);
    EXPECT_EQ(b.bookId, -1);
    EXPECT_EQ(b.assetid, -1);
    EXPECT_EQ(b.packId, -1);
    EXPECT_FALSE(b.tagList);

    const ImportBill lenient = ImportBill::fromJson(
        j(kBill + R"(,"status":"x","cateid":"4","createtime":"9","money":null})"));
    // The unreadable status falls back to 1, while the number texts "4" and "9" are read.
    EXPECT_EQ(lenient.status, 1);
    EXPECT_EQ(lenient.cateid, 4);
    EXPECT_EQ(lenient.createtime, 9);
    EXPECT_EQ(lenient.money, 0);
    EXPECT_TRUE(lenient.remark.isNull());
}

TEST(ImportPack, TagsOfABillShareOneIdAndKeepEmptyPieces)
{
    FakeClock clock(1700000000123LL);
    const ImportBill b = ImportBill::fromJson(j(kBill + R"(,"tagstr":"#a##b"})"));
    ASSERT_TRUE(b.tagList);
    QStringList names;
    for (const Tag &t : *b.tagList) {
        names.append(t.name);
        // The id is one above the clock's milliseconds: 1700000000123 gives 1700000000124.
        EXPECT_EQ(t.id, "1700000000124");
        EXPECT_EQ(t.color, "3792fa");
        EXPECT_EQ(t.tagColor->rgba(), 0xFF3792FAu);
        EXPECT_EQ(t.status, Tag::kStatusNormal);
    }
    // The text is split at each "#", so "#a##b" has an empty piece before "a" and another between
    // the two marks.
    EXPECT_EQ(names, QStringList({ "", "a", "", "b" }));
    EXPECT_FALSE(ImportBill::fromJson(j(kBill + R"(,"tagstr":""})")).tagList);
}

TEST(ImportPack, PlatformRecord)
{
    const ImportPlatform p
        = *ImportPlatform::fromJson(j(R"({"id":3,"name":"X","icon":"http://i"})"));
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.name, "X");
    // Unlike a pack's id, this one must be a JSON number.
    EXPECT_THROW(ImportPlatform::fromJson(j(R"({"id":"3"})")), JsonTypeError);
}
