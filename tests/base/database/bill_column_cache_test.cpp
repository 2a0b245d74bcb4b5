#include "base/database/bill_column_cache.h"
#include "base/records/bill_extra.h"
#include "base/utils/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Past the number of texts it keeps, and for texts too long to keep, the cache still gives
// every text's own value, and what it gave earlier stays valid.
TEST(BillColumnCacheTest, GivesEachTextsOwnValueBeyondWhatItKeeps)
{
    BillColumnCache cache;
    const size_t count = BillColumnCache::kMaxEntries + 50;
    const std::string padding(BillColumnCache::kMaxTextSize * 4, ' ');
    std::vector<std::shared_ptr<const BillExtra>> kept;
    for (size_t i = 0; i < count; ++i) {
        // Every tenth text is too long to keep.
        const std::string text
            = "{\"transfee\":" + std::to_string(i) + (i % 10 == 0 ? padding : "") + "}";
        const BillColumnCache::Extra &extra = cache.extra(text);
        ASSERT_TRUE(extra.ok) << i;
        ASSERT_TRUE(extra.extra) << i;
        EXPECT_EQ(extra.extra->transfee, double(i));
        kept.push_back(extra.extra);

        const std::string name = "name " + std::to_string(i);
        EXPECT_EQ(cache.text(name), QString::fromStdString(name));
        const std::string images = "[\"" + std::to_string(i) + ".jpg\"]";
        ASSERT_TRUE(cache.images(images)) << i;
        EXPECT_EQ(*cache.images(images), QStringList { QString::number(i) + ".jpg" });
    }
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(kept[i]->transfee, double(i));

    // Kept texts come back shared; a long text is equal but read anew.
    EXPECT_EQ(cache.extra("{\"transfee\":1}").extra, kept[1]);
    const std::string longText(BillColumnCache::kMaxTextSize + 1, 'x');
    EXPECT_EQ(cache.text(longText), QString::fromStdString(longText));
    EXPECT_EQ(cache.text("name 1").constData(), cache.text("name 1").constData());
}

// What each extra text gives: none for "null" and "[]", refused for what is not an object, an
// error (kept nowhere, thrown again) for a value of the wrong kind.
TEST(BillColumnCacheTest, ReadsExtraTextsAsTheRecordReaderDoes)
{
    BillColumnCache cache;
    for (const char *none : { "null", "[]" }) {
        EXPECT_TRUE(cache.extra(none).ok) << none;
        EXPECT_FALSE(cache.extra(none).extra) << none;
    }
    for (const char *refused : { "not json", "\"text\"", "[1]", "{\"a\":", "" })
        EXPECT_FALSE(cache.extra(refused).ok) << refused;
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(cache.extra("{\"rfds\":[1]}"), JsonTypeError);
    const BillColumnCache::Extra &flagged = cache.extra("{\"flag\":3,\"tags\":[\"t1\"]}");
    ASSERT_TRUE(flagged.extra);
    EXPECT_EQ(flagged.extra->flag, 3);
    EXPECT_EQ(flagged.extra->tagIDs, QStringList { QStringLiteral("t1") });
    EXPECT_FALSE(cache.images("[1]"));
    EXPECT_FALSE(cache.images("{}"));
    EXPECT_EQ(cache.images("null"), QStringList());
}

// Texts that come back among a few others (the last ones looked up are compared first) still
// give each its own parse, the one kept for it, in any order of return.
TEST(BillColumnCacheTest, ATextThatComesBackGivesItsOwnParse)
{
    BillColumnCache cache;
    std::vector<std::shared_ptr<const BillExtra>> first;
    std::vector<const std::optional<QStringList> *> firstImages;
    const auto extraText = [](int i) { return "{\"transfee\":" + std::to_string(i) + "}"; };
    const auto imagesText = [](int i) { return "[\"" + std::to_string(i) + ".jpg\"]"; };
    for (int i = 0; i < 7; ++i) {
        first.push_back(cache.extra(extraText(i)).extra);
        firstImages.push_back(&cache.images(imagesText(i)));
    }
    // Orders that return to a text after 0 to 6 others, repeating some in a row.
    const std::vector<int> orders[] = { { 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0 },
        { 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6 }, { 3, 3, 1, 4, 1, 5, 9 % 7, 2, 6, 5, 3, 5 } };
    for (const std::vector<int> &order : orders) {
        for (int i : order) {
            const BillColumnCache::Extra &extra = cache.extra(extraText(i));
            ASSERT_TRUE(extra.extra) << i;
            EXPECT_EQ(extra.extra->transfee, double(i));
            EXPECT_EQ(extra.extra, first[size_t(i)]) << i;
            const std::optional<QStringList> &images = cache.images(imagesText(i));
            EXPECT_EQ(&images, firstImages[size_t(i)]) << i;
            EXPECT_EQ(images, QStringList { QString::number(i) + ".jpg" });
        }
    }
}
