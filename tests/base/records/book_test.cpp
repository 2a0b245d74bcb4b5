/*
 * Checks the records around a book: its configured month, its members and owner, its cover and its
 * type. A range text such as "m25" sets the day on which a custom month starts, and BookConfig
 * turns that day into inclusive bounds in local seconds and into a display text. Expected bounds
 * are built with localSeconds(), so they follow the same time zone as the code under test. The
 * reader checks separate three cases that are easy to mix up: a missing key, an explicit null, and
 * a value of the wrong kind, which throws.
 */
#include "base/intl/s.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/book_member.h"
#include "base/records/book_type.h"
#include "base/records/filter/date_filter.h"
#include "base/records/user.h"

#include "support/json_text.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

BookConfig configOf(const char *range)
{
    return *BookConfig::fromJson(Json { { "range", range } });
}

} // namespace

TEST(BookConfigRecord, RangeTextsAndStartDays)
{
    struct Case
    {
        // Held as Json so that a null range can be tried beside the texts.
        Json range;
        QString kept; // null: none
        int startDay;
    };
    const std::vector<Case> cases = {
        { "m25", QStringLiteral("m25"), 25 },
        { "m31", QStringLiteral("m31"), 31 },
        { "m1", QStringLiteral("m1"), 1 }, // kept as read, months from day 1
        { "mx", QStringLiteral("mx"), 1 },
        { "q", QStringLiteral("q"), 1 },
        { "y", QStringLiteral("y"), 1 },
        { "all", QStringLiteral("all"), 1 },
        { "w", QString(), 1 },
        { "", QString(), 1 },
        { nullptr, QString(), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.dump());
        const std::optional<BookConfig> config
            = BookConfig::fromJson(Json { { "range", c.range } });
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->range, c.kept);
        // Qt compares a null and an empty string as equal, so this check is needed to show that
        // "w" and "" are turned into null.
        EXPECT_EQ(config->range.isNull(), c.kept.isNull());
        EXPECT_EQ(config->startDay, c.startDay);
    }
    // A map without the key gives no configuration, while the null range above still gives one
    // with start day 1.
    EXPECT_FALSE(BookConfig::fromJson(Json::object()).has_value());
    EXPECT_FALSE(BookConfig::fromJson(std::nullopt).has_value());
    EXPECT_THROW(BookConfig::fromJson(j(R"({"range":3})")), JsonTypeError);

    BookConfig yearly = configOf("y");
    // Day 1 is the ordinary calendar month, so "m1" leaves the yearly range as it is; "m10" below
    // does replace it.
    yearly.setRangeValue(QStringLiteral("m1"));
    EXPECT_EQ(yearly.range, QStringLiteral("y"));
    EXPECT_EQ(yearly.startDay, 1);
    yearly.setRangeValue(QStringLiteral("m10"));
    EXPECT_EQ(yearly.startDay, 10);
    EXPECT_TRUE(yearly.isCustomMonth());
    EXPECT_EQ(BookConfig::buildRangeValue(10), QStringLiteral("m10"));
    EXPECT_TRUE(BookConfig::buildRangeValue(1).isNull());

    // A range that is empty or none is written as no configuration at all.
    Book book(3, QStringLiteral("u1"));
    book.config = BookConfig {};
    book.config->range = QStringLiteral("");
    // The configuration is written as JSON text inside a string, so none appears as the text
    // "null".
    EXPECT_EQ(book.toJson()["config"], "null");
    book.config = configOf("q");
    EXPECT_EQ(book.toJson()["config"], R"({"range":"q"})");
}

TEST(BookConfigRecord, CustomMonthRanges)
{
    struct Case
    {
        const char *range; // nullptr: no configuration
        int year;
        int month;
        qint64 start;
        qint64 end;
    };
    // The end is inclusive, one second before the next month starts. A start day that the month
    // lacks runs over: 31 February 2025 is 3 March, and 2 March in the leap year 2024. The next
    // start is 31 March, so both of those months end on 30 March.
    const std::vector<Case> cases = {
        { "m25", 2025, 3, localSeconds(2025, 3, 25), localSeconds(2025, 4, 24, 23, 59, 59) },
        { "m31", 2025, 2, localSeconds(2025, 3, 3), localSeconds(2025, 3, 30, 23, 59, 59) },
        { "m31", 2024, 2, localSeconds(2024, 3, 2), localSeconds(2024, 3, 30, 23, 59, 59) },
        { "m10", 2024, 12, localSeconds(2024, 12, 10), localSeconds(2025, 1, 9, 23, 59, 59) },
        { "m28", 2025, 1, localSeconds(2025, 1, 28), localSeconds(2025, 2, 27, 23, 59, 59) },
        { "y", 2024, 12, localSeconds(2024, 12, 1), localSeconds(2024, 12, 31, 23, 59, 59) },
        { nullptr, 2024, 2, localSeconds(2024, 2, 1), localSeconds(2024, 2, 29, 23, 59, 59) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.range ? c.range : "none") + " " + std::to_string(c.month));
        const std::optional<BookConfig> config
            = c.range ? std::optional(configOf(c.range)) : std::nullopt;
        // The pointer refers to config, which must outlive the calls below; null stands for plain
        // calendar months.
        const BookConfig *p = config ? &*config : nullptr;
        EXPECT_EQ(
            BookConfig::getTimeRangeInSec(c.year, c.month, p), std::make_pair(c.start, c.end));
        // A month filter has to give the same bounds as the year and month passed directly.
        EXPECT_EQ(BookConfig::getTimeRangeByDateFilter(DateFilter::create(c.year, c.month), p),
            std::make_pair(c.start, c.end));
    }

    // Other periods use the filter's own bounds.
    const BookConfig custom = configOf("m25");
    // Start day 25 has no effect on a year filter, which runs from 1 January to 31 December.
    DateFilter year = DateFilter::newYearFilter(2024);
    EXPECT_EQ(BookConfig::getTimeRangeByDateFilter(year, &custom),
        std::make_pair(localSeconds(2024, 1, 1), localSeconds(2024, 12, 31, 23, 59, 59)));
}

TEST(BookConfigRecord, CustomMonthAcrossDaylightSaving)
{
    // The zone must be set before localSeconds() is called, or the expected values would belong to
    // another zone.
    ScopedTimeZone zone("Europe/Berlin");
    // Clocks go forward on 30 March 2025: the month is an hour short, and still ends at
    // 23:59:59 local time.
    const BookConfig custom = configOf("m25");
    const auto [start, end] = BookConfig::getTimeRangeInSec(2025, 3, &custom);
    EXPECT_EQ(start, localSeconds(2025, 3, 25));
    EXPECT_EQ(end, localSeconds(2025, 4, 24, 23, 59, 59));
    // 25 March to 24 April is 31 days. Adding 31 * 86400 seconds to the start would run on to
    // 00:59:59 on 25 April, so the end has to come from the calendar.
    EXPECT_EQ(end - start + 1, 31 * 86400 - 3600);
}

TEST(BookRecord, ReaderMembersAndOwnership)
{
    EXPECT_FALSE(Book::fromJson(Json()).has_value());
    const Json base = j(R"({"bookid":7,"userid":"owner"})");
    // A missing key leaves the members unset, whereas a null under the key gives an empty list
    // further down.
    EXPECT_FALSE(Book::fromJson(base)->members.has_value());

    Json map = base;
    map["members"] = j(R"([null,{"bookid":7,"id":"abc","name":"A"}])");
    map["config"] = j(R"({"range":"m5"})");
    const Book book = *Book::fromJson(map);
    // The null entry is skipped. ASSERT protects the call of first(), which needs a list that is
    // not empty.
    ASSERT_EQ(book.members->size(), 1);
    // The key is the book id and the member id joined without a separator: 7 and abc.
    EXPECT_EQ(book.members->first().primaryKey(), QStringLiteral("7abc"));
    EXPECT_EQ(book.config->startDay, 5);
    EXPECT_EQ(book.visible, 1);
    EXPECT_EQ(book.membercount, 1);
    EXPECT_EQ(book.createtimeInSec, 0);
    map["members"] = nullptr;
    EXPECT_TRUE(Book::fromJson(map)->members->isEmpty());
    // One member with a book id in quotes makes the whole book fail, and is not just left out.
    map["members"] = j(R"([{"bookid":"7","id":"abc"}])");
    EXPECT_THROW(Book::fromJson(map), JsonTypeError);
    EXPECT_THROW(Book::fromJson(j(R"({"bookid":7,"userid":"u","visible":"1"})")), JsonTypeError);

    EXPECT_TRUE(book.isOwner(QStringLiteral("owner")));
    EXPECT_FALSE(book.isMember(QStringLiteral("owner")));
    // A null memberId would compare equal to "" in Qt, so a plain comparison would take a
    // signed-out user for a member.
    EXPECT_FALSE(book.isMember(QStringLiteral(""))); // signed out, own book without member
    Book shared = book;
    shared.memberId = QStringLiteral("m1");
    EXPECT_TRUE(shared.isMember(QStringLiteral("m1")));
    EXPECT_TRUE(shared.canUser(QStringLiteral("m1")));
    EXPECT_TRUE(shared.canUser(QStringLiteral("owner")));
    EXPECT_FALSE(shared.canUser(QStringLiteral("x")));
    EXPECT_FALSE(book.canUser(QStringLiteral("")));

    User user;
    user.id = QStringLiteral("u9");
    user.avatar = QStringLiteral("a.png");
    const BookMember self = BookMember::fromUser(user);
    // A member made from a user belongs to no book yet, so the -1 ends up in its key as well.
    EXPECT_EQ(self.bookId, -1);
    EXPECT_EQ(self.primaryKey(), QStringLiteral("-1u9"));
    EXPECT_TRUE(self.name.isNull());
    EXPECT_EQ(self.avatar, QStringLiteral("a.png"));

    const QString owner = QStringLiteral("o");
    const QString member = QStringLiteral("m");
    // The arguments are the owner, the member in question and the acting user. Members quit for
    // themselves; the owner can neither quit nor do so for a member.
    EXPECT_TRUE(BookMember::canQuitBook(owner, member, member));
    EXPECT_FALSE(BookMember::canQuitBook(owner, owner, owner));
    EXPECT_FALSE(BookMember::canQuitBook(owner, member, owner));
    // Removing works the other way round: the owner acts on someone else, never on himself.
    EXPECT_TRUE(BookMember::canRemoveMember(owner, member, owner));
    EXPECT_FALSE(BookMember::canRemoveMember(owner, owner, owner));
    EXPECT_FALSE(BookMember::canRemoveMember(owner, member, member));
}

TEST(BookRecord, CoversAndCardRatio)
{
    const QString host = QStringLiteral("https://res.nelvox.example/");
    Book book(1, QStringLiteral("u"));
    // A book without a cover falls back to a default image under the given host.
    EXPECT_TRUE(book.getCover(host).startsWith(host + QStringLiteral("headerimages2/")));
    EXPECT_TRUE(book.getCover(host).endsWith(QStringLiteral("!headerimages2")));
    EXPECT_FALSE(book.isPureCover());
    // This value marks a pure cover and is returned unchanged, with no host put in front.
    book.cover = QStringLiteral("--");
    EXPECT_TRUE(book.isPureCover());
    EXPECT_EQ(book.getCover(host), QStringLiteral("--"));
    EXPECT_EQ(Book::buildCoverImageUrl(QStringLiteral("k1"), QStringLiteral("https://c.example/")),
        QStringLiteral("https://c.example/k1!headimages"));

    const Book plain = Book::newDefaultBook(QStringLiteral("u1"), host);
    EXPECT_EQ(plain.bookId, -1);
    EXPECT_EQ(plain.userid, QStringLiteral("u1"));
    EXPECT_EQ(plain.name, QStringLiteral("初始账本"));
    EXPECT_TRUE(plain.typeName.isNull());
    EXPECT_EQ(plain.cover, Book::defaultCover(host));

    EXPECT_EQ(Book::getBookRatio(false, 2), 2.0);
    EXPECT_EQ(Book::getBookRatio(true, 1), 4.0);
    // This ratio has no exact binary form, so it is compared with a small tolerance; 2.0 and 4.0
    // above are exact.
    EXPECT_DOUBLE_EQ(Book::getBookRatio(false, 1), 2.4785714285714286);
}

TEST(BookConfigRecord, CustomMonthDisplay)
{
    // The locale is shared state, so it is put back on the last line. The checks use EXPECT and
    // not ASSERT, so a failed one still reaches that line.
    const QLocale previous = S::locale();
    S::load(QLocale(QStringLiteral("en")));
    const BookConfig custom = configOf("m25");
    EXPECT_EQ(
        BookConfig::getRangDisplay(&custom, 2025, 3, true), QStringLiteral("Mar 25 ~ Apr 24"));
    // Without the last argument the dates carry their years, which differ here as the month runs
    // into January.
    EXPECT_EQ(
        BookConfig::getRangDisplay(&custom, 2024, 12), QStringLiteral("12/25/2024 ~ 1/24/2025"));
    const BookConfig first = configOf("m31");
    // The next start, 31 February, runs over to 3 March 2025, so this month ends on 2 March.
    EXPECT_EQ(BookConfig::getRangDisplay(&first, 2025, 1, true), QStringLiteral("Jan 31 ~ Mar 2"));
    const BookConfig yearly = configOf("y");
    // A range that is not a custom month has no text, the same as no configuration.
    EXPECT_TRUE(BookConfig::getRangDisplay(&yearly, 2025, 3).isNull());
    EXPECT_TRUE(BookConfig::getRangDisplay(nullptr, 2025, 3).isNull());
    S::load(QLocale(QStringLiteral("zh")));
    EXPECT_EQ(
        BookConfig::getRangDisplay(&custom, 2025, 3, true), QStringLiteral("3月25日 ~ 4月24日"));
    S::load(previous);
}

TEST(BookTypeRecord, WritesNullsAndNeedsAType)
{
    BookType travel;
    travel.type = 3;
    travel.name = QStringLiteral("Travel");
    // Comparing the dumped text also fixes the order of the keys and shows that unset fields are
    // written as null and not left out.
    EXPECT_EQ(travel.toJson().dump(),
        R"({"type":3,"name":"Travel","desc":null,"icon":null,"range":null})");
    EXPECT_FALSE(BookType::fromJson(Json()).has_value());
    // Without the key there is no record at all, while a null under it gives a record whose type
    // is unset.
    EXPECT_FALSE(BookType::fromJson(Json::parse(R"({"name": "x"})")).has_value());
    const std::optional<BookType> noType = BookType::fromJson(Json::parse(R"({"type": null})"));
    ASSERT_TRUE(noType.has_value());
    EXPECT_FALSE(noType->type.has_value());
    EXPECT_THROW(BookType::fromJson(Json::parse(R"({"type": "3"})")), JsonTypeError);
}
