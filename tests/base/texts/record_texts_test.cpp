// Texts of records in the display language: types, accounts, filters and periods.
#include "base/texts/record_texts.h"

#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/filter/date_filter.h"
#include "base/records/user.h"
#include "support/fake_clock.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Builds a bill from a minimal JSON object. extraKeys goes in just before the closing brace, so it
// must start with a comma. It may repeat a key of the base text: with ,"type":22 the object names
// type twice, and the pack test below relies on the later value winning. The result is
// dereferenced at once, so the text must describe a complete bill.
Bill bill(const char *extraKeys = "")
{
    std::string text = R"({"id":1,"userid":"u1","type":0,"money":10,"status":1,"time":100)";
    text += extraKeys;
    text += "}";
    return *Bill::fromJson(Json::parse(text));
}

// Without a time zone argument QDateTime means local time, so the dates below hold in whatever
// zone the tests run.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

DateFilter range(const QDateTime &start, const QDateTime &end)
{
    DateFilter filter;
    filter.setTimeRangeFilter(start, end);
    return filter;
}

// Loads a display language for one test and restores the previous one.
class ScopedLanguage
{
public:
    // previous_ is initialised before the body runs, so it holds the language from before this
    // load. Scopes may therefore nest: each one puts back what it found.
    explicit ScopedLanguage(const char *code)
        : previous_(S::locale())
    {
        S::load(QLocale(QString::fromLatin1(code)));
    }
    ~ScopedLanguage() { S::load(previous_); }

private:
    QLocale previous_;
};

} // namespace

TEST(RecordTexts, BillTitlesByType)
{
    const QLocale savedLoaded = S::locale();
    // A default-constructed QLocale is the application's default locale at this moment. It is read
    // before the first load, apart from the language S has loaded, and both are put back at the
    // end.
    const QLocale savedDefault;
    S::load(QLocale(QLocale::English));
    Category food(QStringLiteral("Food"), 0);
    // A category with no name counts as no category: type 0 then falls back to "Expense" and not
    // to an empty title.
    const Category unnamed(QString(), 0);
    struct Case
    {
        int type;
        const Category *category;
        // Only type 22 shows this number, and only above one: 3 gives "(3)", while 1 and -1 leave
        // the plain title. Type 21 ignores it.
        int packCount;
        bool withCategory;
        const char *title;
    };
    // With a category called Food, types 0, 1 and 8 show its name alone, types 5 and 20 put it
    // after their own word, and types 2, 11 and 21 leave it out. Type 8 has no word of its own
    // here and becomes "Other" when there is no category either.
    const Case cases[] = {
        { -1, &food, -1, true, "All" },
        { 0, nullptr, -1, true, "Expense" },
        { 0, &food, -1, true, "Food" },
        { 0, &food, -1, false, "Expense" },
        { 0, &unnamed, -1, true, "Expense" },
        { 1, &food, -1, true, "Food" },
        { 1, nullptr, -1, true, "Income" },
        { 2, &food, -1, true, "Transfer" },
        { 3, nullptr, -1, true, "Repayment" },
        { 4, nullptr, -1, true, "Debt - Receive Payment" },
        { 5, nullptr, -1, true, "Reimb." },
        { 5, &food, -1, true, "Reimb.-Food" },
        { 6, nullptr, -1, true, "Debt - Borrow" },
        { 7, nullptr, -1, true, "Debt - Lend" },
        { 9, nullptr, -1, true, "Debt - Repayment" },
        { 10, nullptr, -1, true, "Debt - Interest Expense" },
        { 11, &food, -1, true, "Debt - Interest Income" },
        { 20, &food, -1, true, "Refund-Food" },
        { 20, &food, -1, false, "Refund" },
        { 21, &food, 3, true, "Reimb. record" },
        { 22, nullptr, 3, true, "Reimb. record (3)" },
        { 22, nullptr, 1, true, "Reimb. record" },
        { 22, nullptr, -1, true, "Reimb. record" },
        { 8, nullptr, -1, true, "Other" },
        { 8, &food, -1, true, "Food" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RecordTexts::billTitle(c.type, c.category, c.packCount, c.withCategory), c.title)
            << c.type << " " << c.packCount;
    }
    // A bill's own title counts its pack members.
    Bill pack = bill(R"(,"type":22)");
    // Two plain bills in packBills stand for a pack of two; the one-argument form takes the number
    // in brackets from the size of that list.
    pack.packBills = QList<Bill>(2, bill());
    EXPECT_EQ(RecordTexts::billTitle(pack), "Reimb. record (2)");
    Bill named = bill(R"(,"category":{"id":1,"name":"Food","type":0})");
    EXPECT_EQ(RecordTexts::billTitle(named), "Food");
    // Turning the category off brings back the word for the type, although the bill still carries
    // Food.
    EXPECT_EQ(RecordTexts::billTitle(named, false), "Expense");

    S::load(QLocale(QLocale::Chinese));
    // Only the word for the type is translated; the category name is the user's own text and stays
    // as it is.
    EXPECT_EQ(RecordTexts::billTitle(5, &food), QStringLiteral("报销-Food"));
    S::load(savedLoaded);
    QLocale::setDefault(savedDefault);
}

TEST(RecordTexts, AccountTextFollowsTheLoginPlatform)
{
    S::load(QLocale(QLocale::English));
    User user;
    user.id = QStringLiteral("u");
    user.phone = QStringLiteral("13800000000");
    // Platform 2 shows the phone number, 6 the mail address, and 3, 5, 7 and 10 the name of the
    // service. An unknown platform, a missing one, and a mail account with a null or empty address
    // show "--".
    const struct
    {
        std::optional<int> platform;
        QString email;
        QString expected;
    } cases[] = {
        { 2, {}, QStringLiteral("13800000000") },
        { 3, {}, QStringLiteral("Weibo") },
        { 5, {}, QStringLiteral("QQ") },
        { 6, QStringLiteral("a@b.example"), QStringLiteral("a@b.example") },
        { 6, QStringLiteral(""), QStringLiteral("--") },
        { 6, {}, QStringLiteral("--") },
        { 7, {}, QStringLiteral("WeChat") },
        { 10, {}, QStringLiteral("AppleID") },
        { 4, {}, QStringLiteral("--") },
        { std::nullopt, {}, QStringLiteral("--") },
    };
    // One user serves all rows, so platform and e-mail are both set anew each time. The phone
    // number stays filled in throughout, which shows that platforms other than 2 don't fall back
    // to it.
    for (const auto &c : cases) {
        user.platform = c.platform;
        user.email = c.email;
        EXPECT_EQ(RecordTexts::userAccount(user), c.expected) << c.platform.value_or(-1);
    }
    S::load(QLocale(QLocale::Chinese));
    user.platform = 7;
    EXPECT_EQ(RecordTexts::userAccount(user), QStringLiteral("微信"));
}

TEST(RecordTexts, CardNames)
{
    // The names are compared with each other and not with fixed words, so this test needs no
    // particular language.
    EXPECT_EQ(RecordTexts::cardName(4), RecordTexts::cardName(9));
    EXPECT_NE(RecordTexts::cardName(0), RecordTexts::cardName(1));
}

TEST(RecordTexts, RepaymentDayAndKindNamesInBothLanguages)
{
    const QLocale previous = S::locale();
    S::load(QLocale(QStringLiteral("en")));
    // A trailing d makes the value a number of days after the billing date; a bare number is a day
    // of the month, padded to two digits, so "5" becomes "05". English shows that day alone,
    // Chinese puts words around it.
    EXPECT_EQ(RecordTexts::payDateDisplay(QStringLiteral("10d")),
        QStringLiteral("After 10 days from billing date"));
    EXPECT_EQ(RecordTexts::payDateDisplay(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(RecordTexts::assetTypeName(2), QStringLiteral("Credit Card"));
    S::load(QLocale(QStringLiteral("zh")));
    EXPECT_EQ(RecordTexts::payDateDisplay(QStringLiteral("10d")), QStringLiteral("出账日后10天"));
    EXPECT_EQ(RecordTexts::payDateDisplay(QStringLiteral("5")), QStringLiteral("每月05日"));
    EXPECT_EQ(RecordTexts::payDateDisplay(QStringLiteral("25")), QStringLiteral("每月25日"));
    EXPECT_EQ(RecordTexts::assetTypeName(5), QStringLiteral("债务"));
    // 0 and 6 have no type name and give the dash placeholder instead of an empty text.
    EXPECT_EQ(RecordTexts::assetTypeName(0), QStringLiteral("--"));
    EXPECT_EQ(RecordTexts::assetTypeName(6), QStringLiteral("--"));
    S::load(previous);
}

TEST(RecordTexts, DefaultBookInTheDisplayLanguage)
{
    const QLocale previous = S::locale();
    S::load(QLocale(QStringLiteral("zh")));
    const Book localised
        = RecordTexts::defaultBook(QString(), QStringLiteral("https://r.example/"));
    EXPECT_EQ(localised.name, QStringLiteral("初始账本"));
    EXPECT_EQ(localised.typeName, QStringLiteral("日常账本"));
    // A null user id is accepted. QString compares null and empty as equal, so this holds for
    // either.
    EXPECT_EQ(localised.userid, QStringLiteral(""));
    // The cover is derived from the resource host passed in, so both sides must be given the same
    // address.
    EXPECT_EQ(localised.cover, Book::defaultCover(QStringLiteral("https://r.example/")));
    S::load(QLocale(QStringLiteral("en")));
    EXPECT_EQ(RecordTexts::defaultBook(QString(), QString()).name, QStringLiteral("Initial Book"));
    S::load(previous);
}

// A view names the local default book (id -1, named in Chinese when the book manager makes it)
// in the display language; a stored book keeps the name its owner gave it.
TEST(RecordTexts, BookNameOfTheDefaultBookFollowsTheLanguage)
{
    const Book local = Book::newDefaultBook(QStringLiteral("u1"), QString());
    ASSERT_EQ(local.name, QStringLiteral("初始账本"));
    Book stored = local;
    // stored differs from local by its id alone, so any difference between their shown names comes
    // from the id and not from the text.
    stored.bookId = 42;
    Book unnamed = stored;
    // With no name to keep, even a stored book falls back to the default name of the display
    // language.
    unnamed.name.clear();
    {
        // The scope object needs a name: an unnamed temporary would be destroyed at the end of the
        // statement and restore the old language before the checks run.
        const ScopedLanguage english("en");
        EXPECT_EQ(RecordTexts::bookName(local), QStringLiteral("Initial Book"));
        EXPECT_EQ(RecordTexts::bookName(stored), QStringLiteral("初始账本"));
        EXPECT_EQ(RecordTexts::bookName(unnamed), QStringLiteral("Initial Book"));
    }
    const ScopedLanguage chinese("zh");
    EXPECT_EQ(RecordTexts::bookName(local), QStringLiteral("初始账本"));
}

// The default book bears a default name of either language until its owner renames it; then
// every view shows his name, in both languages.
TEST(RecordTexts, BookNameOfARenamedDefaultBookIsItsOwn)
{
    struct Case
    {
        const char *name;
        const char *english;
        const char *chinese;
    };
    // The name is compared as a whole. "Initial Book" is a default name and gets translated, while
    // "Initial Book 2" only begins like one and is shown unchanged in both languages. An empty
    // name counts as a default one.
    const Case cases[] = {
        { "初始账本", "Initial Book", "初始账本" },
        { "Initial Book", "Initial Book", "初始账本" },
        { "", "Initial Book", "初始账本" },
        { "家庭日常", "家庭日常", "家庭日常" },
        { "Initial Book 2", "Initial Book 2", "Initial Book 2" },
    };
    for (const Case &c : cases) {
        Book book = Book::newDefaultBook(QStringLiteral("u1"), QString());
        book.name = QString::fromUtf8(c.name);
        {
            const ScopedLanguage english("en");
            EXPECT_EQ(RecordTexts::bookName(book), QString::fromUtf8(c.english)) << c.name;
        }
        const ScopedLanguage chinese("zh");
        EXPECT_EQ(RecordTexts::bookName(book), QString::fromUtf8(c.chinese)) << c.name;
    }
}

TEST(RecordTexts, SourceAndImageFilterTitles)
{
    const QLocale saved = S::locale();
    S::load(QLocale(QLocale::English));
    EXPECT_EQ(RecordTexts::sourceFilterTitle(0), QStringLiteral("Manual"));
    EXPECT_EQ(RecordTexts::sourceFilterTitle(1), QStringLiteral("Import"));
    EXPECT_EQ(RecordTexts::sourceFilterTitle(120), QStringLiteral("Recurring"));
    EXPECT_EQ(RecordTexts::sourceFilterTitle(121), QStringLiteral("Installment"));
    // 5 is no known source and -1 below is no image choice; both read as no filter, "All".
    EXPECT_EQ(RecordTexts::sourceFilterTitle(5), QStringLiteral("All"));
    EXPECT_EQ(RecordTexts::imageFilterTitle(1), QStringLiteral("With images"));
    EXPECT_EQ(RecordTexts::imageFilterTitle(0), QStringLiteral("No images"));
    EXPECT_EQ(RecordTexts::imageFilterTitle(-1), QStringLiteral("All"));
    S::load(saved);
    QLocale::setDefault(saved);
}

TEST(RecordTexts, DateFilterTitlesForPickersAndStatistics)
{
    FakeClock clock;
    // Words such as "Last month" depend on today, so the clock is fixed in June 2024. It must be
    // set before convertThis2Year, whose span of 2023 to 2024 ends in the current year.
    clock.setWall(local(2024, 6, 15, 12));
    DateFilter two;
    two.convertThis2Year();
    // The hours differ from midnight on purpose: the titles below show the days only.
    const DateFilter custom = range(local(2024, 3, 1, 9), local(2024, 3, 31, 18));
    DateFilter incomplete;
    // An end without a start is no usable range. The picker title then reads "ErrorDate" in both
    // languages, and the statistics title falls back to its general heading.
    incomplete.setTimeRangeFilter(std::nullopt, local(2024, 3, 1));
    struct Case
    {
        const char *name;
        DateFilter filter;
        const char *english;
        const char *chinese;
        const char *englishStat;
        const char *chineseStat;
    };
    // The picker title uses words for the current period and the one before it, and numbers
    // further back: 2023 is "Last year", 2021 is "2021". The statistics title spells out the
    // period each time, so the same 2023 filter reads "2023". A custom range is just "Custom Date"
    // in the picker but shows both ends in the statistics.
    const std::vector<Case> cases = {
        { "all", DateFilter(), "All", "全部", "All", "全部" },
        { "this year", DateFilter::newYearFilter(2024), "Current year", "今年", "2024", "2024年" },
        { "last year", DateFilter::newYearFilter(2023), "Last year", "去年", "2023", "2023年" },
        { "older year", DateFilter::newYearFilter(2021), "2021", "2021年", "2021", "2021年" },
        { "this month", DateFilter::create(2024, 6), "Current month", "本月", "6/2024",
            "2024年6月" },
        { "last month", DateFilter::create(2024, 5), "Last month", "上月", "5/2024", "2024年5月" },
        { "older month", DateFilter::create(2023, 5), "5/2023", "2023年5月", "5/2023",
            "2023年5月" },
        { "incomplete", incomplete, "ErrorDate", "ErrorDate", "Statistical Reports", "统计报表" },
        { "custom range", custom, "Custom Date", "自定义日期", "3/1/2024 ~ 3/31/2024",
            "2024/3/1 ~ 2024/3/31" },
        { "two years", two, "2023 ~ 2024", "2023年 ~ 2024年", "2023 ~ 2024", "2023 ~ 2024" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The same filter object is titled under both languages, so a title has to be worked
            // out at the call and not kept in the filter.
            ScopedLanguage english("en");
            EXPECT_EQ(RecordTexts::dateFilterTitle(c.filter), QString::fromUtf8(c.english));
            EXPECT_EQ(
                RecordTexts::dateFilterTitleForStat(c.filter), QString::fromUtf8(c.englishStat));
        }
        ScopedLanguage chinese("zh");
        EXPECT_EQ(RecordTexts::dateFilterTitle(c.filter), QString::fromUtf8(c.chinese));
        EXPECT_EQ(RecordTexts::dateFilterTitleForStat(c.filter), QString::fromUtf8(c.chineseStat));
    }
    // The extra argument asks for the tight form, with no spaces around the tilde.
    EXPECT_EQ(RecordTexts::dateFilterTitle(two, true), QStringLiteral("2023~2024"));

    // In January the December before is "last month", the December a year earlier is not.
    ScopedLanguage english("en");
    // This is the last second of January, so the month before lies in another year. For January
    // 2024 it is December 2023; December 2022 has the same month number but the wrong year, and so
    // appears as "12/2022".
    clock.setWall(local(2024, 1, 31, 23, 59, 59));
    EXPECT_EQ(
        RecordTexts::dateFilterTitle(DateFilter::create(2023, 12)), QStringLiteral("Last month"));
    EXPECT_EQ(
        RecordTexts::dateFilterTitle(DateFilter::create(2022, 12)), QStringLiteral("12/2022"));
}
