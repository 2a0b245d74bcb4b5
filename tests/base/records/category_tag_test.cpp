/*
 * Parses short JSON texts into categories, category icons, tags, tag groups, currencies and
 * key-value pairs, and checks what the readers make of them. Three outcomes are told apart: a
 * record, an empty optional for input to be skipped, and a JsonTypeError for input of the wrong
 * shape. Some records are also written back as JSON or text. The tests share no state, so they can
 * run in any order.
 */
#include "base/records/category.h"
#include "base/records/currency.h"
#include "base/records/key_value.h"
#include "base/records/tag_group.h"

#include "support/json_text.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Category, ReaderDefaultsAndSubCategories)
{
    EXPECT_FALSE(Category::fromJson(Json()));
    EXPECT_FALSE(Category::fromJson(j("{}")));
    EXPECT_FALSE(Category::fromJson(j(R"({"type":0,"name":"A"})")));

    // The id key has to be present, though its value may be null. Absent keys take defaults, such
    // as -1 for the book and 1 for the level.
    const Category nullId = *Category::fromJson(j(R"({"id":null,"type":1})"));
    EXPECT_FALSE(nullId.id);
    EXPECT_EQ(nullId.bookId, -1);
    EXPECT_EQ(nullId.editable, 1);
    EXPECT_EQ(nullId.parentId, -1);
    EXPECT_EQ(nullId.level, 1);
    EXPECT_FALSE(nullId.subList);

    // An explicit null differs from an absent key: parentid and level end up empty here instead of
    // -1 and 1. The sublist keeps only the entry with an id; the entry without one and the null
    // are skipped.
    const Category c
        = *Category::fromJson(j(R"({"id":1,"type":0,"bookid":"3","parentid":null,)"
                                R"("level":null,"sublist":[{"id":2,"type":0},{"type":0},null]})"));
    EXPECT_EQ(c.bookId, 3);
    EXPECT_FALSE(c.parentId);
    EXPECT_FALSE(c.level);
    ASSERT_TRUE(c.subList);
    EXPECT_EQ(c.subList->size(), 1);
    EXPECT_EQ(Category::fromJson(j(R"({"id":1,"type":0,"sublist":[]})"))->subList->size(), 0);

    // Sub-category counts only for a first-level category.
    Category first = *Category::fromJson(j(R"({"id":1,"type":0,"sublist":[{"id":2,"type":0}]})"));
    EXPECT_EQ(first.getSubListCount(), 1);
    first.level = 2;
    EXPECT_EQ(first.getSubListCount(), 0);
    EXPECT_FALSE(first.toJson().contains("sublist"));

    // Once an id is present, these faults throw instead of giving an empty result, so a caller has
    // to handle both outcomes.
    for (const char *bad : { R"({"id":1})", R"({"id":1,"type":"0"})",
             R"({"id":1,"type":0,"sort":1.5})", R"({"id":1,"type":0,"sublist":null})",
             R"({"id":1,"type":0,"sublist":[5]})", R"({"id":1,"type":0,"bookid":"x"})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Category::fromJson(j(bad)), JsonTypeError);
    }
    EXPECT_EQ(c.toString(), "id=1;name=null;level=null;parent_id=null;sort=null;bookid=3;type=0");
}

TEST(Category, IconGroupsFromServerAndTable)
{
    const CategoryIcon server
        = CategoryIcon::fromJson(j(R"({"group":null,"groupname":"A","icon":"i"})"));
    EXPECT_EQ(server.groupName, "A");
    EXPECT_TRUE(server.isGroup());
    // With both keys set, group wins over groupname; the null group above falls back to it.
    EXPECT_EQ(CategoryIcon::fromJson(j(R"({"group":"B","groupname":"A"})")).groupName, "B");
    const CategoryIcon plain = CategoryIcon::fromJson(j(R"({"icon":"i"})"));
    EXPECT_FALSE(plain.isGroup());
    EXPECT_EQ(plain.toJson().dump(), R"({"icon":"i"})");
}

TEST(Tag, ReaderRulesAndColour)
{
    EXPECT_FALSE(Tag::fromJson(j(R"({"id":"t","name":"n","userid":"u","groupid":5})")));
    EXPECT_FALSE(Tag::fromJson(j(R"({"id":"t","userid":"u"})")));
    const Tag t = *Tag::fromJson(j(R"({"id":"t","name":"n","userid":"u","sort":null})"));
    EXPECT_TRUE(t.groupId.isNull());
    EXPECT_EQ(t.status, Tag::kStatusNormal);
    EXPECT_EQ(t.sort, 0);
    EXPECT_THROW(Tag::fromJson(j(R"({"id":"t","name":"n"})")), JsonTypeError);
    EXPECT_THROW(Tag::fromJson(j(R"({"id":1,"name":"n","userid":"u"})")), JsonTypeError);

    Tag six = t;
    six.setColor("3792fa");
    // Six digits carry no alpha, so FF goes in front. Eight digits are read as alpha, red, green,
    // blue.
    EXPECT_EQ(six.getTagColor()->rgba(), 0xFF3792FAu);
    // Reading the colour leaves the stored text as it was.
    EXPECT_EQ(six.toJson()["color"], "3792fa");
    Tag eight = t;
    eight.setColor("803792FA");
    EXPECT_EQ(eight.getTagColor()->rgba(), 0x803792FAu);
    for (const char *bad : { "", "12345", "zz3792fa", "0x3792fa" }) {
        Tag b = t;
        b.setColor(bad);
        EXPECT_FALSE(b.getTagColor()) << bad;
        EXPECT_EQ(b.color, bad);
    }

    // Tags are the same tag when their ids are; names do not matter.
    Tag other = t;
    other.name = "other";
    EXPECT_EQ(other, t);
    // The set merges the two only if their hashes agree as well, so the hash must not take in the
    // name.
    EXPECT_EQ(QSet<Tag>({ t, other }).size(), 1);
}

TEST(TagGroup, TagListForms)
{
    // The argument is pasted in after the userid, so it has to bring its own leading comma.
    const auto group = [](const char *tags) {
        return TagGroup::fromJson(
            Json::parse(std::string(R"({"id":"g","name":"G","userid":"u")") + tags + "}"));
    };
    EXPECT_FALSE(group("")->tags);
    EXPECT_EQ(group(R"(,"tags":null)")->tags->size(), 0);
    // The second tag lacks a name and is dropped, leaving one. A null entry throws below, unlike
    // in a category's sublist.
    const auto g
        = group(R"(,"tags":[{"id":"t","name":"a","userid":"u"},{"id":"t2","userid":"u"}])");
    ASSERT_EQ(g->tags->size(), 1);
    EXPECT_EQ(g->tags->first().name, "a");
    EXPECT_THROW(group(R"(,"tags":[null])"), JsonTypeError);
    EXPECT_THROW(group(R"(,"tags":{})"), JsonTypeError);
    EXPECT_FALSE(TagGroup::fromJson(j(R"({"id":"g","userid":"u"})")));
}

TEST(Currency, LenientNumbersAndCommonMark)
{
    EXPECT_FALSE(Currency::fromJson(j("{}")));
    Currency c = *Currency::fromJson(j(
        R"({"symbol":"USD","name":"Dollar","sign":"$","iscommon":"1","type":null,"baseprice":"0.5"})"));
    EXPECT_EQ(c.iscommon, 1);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.baseprice, 0.5);
    // Deselecting stores -1, not 0.
    c.setSelected(false);
    EXPECT_EQ(c.iscommon, -1);
    EXPECT_THROW(Currency::fromJson(j(R"({"symbol":"USD","name":"Dollar"})")), JsonTypeError);
    EXPECT_THROW(
        Currency::fromJson(j(R"({"symbol":"USD","name":"D","sign":"$","baseprice":true})")),
        JsonTypeError);
}

TEST(KeyValue, KeyMustBePresentButMayBeNull)
{
    EXPECT_FALSE(KeyValue::fromJson(j(R"({"value":"v"})")));
    const KeyValue kv = *KeyValue::fromJson(j(R"({"key":null})"));
    EXPECT_TRUE(kv.key.isNull());
    EXPECT_TRUE(kv.value.isNull());
}
