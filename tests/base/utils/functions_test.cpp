/*
 * Checks the small shared helpers: unique ids, text functions, the text form of doubles, and
 * pairs. The id tests depend on state that lives as long as the process, since the last id made is
 * a floor for the next. Each of them therefore starts its fake clock later than the one before,
 * and a new or moved id test has to keep to that order.
 */
#include "support/fake_clock.h"

#include "base/utils/functions.h"
#include "base/utils/pair.h"

#include <QSet>

#include <limits>

#include <gtest/gtest.h>

// The ids of a process never fall back, so these tests set the clock in 2100: above any id that an
// earlier test of the same program made with the real clock.
TEST(GenerateId, UniqueWithinAMillisecondAndKeepsItsShape)
{
    FakeClock clock(4102444800123LL);
    QSet<qint64> ids;
    // The fake clock stands still, so all 5000 ids fall in one millisecond, well within its 100000
    // numbers.
    for (int i = 0; i < 5000; ++i) {
        const qint64 id = generateId();
        EXPECT_FALSE(ids.contains(id)) << id;
        ids.insert(id);
        // The time followed by six digits from 100000 to 199999.
        EXPECT_EQ(id / 1000000, 4102444800123LL);
        EXPECT_GE(id % 1000000, 100000);
        EXPECT_LE(id % 1000000, 199999);
    }
}

TEST(GenerateId, AFullMillisecondBorrowsTheNextOne)
{
    FakeClock clock(4102444800500LL);
    QSet<qint64> ids;
    // One more than the numbers from 100000 to 199999, so the last id has to move on to the next
    // millisecond although the clock has not.
    for (int i = 0; i < 100001; ++i)
        ids.insert(generateId());
    EXPECT_EQ(ids.size(), 100001);
    // Every number of the millisecond was used once, then the next millisecond began.
    qint64 inFirst = 0;
    for (const qint64 id : ids)
        inFirst += id / 1000000 == 4102444800500LL ? 1 : 0;
    EXPECT_EQ(inFirst, 100000);
}

TEST(GenerateId, LaterIdsAreLargerAndAClockGoingBackNeverRepeats)
{
    FakeClock clock(4102444801000LL);
    const qint64 first = generateId();
    clock.advance(1);
    const qint64 second = generateId();
    EXPECT_GT(second, first);
    // The user moves the clock back a minute: ids stay unique and never fall back.
    clock.setWall(4102444801001LL - 60000);
    // Starts with the two earlier ids, so repeating either of them fails as well.
    QSet<qint64> ids { first, second };
    for (int i = 0; i < 1000; ++i) {
        const qint64 id = generateId();
        EXPECT_FALSE(ids.contains(id));
        // The time part stays at the last millisecond used or later, although the clock now reads
        // a minute less.
        EXPECT_GE(id / 1000000, 4102444801001LL);
        ids.insert(id);
    }
}

TEST(Functions, TextHelpers)
{
    EXPECT_EQ(md5_encode(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_encode("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5_encode(QStringLiteral("账单")), "a08c6e69cd39e1ad92c5a24f64c7f55b");

    EXPECT_EQ(getFileName("/home/me/photo.jpg"), "photo.jpg");
    // Only a forward slash separates names; a path with backslashes comes back whole.
    EXPECT_EQ(getFileName("C:\\Users\\me\\photo.jpg"), "C:\\Users\\me\\photo.jpg");
    EXPECT_EQ(getFileName("photo.jpg"), "photo.jpg");
    EXPECT_EQ(getFileName("dir/"), "");

    // A null string equals nothing, not even another null, while two empty ones are equal.
    // QString's own == treats null and empty as the same, so it cannot replace this helper.
    EXPECT_FALSE(strEquals(QString(), QString()));
    EXPECT_FALSE(strEquals(QString(), ""));
    EXPECT_TRUE(strEquals("", ""));
    EXPECT_TRUE(strEquals("a", "a"));
    EXPECT_FALSE(strEquals("a", "A"));

    EXPECT_TRUE(textIsEmpty(QString()));
    EXPECT_TRUE(textIsEmpty(""));
    EXPECT_TRUE(textIsEmpty("  \t\n"));
    EXPECT_FALSE(textIsEmpty(" a "));

    EXPECT_EQ(getCategoryFirstChar(QStringLiteral("餐饮")), QStringLiteral("餐"));
    // This emoji takes two UTF-16 units; cutting after one QChar would leave half a surrogate
    // pair.
    EXPECT_EQ(getCategoryFirstChar(QStringLiteral("😀 fun")), QStringLiteral("😀"));
    EXPECT_EQ(getCategoryFirstChar(QStringLiteral("𠀀x")).size(), 2);
    EXPECT_EQ(getCategoryFirstChar(""), "-");

    const QString key = generateUploadFileKey("bill/");
    EXPECT_TRUE(key.startsWith("bill/"));
    // Five characters of prefix and 32 without dashes.
    EXPECT_EQ(key.size(), 5 + 32);
    EXPECT_FALSE(key.contains(u'-'));
    EXPECT_NE(generateUploadFileKey(), generateUploadFileKey());
    EXPECT_EQ(generateUploadFileKey().size(), 32);
}

TEST(Functions, DoubleTextAsWrittenInTexts)
{
    // Whole numbers keep a ".0" and negative zero its sign. The exponent form begins at 1e21 and
    // is used again for 1.5e-7, while 0.000001 is still written out.
    struct Case
    {
        double value;
        const char *text;
    } const cases[] = {
        { 12.0, "12.0" },
        { 0.1, "0.1" },
        { -3.5, "-3.5" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { 1234567.891, "1234567.891" },
        { 1e20, "100000000000000000000.0" },
        { 1e21, "1e+21" },
        { 0.000001, "0.000001" },
        { 1.5e-7, "1.5e-7" },
        { 0.30000000000000004, "0.30000000000000004" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(doubleToString(c.value), c.text);
    EXPECT_EQ(doubleToString(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(doubleToString(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(Functions, PairTextAndEquality)
{
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // angle brackets and braces.
    EXPECT_EQ((Pair<QString, int> { "a", 3 }).toString(), "first=a;second=3");
    EXPECT_EQ((Pair<double, bool> { 12.0, true }).toString(), "first=12.0;second=true");
    EXPECT_EQ((Pair<int, int> { 1, 2 }), (Pair<int, int> { 1, 2 }));
    const Triple<QString, QString, int> row { "title", "text", 7 };
    EXPECT_EQ(row.third, 7);
}
