#include "base/config/user_api_configs.h"
#include "base/database/bill_search_dao.h"
#include "base/database/category_dao.h"
#include "base/database/tag_dao.h"
#include "base/records/built_in_categories.h"
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/keyword_filter.h"
#include "base/records/filter/money_filter.h"
#include "base/records/filter/source_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/records/filter/types_filter.h"

#include "bill_list_fixture.h"
#include "support/texts_language_scope.h"

#include <algorithm>
#include <map>
#include <tuple>

using namespace billtest;

namespace {

class BillSearchTest : public BillListTest
{
protected:
    void SetUp() override
    {
        BillListTest::SetUp();
        CategoryDao(dbp()).saveAll(std::vector<Category> { category(1, "Food", -1),
            category(2, "Lunch", -1, 1), category(3, "Salary", -1), category(4, "100% organic", -1),
            category(5, "Food", 9) });
        TagDao(dbp()).saveAll(std::vector<Tag> { tag("t1", "Trip_2024"), tag("t2", "Work") });
        store({
            withCategory(withRemark(in(bill(1, 1000), -1), "Lunch with Ann"), 2),
            withCategory(withRemark(in(bill(2, 2000), -1), "Groceries"), 1),
            withMoney(withRemark(in(bill(3, 3000), -1), "Taxi"), 42.5),
            inCurrency(withRemark(in(bill(4, 4000), -1), "Hotel"), "USD", 42.5),
            withTags(withRemark(in(bill(5, 5000), -1), "Train"), { "t1" }),
            withRemark(in(bill(6, 6000), -1), "50% off_sale"),
            withRemark(in(bill(7, 7000), -1), "Über ride"),
            withCategory(withRemark(in(bill(8, 8000), -1), "Apples"), 4),
            with(withRemark(in(bill(9, 9000), -1), "Lunch deleted"),
                [](Bill &b) { b.status = Bill::kStatusDeleted; }),
            withCategory(withRemark(in(bill(20, 1500), 9), "Lunch in book 9"), 5),
            withCategory(withRemark(in(bill(21, 500), 9, "u2"), "Snacks"), 5),
        });
    }

    QList<qint64> find(
        const QString &keyword, std::initializer_list<qint64> books = { -1 }, BillSearch query = {})
    {
        return findFor(kUser, keyword, books, std::move(query));
    }
    QList<qint64> findFor(const QString &userId, const QString &keyword,
        std::initializer_list<qint64> books = { -1 }, BillSearch query = {})
    {
        query.keyword = keyword;
        return ids(BillSearchDao(dbp()).search(userId, booksOf(books), query));
    }
};

} // namespace

TEST_F(BillSearchTest, KeywordMatchesCategoryAmountTagAndRemark)
{
    BillSearch tagsOn;
    tagsOn.tagEnabled = true;
    struct Case
    {
        const char *keyword;
        QList<qint64> expected;
    } cases[] = {
        { "", { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { "lunch", { 1 } }, // remark and category
        { "food", { 2, 1 } }, // the category and its sub-category
        { "42.5", { 4, 3 } }, // amount and entered amount
        { "0.00", {} },
        { "-42.5", {} },
        { "%", { 8, 6 } }, // a category name and a remark, literally
        { "_", { 6, 5 } }, // a remark and a tag name
        { "trip_", { 5 } },
        { "über", { 7 } }, // case folded beyond ASCII
        { "  taxi ", { 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(find(QString::fromUtf8(c.keyword), { -1 }, tagsOn), c.expected);
    }
    // Without sub-categories "food" finds only its own bills; with tags off no tag names.
    BillSearch narrow = tagsOn;
    narrow.includeSubCategories = false;
    EXPECT_EQ(find(QStringLiteral("food"), { -1 }, narrow), (QList<qint64> { 2 }));
    BillSearch tagsOff;
    tagsOff.tagEnabled = false;
    EXPECT_EQ(find(QStringLiteral("trip"), { -1 }, tagsOff), (QList<qint64> {}));
    TagsFilter chosen;
    chosen.add(tag("t1", "Trip_2024"));
    tagsOff.tags = &chosen;
    EXPECT_EQ(find(QString(), { -1 }, tagsOff), (QList<qint64> { 5 }));

    // By default the user's switch decides whether tag names are searched.
    EXPECT_EQ(find(QStringLiteral("trip")), (QList<qint64> {}));
    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    EXPECT_EQ(find(QStringLiteral("trip")), (QList<qint64> { 5 }));

    // Loaded like any list: category and tags filled.
    const QList<Bill> found
        = BillSearchDao(dbp()).search(kUser, booksOf({ -1 }), BillSearch { .keyword = "train" });
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(found[0].tagList);
    EXPECT_EQ(found[0].tagList->first().name, QStringLiteral("Trip_2024"));
}

TEST_F(BillSearchTest, BooksComeOneAfterTheOther)
{
    EXPECT_EQ(find(QStringLiteral("lunch"), { 9, -1 }), (QList<qint64> { 20, 1 }));
    EXPECT_EQ(find(QString(), { 9, -1 }), (QList<qint64> { 20, 21, 8, 7, 6, 5, 4, 3, 2, 1 }));
    BillSearch oldest;
    oldest.newestFirst = false;
    EXPECT_EQ(find(QString(), { 9 }, oldest), (QList<qint64> { 21, 20 }));
    // The category search of a shared book is that book's.
    EXPECT_EQ(find(QStringLiteral("food"), { 9 }), (QList<qint64> { 20, 21 }));
}

// Signed out, the default book's categories are those a signed-out device stores for its guest
// (the built-in set), while its bills carry the empty user id; signed in, the user's own. A
// category name finds the bills of whoever searches.
TEST_F(BillSearchTest, ACategoryNameFindsTheBillsSignedOutAndSignedIn)
{
    const TextsLanguageScope english { QLocale(QLocale::English) }; // the names stored and typed
    ASSERT_TRUE(CategoryDao(dbp()).addBuiltInsIfEmpty(QStringLiteral("n91178"), 0));
    const auto builtIn = [](const char *english) {
        for (const qint64 id : BuiltInCategories::idsOfType(0)) {
            if (BuiltInCategories::names(id).value(0) == QLatin1String(english))
                return id;
        }
        ADD_FAILURE() << "no built-in category " << english;
        return qint64(-1);
    };
    store({
        withCategory(withRemark(in(bill(31, 3100), -1, ""), "Coffee"), builtIn("Breakfast")),
        withCategory(withRemark(in(bill(32, 3200), -1, ""), "Coat"), builtIn("Clothing")),
        withCategory(withRemark(in(bill(33, 3300), -1, ""), "Late lunch"), builtIn("Taxi")),
    });
    const struct
    {
        const char *user;
        const char *keyword;
        QList<qint64> expected;
    } cases[] = {
        { "", "Breakfast", { 31 } },
        { "", "shopping", { 32 } }, // the parent brings its sub-category
        { "", "taxi", { 33 } },
        { "", "lunch", { 33 } }, // the remark; "Lunch" is the signed-in user's category
        { "", "coffee", { 31 } },
        { "u1", "lunch", { 1 } },
        { "u1", "food", { 2, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.keyword);
        EXPECT_EQ(findFor(QString::fromUtf8(c.user), QString::fromUtf8(c.keyword)), c.expected);
    }
}

// The remark test folds case as Qt does, further than SQLite's LIKE: the narrowing in SQL must
// not lose a remark whose letters fold onto the keyword's (the Kelvin sign onto "k", the long
// s onto "s", the capital sharp s onto "ß"), nor a bill whose tag id JSON writes escaped.
TEST_F(BillSearchTest, NarrowingKeepsEveryBillTheTestAccepts)
{
    TagDao(dbp()).saveAll(std::vector<Tag> { tag("q\"1", "Quoted") });
    store({
        withRemark(in(bill(40, 100), 12), "Par\u212Aing"),
        withRemark(in(bill(41, 200), 12), "Bu\u017F ticket"),
        withRemark(in(bill(42, 300), 12), "STRA\u1E9EE"),
        withRemark(in(bill(43, 400), 12), "Book"),
        withTags(withRemark(in(bill(44, 500), 12), "Tea"), { "q\"1" }),
    });
    BillSearch tagsOn;
    tagsOn.tagEnabled = true;
    struct Case
    {
        const char *keyword;
        QList<qint64> expected;
    } cases[] = {
        { "k", { 43, 41, 40 } },
        { "KING", { 40 } },
        { "bus", { 41 } },
        { "S T", { 41 } },
        { "stra\u00DFe", { 42 } },
        { "book", { 43 } },
        { "quoted", { 44 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(find(QString::fromUtf8(c.keyword), { 12 }, tagsOn), c.expected);
    }
    TagsFilter chosen;
    chosen.add(tag("q\"1", "Quoted"));
    BillSearch byTag;
    byTag.tags = &chosen;
    EXPECT_EQ(find(QString(), { 12 }, byTag), (QList<qint64> { 44 }));
}

TEST_F(BillSearchTest, FiltersNarrowTheSearch)
{
    // One bill a day from 1 March.
    const auto day = [this](int n) { return kMarchStart + n * 86400 + 3600; };
    store({
        with(withMoney(in(bill(30, day(0)), 7), 100), [](Bill &b) { b.assetid = 5; }),
        with(withMoney(in(bill(31, day(1)), 7), 50),
            [](Bill &b) {
                b.type = Bill::kTypeTransfer;
                b.fromid = 5;
                b.targetid = 6;
            }),
        with(withMoney(in(bill(32, day(2)), 7), 0),
            [](Bill &b) { b.images = QStringList { QStringLiteral("a.jpg") }; }),
        with(withMoney(in(bill(33, day(3)), 7), 10), [](Bill &b) { b.platform = 120; }),
        with(withMoney(in(bill(34, day(4)), 7), 20), [](Bill &b) { b.platform = 1; }),
        with(withMoney(in(bill(35, day(5)), 7), 30), [](Bill &b) { b.platform = 3; }),
        with(withMoney(in(bill(36, day(6)), 7), 40), [](Bill &b) { b.platform = 121; }),
    });
    const auto money = [](double min, double max) { return MoneyFilter(min, max); };
    const MoneyFilter ranges[]
        = { money(100, -1), money(-1, 50), money(50, 10), money(0, 0), money(10, 40) };
    const QList<qint64> expected[] = { { 30 }, { 36, 35, 34, 33, 32, 31 },
        { 36, 35, 34, 33, 32, 31, 30 }, { 32 }, { 36, 35, 34, 33 } };
    for (size_t i = 0; i < std::size(ranges); ++i) {
        SCOPED_TRACE(i);
        BillSearch query;
        query.money = &ranges[i];
        EXPECT_EQ(find(QString(), { 7 }, query), expected[i]);
    }

    struct Case
    {
        const char *name;
        std::function<void(BillSearch &)> set;
        QList<qint64> expected;
    };
    const SourceFilter repeat(120), imported(1), byHand(0), installment(121);
    const ImageFilter withImages(1), withoutImages(0);
    TypesFilter transfers;
    transfers.add(Bill::kTypeTransfer);
    TypesFilter none;
    none.copy(nullptr);
    Asset account;
    account.assetId = 6;
    const AssetsFilter ofAccount(account);
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime::fromSecsSinceEpoch(day(1)), QDateTime::fromSecsSinceEpoch(day(2)));
    const Case cases[] = {
        { "recurring", [&](BillSearch &q) { q.source = &repeat; }, { 34, 33 } },
        { "imported", [&](BillSearch &q) { q.source = &imported; }, { 35 } },
        { "by hand", [&](BillSearch &q) { q.source = &byHand; }, { 32, 31, 30 } },
        { "installment", [&](BillSearch &q) { q.source = &installment; }, { 36 } },
        { "with images", [&](BillSearch &q) { q.image = &withImages; }, { 32 } },
        { "without images", [&](BillSearch &q) { q.image = &withoutImages; },
            { 36, 35, 34, 33, 31, 30 } },
        { "transfers", [&](BillSearch &q) { q.types = &transfers; }, { 31 } },
        { "no types", [&](BillSearch &q) { q.types = &none; }, {} },
        { "one account", [&](BillSearch &q) { q.assets = &ofAccount; }, { 31 } },
        { "no accounts", [&](BillSearch &q) { q.withoutAssets = true; }, { 36, 35, 34, 33, 32 } },
        { "a range of days", [&](BillSearch &q) { q.date = &range; }, { 32, 31 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillSearch query;
        c.set(query);
        EXPECT_EQ(find(QString(), { 7 }, query), c.expected);
    }
}

// The image filters take a bill as it shows itself: a stored images text that is no list of
// names (an old row's, or a server's bad text) holds no images, whatever the text.
TEST_F(BillSearchTest, ImageFiltersFollowTheImagesTheBillShows)
{
    const struct
    {
        qint64 id;
        const char *images; // null: NULL
    } rows[] = {
        { 50, "[\"a.jpg\"]" },
        { 51, "[\"a.jpg\",\"b.jpg\"]" },
        { 52, nullptr },
        { 53, "[]" },
        { 54, "null" },
        { 55, "[a" },
        { 56, "{}" },
        { 57, "[1]" },
        { 58, "\"a.jpg\"" },
        { 59, "" },
        { 60, "[null]" },
        { 61, "{\"a\":\"b.jpg\"}" },
        { 62, "7" },
    };
    QList<Bill> bills;
    for (const auto &row : rows)
        bills.append(in(bill(row.id, 100000 + row.id), 7));
    store(bills);
    for (const auto &row : rows) {
        db().execute("UPDATE user_bill SET images=? WHERE id=?",
            { row.images ? SqlValue(std::string(row.images)) : SqlValue(nullptr), row.id });
    }
    QList<qint64> shown, none;
    for (const Bill &b : BillSearchDao(dbp()).search(kUser, booksOf({ 7 }), BillSearch {}))
        (b.hasImages() ? shown : none).append(b.id);
    EXPECT_EQ(shown, (QList<qint64> { 51, 50 }));

    const ImageFilter withImages(1), withoutImages(0);
    BillSearch with;
    with.image = &withImages;
    EXPECT_EQ(find(QString(), { 7 }, with), shown);
    BillSearch without;
    without.image = &withoutImages;
    EXPECT_EQ(find(QString(), { 7 }, without), none);
}

// A figure pass split into parts of time or of the ids (summed side by side by the search page)
// gives, put together, exactly the whole pass: every match in one part, also one without a time
// or with a time that is no number.
// Pages of a word the remark index holds often are read by testing the remarks of the rows after
// each page's place, then through the index beyond them: page by page, in either order, they give
// the whole search's matches in its order, across runs of rows without the word and rows sharing
// a time.
TEST_F(BillSearchTest, PagesOfACommonWordGiveTheWholeSearch)
{
    QList<Bill> many;
    for (qint64 i = 0; i < 400; ++i) {
        // The newest 60 rows and every second row after them without the word; times in pairs.
        const bool word = i >= 60 && i % 2 == 0;
        many.append(withRemark(
            in(bill(1000 + i, 100000 - i / 2 * 10), -1), word ? "Parking fee" : "coffee"));
    }
    store(many);
    BillSearchDao dao(dbp());
    const BookFilter &books = booksOf({ -1 });
    for (const bool newestFirst : { true, false }) {
        // A page of one walks (the index holds more matches than it would test rows); a page of
        // three asks the index.
        for (const int size : { 1, 3 }) {
            SCOPED_TRACE(testing::Message()
                << (newestFirst ? "newest" : "oldest") << " first, " << size << " a page");
            BillSearch query;
            query.keyword = QStringLiteral("parking");
            query.tagEnabled = false;
            query.newestFirst = newestFirst;
            const QList<qint64> whole = ids(dao.search(kUser, books, query));
            EXPECT_EQ(whole.size(), 170);
            QList<qint64> paged;
            std::optional<BillOrderKey> after;
            for (int pages = 0; pages < 400; ++pages) {
                const BillSearchPage page = dao.searchPage(kUser, books, query, after, size);
                paged.append(ids(page.bills));
                if (!page.next || page.bills.isEmpty())
                    break;
                EXPECT_EQ(page.bills.size(), size);
                after = BillOrderKey::of(page.bills.last());
            }
            EXPECT_EQ(paged, whole);
        }
    }
}

TEST_F(BillSearchTest, TimePartsTogetherGiveEveryMatchOnce)
{
    store({ withRemark(in(bill(30, 2500), -1), "no time"),
        withRemark(in(bill(31, 2600), -1), "a text for a time"),
        withRemark(in(bill(32, 2700), 9), "a text for a time") });
    dbp()->exec("UPDATE user_bill SET time=NULL WHERE id=30");
    dbp()->exec("UPDATE user_bill SET time='soon' WHERE id IN (31, 32)");
    using Key = std::tuple<int, qint64, bool, bool, bool>;
    struct Summed
    {
        std::map<Key, std::tuple<qint64, qint64, qint64>> sums; // count, cents, images
        QList<qint64> rest;
        bool operator==(const Summed &) const = default;
    };
    const auto add = [](Summed &to, const BillSearchFigureRows &rows) {
        for (const BillSearchSums &g : rows.sums) {
            auto &[count, cents, images]
                = to.sums[Key(g.type, g.flag, g.noAsset, g.noFrom, g.noTarget)];
            count += g.count;
            cents += g.cents;
            images += g.images;
        }
        for (const Bill &b : rows.rest)
            to.rest << b.id;
        std::sort(to.rest.begin(), to.rest.end());
    };
    BillSearchDao dao(dbp());
    const QList<BillTimePart> byHand
        = { { std::nullopt, 2000 }, { 2000, 6000 }, { 6000, std::nullopt } };
    struct Case
    {
        const char *name;
        std::initializer_list<qint64> books;
        qsizetype parts; // what timeParts gives for 4
    } cases[] = {
        { "the default book", { -1 }, 1 }, // a text time: no split
        { "a shared book", { 9 }, 1 },
        { "both", { -1, 9 }, 1 },
    };
    // Without the text times the books' times split.
    for (bool textTimes : { true, false }) {
        if (!textTimes)
            dbp()->exec("UPDATE user_bill SET time=2600 WHERE id IN (31, 32)");
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (textTimes ? ", text times" : ""));
            const BookFilter &books = booksOf(c.books);
            Summed whole;
            add(whole, dao.searchFigureRows(kUser, books, {}));
            qint64 counted = 0;
            for (const auto &[key, sums] : whole.sums)
                counted += std::get<0>(sums);
            EXPECT_GT(counted + whole.rest.size(), 0);
            const QList<BillTimePart> parts = dao.timeParts(kUser, books, 4);
            if (textTimes)
                EXPECT_EQ(parts.size(), c.parts);
            else
                EXPECT_EQ(parts.size(), 4);
            for (const QList<BillTimePart> &split : { parts, byHand }) {
                Summed together;
                for (const BillTimePart &part : split)
                    add(together, dao.searchFigureRows(kUser, books, {}, std::nullopt, true, part));
                EXPECT_EQ(together, whole);
            }
        }
    }

    // A keyword's figures in parts of the ids (the remark index's answer narrowed to each part),
    // through the index and through other alternatives (an amount, a category).
    const QList<BillTimePart> idsByHand
        = { { std::nullopt, 5, true }, { 5, 31, true }, { 31, std::nullopt, true } };
    for (const char *word : { "time", "lunch", "a", "42.5", "food" }) {
        SCOPED_TRACE(word);
        BillSearch query;
        query.keyword = QString::fromUtf8(word);
        query.tagEnabled = false;
        const BookFilter &books = booksOf({ -1, 9 });
        Summed whole;
        add(whole, dao.searchFigureRows(kUser, books, query));
        EXPECT_FALSE(whole.sums.empty() && whole.rest.isEmpty());
        const QList<BillTimePart> parts = dao.idParts(4);
        EXPECT_EQ(parts.size(), 4);
        for (const QList<BillTimePart> &split : { parts, idsByHand }) {
            Summed together;
            for (const BillTimePart &part : split)
                add(together, dao.searchFigureRows(kUser, books, query, std::nullopt, true, part));
            EXPECT_EQ(together, whole);
        }
    }
}

TEST_F(BillListTest, ReimbursementListByState)
{
    const auto reimbursable = [](qint64 id, qint64 time) {
        return withCategory(bill(id, time, Bill::kTypeBaoxiao), 1);
    };
    CategoryDao(dbp()).saveAll(std::vector<Category> { category(1, "Travel", 9) });
    store({
        in(withRemark(reimbursable(1, 100), "train"), 9),
        in(withRemark(withBaoxiao(reimbursable(2, 200), { { 11, 5 } }), "hotel"), 9),
        in(with(reimbursable(3, 300), [](Bill &b) { extra(b).extra->baoxiaoed = 1; }), 9),
        in(with(reimbursable(4, 400), [](Bill &b) { b.status = Bill::kStatusChanged; }), 9),
        in(recordOf(11, 250, 2), 9),
        in(reimbursable(5, 500), 10),
        in(bill(6, 600), 9),
    });
    BillSearchDao dao(dbp());
    EXPECT_EQ(ids(dao.loadBaoxiao(kUser, 9, BXFilterType::All)), (QList<qint64> { 3, 2, 1 }));
    EXPECT_EQ(ids(dao.loadBaoxiao(kUser, 9, BXFilterType::OnlyHas)), (QList<qint64> { 3, 2 }));
    const QList<Bill> open = dao.loadBaoxiao(kUser, 9, BXFilterType::Not);
    EXPECT_EQ(ids(open), (QList<qint64> { 1 }));
    const QList<Bill> done = dao.loadBaoxiao(kUser, 9, BXFilterType::OnlyHas);
    ASSERT_TRUE(done[1].baoxiaoBills);
    EXPECT_EQ(ids(*done[1].baoxiaoBills), (QList<qint64> { 11 }));
    const KeywordFilter hotel(QStringLiteral("HOTEL"));
    EXPECT_EQ(
        ids(dao.loadBaoxiao(kUser, 9, BXFilterType::All, &hotel, false)), (QList<qint64> { 2 }));
    const KeywordFilter travel(QStringLiteral("travel"));
    EXPECT_EQ(
        ids(dao.loadBaoxiao(kUser, 9, BXFilterType::Not, &travel, false)), (QList<qint64> { 1 }));
}
