// The search read page by page on the reader's thread gives what the whole read gives: the same
// bills in the same order, each month's figures and the list's totals; a newer query drops the
// answers of an older one.

#include "base/search/bill_page_reader.h"

#include "base/database/bill_search_dao.h"
#include "base/database/category_dao.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/utils/money/money_settings.h"

#include "support/book_bills_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Bills whose id divides by three go into this book, so a search in one book must leave rows out.
constexpr qint64 kSecondBook = 8;

// Every figure a header or the summary shows, as one text.
QString figuresText(const StatSet &s)
{
    // arg() writes a double with six significant digits, so sums that differ in their last bits
    // through another order of adding still give the same text.
    return QStringLiteral("spend %1 income %2 balance %3 transfer %4 reimb %5 refund %6 "
                          "fee %7 coupon %8 images %9 counts %10/%11")
        .arg(s.totalSpend())
        .arg(s.totalIncome())
        .arg(s.jieYu())
        .arg(s.transfer + s.creditHuanKuan)
        .arg(s.totalBaoXiao)
        .arg(s.refund)
        .arg(s.transferFee)
        .arg(s.coupon)
        .arg(s.imageCount)
        .arg(s.spendCount)
        .arg(s.incomeCount);
}

// What a paged read collected.
struct Collected
{
    QList<qint64> ids;
    // Keyed by BillPageReader::monthKey(), which is year times 100 plus month, for instance
    // 202402.
    QHash<int, StatSet> months;
    // Empty until the figures arrive, so that a total of zero can be told from no answer yet.
    std::optional<BillPageFigures> figures;
    QList<quint64> queries; // the query of every page and figures handed on
    bool ended = false;
};

// Stores 24 bills in three months, one of them deleted, and offers readAll() to drive a reader
// from its first page to its last. Answers reach the test while waitFor() runs the event loop, so
// nothing is collected outside that wait.
class BillPageReaderTest : public BookBillsTest
{
protected:
    void SetUp() override
    {
        BookBillsTest::SetUp();
        // Lunch is below Food. No bill carries Food itself, so a search for "food" can find bills
        // by category only through the sub-category.
        CategoryDao(db.get()).saveAll(std::vector<Category> {
            category(1, "Food"), category(2, "Lunch", 1), category(3, "Rent") });
        // Three months of both books, with ties in time, categories, remarks, an income, a
        // transfer with a fee, a reimbursable expense, a pack of records and a deleted bill.
        QList<Bill> bills;
        qint64 id = 1;
        for (int month : { 1, 2, 3 }) {
            // Day 3 comes three times at the same hour, so time alone does not order the bills.
            // Ids run from 1 to 6 in January, 7 to 12 in February and 13 to 18 in March.
            for (int day : { 3, 3, 3, 11, 20, 27 }) {
                // The amount is 2.5 times the id, so bill 10 costs the 25 that the search for an
                // amount looks for. Ids 5, 10 and 15 are incomes.
                Bill b = book_bills::bookBill(id, localSeconds(2024, month, day, 9),
                    2.5 * double(id), id % 5 == 0 ? Bill::kTypeIncome : Bill::kTypeSpend,
                    id % 3 == 0 ? kSecondBook : book_bills::kBook);
                // Bills 4, 8, 12 and 16 are in Lunch, the others in Rent. Bill 12 is also in the
                // second book, although both categories belong to the first.
                b.cateid = id % 4 == 0 ? 2 : 3;
                b.remark = id % 2 == 0 ? QStringLiteral("lunch with Ann") : QStringLiteral("rent");
                bills << b;
                ++id;
            }
        }
        Bill move = book_bills::bookBill(40, localSeconds(2024, 2, 11, 9), 50, Bill::kTypeTransfer);
        move.fromid = 1;
        move.targetid = 2;
        move.extra = BillExtra();
        move.extra->transfee = 1.5;
        bills << move;
        bills << book_bills::bookBill(41, localSeconds(2024, 2, 20, 9), 30, Bill::kTypeBaoxiao);
        // The records share one pack and the very second of bills 7, 8 and 9. That makes six bills
        // at one time, more than a page of four can hold, so a page break has to fall between
        // equal times.
        for (qint64 record : { 50, 51, 52 }) {
            Bill r = book_bills::bookBill(
                record, localSeconds(2024, 2, 3, 9), 5, Bill::kTypeBaoxiaoRecord);
            r.packId = 900;
            r.assetid = 3;
            bills << r;
        }
        // Lies at the same time as bills 13 to 15. If it were read, both the rows and the March
        // figures, raised by 99, would show it.
        Bill gone = book_bills::bookBill(60, localSeconds(2024, 3, 3, 9), 99);
        gone.status = Bill::kStatusDeleted;
        bills << gone;
        store(bills);
    }

    static Category category(qint64 id, const char *name, qint64 parent = -1)
    {
        Category c(QString::fromUtf8(name), 0);
        c.id = id;
        c.parentId = parent;
        // The level follows from the parent: -1 means a top category of level 1, anything else a
        // sub-category of level 2.
        c.level = parent == -1 ? 1 : 2;
        c.bookId = book_bills::kBook;
        c.userid = book_bills::kUser;
        return c;
    }

    // The books are set before `narrow` runs, so it may cut them down. It changes the filters
    // alone; a caller that narrows the books has to copy them back into q.books.
    BillPageQuery query(const QString &keyword, std::function<void(SearchFilters &)> narrow = {})
    {
        BillPageQuery q;
        q.userId = book_bills::kUser;
        q.books = { Book(book_bills::kBook, book_bills::kUser, QStringLiteral("Home")),
            Book(kSecondBook, book_bills::kUser, QStringLiteral("Trip")) };
        q.filters.books = q.books;
        if (narrow)
            narrow(q.filters);
        q.keyword = keyword;
        q.baseCurrency = MoneySettings::current().getBaseCurrency();
        return q;
    }

    // Reads every page of `q` through `reader` and its figures.
    static Collected readAll(BillPageReader &reader, BillPageQuery q)
    {
        Collected got;
        reader.onPage = [&got, &reader](BillPage page) {
            got.queries << page.query;
            for (const Bill &b : page.bills)
                got.ids << b.id;
            // A month's figures come with a page once. The months already received are handed to
            // fetch(), and one that comes again fails the test.
            for (auto it = page.monthFigures.cbegin(); it != page.monthFigures.cend(); ++it) {
                EXPECT_FALSE(got.months.contains(it.key())) << "month read twice " << it.key();
                got.months.insert(it.key(), it.value());
            }
            // The next page is asked for from inside the handler and continues after the last bill
            // of this one. An empty page has no such bill, so it ends the read whatever `next`
            // says.
            if (page.next && !page.bills.isEmpty()) {
                QSet<int> known(got.months.keyBegin(), got.months.keyEnd());
                reader.fetch(page.bills.last(), known);
            } else {
                got.ended = true;
            }
        };
        // The figures come apart from the pages and may arrive before or after the last one, so
        // the wait below needs both.
        reader.onFigures = [&got](quint64 query, BillPageFigures figures) {
            got.queries << query;
            got.figures = figures;
        };
        reader.onError
            = [](quint64, const QString &error) { ADD_FAILURE() << error.toStdString(); };
        reader.start(std::move(q));
        waitFor([&got] { return got.ended && got.figures; });
        return got;
    }

    // Runs the event loop on the test's thread, because the reader's answers are delivered there.
    // ASSERT_TRUE needs a function returning void and leaves just this one, so a caller goes on
    // after a timeout and has to check its own results.
    static void waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(done()) << "no answer within 20 s";
    }
};

} // namespace

TEST_F(BillPageReaderTest, PagesGiveTheRowsAndFiguresOfTheWholeRead)
{
    struct Case
    {
        const char *name;
        const char *keyword;
        std::function<void(SearchFilters &)> narrow;
    } cases[] = {
        { "everything", "", {} },
        { "oldest first", "", [](SearchFilters &f) { f.newestFirst = false; } },
        { "a remark", "lunch", {} },
        { "a category and its sub-category", "food", {} },
        { "an amount", "25", {} },
        { "no match", "nothing like it", {} },
        { "income only", "",
            [](SearchFilters &f) {
                f.types = TypesFilter(false);
                f.types.add(Bill::kTypeIncome);
            } },
        { "february", "", [](SearchFilters &f) { f.date = DateFilter::create(2024, 2); } },
        { "one book, oldest first", "rent",
            [](SearchFilters &f) {
                f.books = { f.books.front() };
                f.newestFirst = false;
            } },
    };
    for (const Case &c : cases) {
        // With size 1 each bill ends a page, 4 cuts through bills of equal time, and 200 takes all
        // 23 undeleted bills at once.
        for (int size : { 1, 4, 200 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", page " << size);
            BillPageQuery q = query(QString::fromUtf8(c.keyword), c.narrow);
            // The narrowing may have reduced the filter's books, and the reader and the reference
            // search must look in the same ones.
            q.books = q.filters.books;

            // The whole read as the search page makes it today.
            BookFilter books;
            books.addAll(q.books);
            BillSearch search = q.filters.query(q.keyword);
            search.tagEnabled = false;
            RangeBillListMonth whole;
            whole.refresh(
                BillSearchDao(db.get()).search(q.userId, books, search), q.filters.newestFirst);
            QHash<int, QString> wholeMonths;
            for (const auto &group : whole.groups()) {
                // The cast is unchecked and relies on RangeBillListMonth making month groups. The
                // month key is then taken from the group's time, the same way the reader's keys
                // are made.
                const qint64 time = static_cast<const BillGroupMonth &>(*group).time;
                wholeMonths.insert(BillPageReader::monthKey(time), figuresText(group->statSet));
            }
            QHash<int, qint64> wholeCounts;
            for (const Bill &b : whole.bills())
                ++wholeCounts[b.type];

            BillPageReader reader(*db, nullptr, size);
            const Collected paged = readAll(reader, q);
            // Compared as lists, so order counts: a bill skipped or repeated at a page break fails
            // as well as one in the wrong place.
            EXPECT_EQ(paged.ids, billtest::ids(whole.bills()));
            QHash<int, QString> pagedMonths;
            for (auto it = paged.months.cbegin(); it != paged.months.cend(); ++it)
                pagedMonths.insert(it.key(), figuresText(it.value()));
            // Equal hashes mean the same months on both sides, so a month missing from the pages
            // or one without bills would show.
            EXPECT_EQ(pagedMonths, wholeMonths);
            ASSERT_TRUE(paged.figures);
            EXPECT_EQ(figuresText(paged.figures->total), figuresText(whole.totalStat()));
            EXPECT_EQ(paged.figures->count, whole.bills().size());
            EXPECT_EQ(paged.figures->typeCounts, wholeCounts);
        }
    }
}

TEST_F(BillPageReaderTest, ANewerQueryDropsTheOlderOnesAnswers)
{
    // Two bills to a page leave the older query with more to fetch after its first page.
    BillPageReader reader(*db, nullptr, 2);
    QList<quint64> handed;
    QList<qint64> ids;
    bool firstPage = false;
    reader.onPage = [&](BillPage page) {
        handed << page.query;
        for (const Bill &b : page.bills)
            ids << b.id;
        firstPage = true;
    };
    reader.onFigures = [&](quint64 query, BillPageFigures) { handed << query; };

    // The older query's first page is in (its figures, read in one pass, may be too); its next
    // page is on its way when the newer query starts.
    const quint64 older = reader.start(query(QString()));
    waitFor([&firstPage] { return firstPage; });
    ASSERT_EQ(handed.first(), older);
    // Figures may have arrived along with the page, so the number of answers is open, but all of
    // them must carry the older query's number.
    ASSERT_EQ(handed.count(older), handed.size());
    reader.fetch(book_bills::bookBill(ids.last(), localSeconds(2024, 3, 27, 9)), {});
    // No events are processed between this and the start of the newer query, so an answer of the
    // older one cannot slip in before it is outdated.
    handed.clear();
    ids.clear();
    const quint64 newer = reader.start(query(QStringLiteral("food")));
    EXPECT_NE(newer, older);
    waitFor([&] { return handed.count(newer) == 2; }); // its page and its figures
    // Runs the event loop for at least another 40 ms, so that a late answer of the older query
    // would be delivered and change the lists below.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(handed, (QList<quint64> { newer, newer }));
    // Newest first, bill 16 is of 11 March and bill 8 of 3 February. Bill 12 of 27 February has
    // the same category, but it is in the second book while the category belongs to the first, and
    // it is not expected. Bill 4 would follow on the next page.
    EXPECT_EQ(
        ids, (QList<qint64> { 16, 8 })); // the first page of the food bills (sub-category Lunch)
}

namespace {

// Every field of a set of figures as one text, amounts to a millionth: sums in another order
// may differ in the last bits of a double, never by a millionth.
QString allFigures(const StatSet &s)
{
    QStringList parts;
    // Goes through the lists of member pointers, so a figure is compared as soon as it is in
    // amountFields() or countFields(). Adding 0.0 turns a negative zero into a plain one, which
    // would otherwise print as "-0.000000" and differ from "0.000000".
    for (double StatSet::*field : StatSet::amountFields())
        parts << QString::number(s.*field + 0.0, 'f', 6);
    for (qint64 StatSet::*field : StatSet::countFields())
        parts << QString::number(s.*field);
    return parts.join(u' ');
}

} // namespace

// Both sides use the same search for their matches as far as the reference goes: the DAO picks the
// bills and addBillFigures() adds them. What is checked here is the summing; the next test picks
// its matches without the DAO.
TEST_F(BillPageReaderTest, FiguresSummedBySqlAreThoseOfEveryMatchAddedOneByOne)
{
    // Bills of every kind the figures treat apart, besides the plain ones of the fixture.
    const qint64 day = localSeconds(2024, 2, 14, 10);
    // The id sets the time in minutes after 10:00, so bill 100 falls at 11:40 and bill 147 at
    // 12:27 of the same day in February. The extra data is always created, which lets the lines
    // below write to it directly.
    const auto make = [day](qint64 id, int type, double money) {
        Bill b = book_bills::bookBill(id, day + id * 60, money, type);
        b.extra = BillExtra();
        return b;
    };
    QList<Bill> more;
    Bill usd = make(100, Bill::kTypeSpend, 70); // another currency
    usd.remark = QStringLiteral("lunch in dollars");
    usd.extra->curr = CurrencyExtra { QStringLiteral("USD"), 10, QStringLiteral("CNY"), 70,
        QStringLiteral("CNY"), 70 };
    more << usd;
    Bill eur = make(101, Bill::kTypeIncome, 8); // another currency, no base value
    eur.extra->curr = CurrencyExtra { QStringLiteral("EUR"), 1, QStringLiteral("EUR"), 1,
        QStringLiteral("JPY"), 160 };
    more << eur;
    Bill refunded = make(102, Bill::kTypeSpend, 20); // refunded in part
    refunded.remark = QStringLiteral("lunch refunded");
    refunded.extra->rfds = BillAmountList { { 103, 4 } };
    more << refunded << make(103, Bill::kTypeRefund, 4);
    // 5 is refunded on a price of 3, so spending less refund would fall below zero for this bill.
    Bill over = make(104, Bill::kTypeSpend, 3); // refunded beyond its amount
    over.extra->rfds = BillAmountList { { 105, 5 } };
    more << over << make(105, Bill::kTypeRefund, 5);
    Bill notCounted = make(106, Bill::kTypeIncome, 12.34);
    notCounted.extra->flag = BillExtra::kFlagNotCount;
    // Two flags in one value: a test for equality with either flag would miss this bill, a test of
    // the single bit finds it.
    Bill bothFlags = make(107, Bill::kTypeSpend, 7.1);
    bothFlags.extra->flag = BillExtra::kFlagNotCount | BillExtra::kFlagNotBudget;
    Bill notBudget = make(108, Bill::kTypeSpend, 0.29);
    notBudget.extra->flag = BillExtra::kFlagNotBudget;
    more << notCounted << bothFlags << notBudget;
    // The records come to 30 + 15 = 45 on an expense of 40, so more came back than was spent.
    Bill reimbursed = make(110, Bill::kTypeBaoxiao, 40); // a pack of reimbursement records
    reimbursed.extra->bxs = BillAmountList { { 111, 30 }, { 112, 15 } };
    more << reimbursed;
    for (qint64 record : { 111, 112 }) {
        Bill r = make(record, Bill::kTypeBaoxiaoRecord, record == 111 ? 30 : 15);
        r.packId = 901;
        more << r;
    }
    // Keeps its reimbursement in two fields on the bill itself, 20 of 25, with no list of records.
    // Bill 114 beside it has not been reimbursed.
    Bill oldStyle = make(113, Bill::kTypeBaoxiao, 25);
    oldStyle.extra->baoxiaoed = 1;
    oldStyle.extra->baoxiaov = 20;
    more << oldStyle << make(114, Bill::kTypeBaoxiao, 9.99);
    // The fee is negative here, against the positive fee of 1.5 on the fixture's transfer 40.
    Bill coupon = make(115, Bill::kTypeTransfer, 100);
    coupon.extra->transfee = -2;
    coupon.targetid = 5;
    Bill repay = make(116, Bill::kTypeCreditRepay, 60);
    repay.fromid = 4;
    more << coupon << repay << make(117, Bill::kTypeCreditRepay, 61);
    // Twelve ids go twice through the six types. The id's parity matches that of its place in the
    // list, so receiving, lending and interest spent carry account 6, while borrowing, repaying
    // and interest earned carry none. The type 0 given to make() is replaced at once.
    for (qint64 id = 120; id < 132; ++id) {
        Bill debt = make(id, 0, 10.5 + double(id));
        debt.type = QList<int> { Bill::kTypeDebtReceive, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
            Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome }[id % 6];
        if (id % 2 == 0) {
            debt.assetid = 6;
            debt.fromid = 6;
            debt.targetid = 6;
        }
        more << debt;
    }
    Bill pictured = make(140, Bill::kTypeSpend, 5);
    pictured.images = QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") };
    pictured.remark = QStringLiteral("Lunch photo");
    Bill tagged = make(141, Bill::kTypeSpend, 6);
    tagged.extra->tagIDs = QStringList { QStringLiteral("t1") };
    tagged.remark = QStringLiteral("lunch tagged");
    Bill onAccount = make(142, Bill::kTypeSpend, 1.005); // not whole cents
    onAccount.assetid = 2;
    // Removes the extra data that make() created, so the sums also meet a bill without any.
    Bill noExtra = make(143, Bill::kTypeIncome, 3);
    noExtra.extra.reset();
    more << pictured << tagged << onAccount << noExtra << make(144, Bill::kTypeSpend, 0)
         << make(145, Bill::kTypeIncome, 1234567.89) << make(146, Bill::kTypeSpend, -3)
         << make(147, Bill::kTypeIncome, 2e13); // beyond what the sums take as whole cents
    // The rows have to exist before the updates below, which write texts into the extra column
    // directly.
    store(more);
    // Extra data the reader takes leniently: a flag as a text, a fee of 0 as a text.
    db->exec("UPDATE user_bill SET extra='{\"flag\":\"1\",\"transfee\":0}' WHERE id=106");
    db->exec("UPDATE user_bill SET extra='{\"transfee\":\"0\"}' WHERE id=114");

    struct Case
    {
        const char *name;
        const char *keyword;
        std::function<void(SearchFilters &)> narrow;
    } cases[] = {
        { "everything", "", {} },
        { "a remark", "lunch", {} },
        { "a remark with a letter others fold onto", "k", {} },
        { "a category", "food", {} },
        { "an amount", "25", {} },
        { "refunds and expenses", "",
            [](SearchFilters &f) {
                f.types = TypesFilter(false);
                f.types.add(Bill::kTypeSpend);
                f.types.add(Bill::kTypeRefund);
            } },
        { "february", "", [](SearchFilters &f) { f.date = DateFilter::create(2024, 2); } },
        { "with images", "", [](SearchFilters &f) { f.image = ImageFilter(1); } },
        { "one account", "",
            [](SearchFilters &f) {
                // Account 6 is used by the debt bills with even ids, where it stands in all three
                // account fields at once. Such a bill must still be counted a single time.
                Asset a;
                a.assetId = 6;
                f.assets = AssetsFilter(a);
            } },
        { "a tag", "",
            [](SearchFilters &f) {
                Tag t;
                t.id = QStringLiteral("t1");
                f.tags = TagsFilter();
                f.tags->add(t);
            } },
        { "without accounts", "", [](SearchFilters &f) { f.withoutAssets = true; } },
        { "one book", "lunch", [](SearchFilters &f) { f.books = { f.books.front() }; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillPageQuery q = query(QString::fromUtf8(c.keyword), c.narrow);
        q.books = q.filters.books;
        BookFilter books;
        books.addAll(q.books);
        BillSearch search = q.filters.query(q.keyword);
        search.tagEnabled = false;
        const QList<Bill> matches = BillSearchDao(db.get()).search(q.userId, books, search);

        // The whole list and each month, every match added one by one.
        BillPageFigures walk;
        // The index operator creates a month's figures at its first bill, so a month without
        // matches has no entry.
        QHash<int, StatSet> walkMonths;
        for (const Bill &b : matches) {
            AbsRangeBillList::addBillFigures(walk.total, b, -1, q.baseCurrency, q.baseCurrency);
            AbsRangeBillList::addBillFigures(walkMonths[BillPageReader::monthKey(b.time)], b, -1,
                q.baseCurrency, q.baseCurrency);
            ++walk.typeCounts[b.type];
            ++walk.count;
        }
        // Called directly on the test's thread; no reader and no paging take part in this
        // comparison.
        const BillPageFigures summed = BillPageReader::figuresOf(*db, q);
        EXPECT_EQ(allFigures(summed.total), allFigures(walk.total));
        EXPECT_EQ(summed.typeCounts, walk.typeCounts);
        EXPECT_EQ(summed.count, walk.count);
        // The key is taken apart again: 202402 / 100 gives 2024 and 202402 % 100 gives 2.
        for (int month : { 202401, 202402, 202403 }) {
            const QDate first(month / 100, month % 100, 1);
            // Both ends of the span belong to it, so it stops one second before the next month
            // begins. Days start in local time, like the times of the bills.
            const std::pair<qint64, qint64> span { first.startOfDay().toSecsSinceEpoch(),
                first.addMonths(1).startOfDay().toSecsSinceEpoch() - 1 };
            // value() returns empty figures for a month without matches, so the SQL sum has to
            // give zeros there.
            EXPECT_EQ(allFigures(BillPageReader::figuresOf(*db, q, span).total),
                allFigures(walkMonths.value(month)))
                << month;
        }
    }
}

TEST_F(BillPageReaderTest, FiguresCountOnlyTheUsersMatchesOfTheChosenBooks)
{
    // Beside the fixture (books 7 and 8 of the user): the user's default book, another user's
    // bills in it and in a book the user does not belong to, deleted bills, bills in another
    // currency and of every image text the loader reads.
    const QString other = QStringLiteral("u200");
    const qint64 day = localSeconds(2024, 2, 16, 10);
    // Ids start above the fixture's and also set the time: bill 200 is 200 minutes after 10:00,
    // that is 13:20 on 16 February.
    qint64 nextId = 200;
    QList<Bill> more;
    // Returns a reference into the list, so that a call can go on to change the bill. The next
    // append may move the list's storage, so the reference must not be used after another add().
    const auto add = [&](qint64 book, const QString &user, int type, double money,
                         const char *remark) -> Bill & {
        Bill b = book_bills::bookBill(nextId, day + nextId * 60, money, type, book);
        ++nextId;
        b.userid = user;
        b.remark = QString::fromUtf8(remark);
        b.extra = BillExtra();
        more << b;
        return more.last();
    };
    add(-1, book_bills::kUser, Bill::kTypeSpend, 11.5, "taxi home");
    add(-1, book_bills::kUser, Bill::kTypeIncome, 200, "taxi refund from work");
    // Book -1 holds rows of more than one user. This bill and the next match the word and the
    // book, and the user alone keeps them out.
    add(-1, other, Bill::kTypeSpend, 77, "taxi of someone else");
    add(-1, other, Bill::kTypeIncome, 88, "taxi income of someone else");
    add(9, other, Bill::kTypeSpend, 99, "taxi in a book not chosen");
    add(9, book_bills::kUser, Bill::kTypeSpend, 98, "taxi in a book not chosen");
    // In a shared book a member's bill counts although it belongs to another user, the opposite of
    // the default book.
    add(book_bills::kBook, other, Bill::kTypeSpend, 12.25, "taxi paid by a member");
    add(book_bills::kBook, book_bills::kUser, Bill::kTypeSpend, 13, "taxi deleted").status
        = Bill::kStatusDeleted;
    add(-1, book_bills::kUser, Bill::kTypeSpend, 14, "taxi deleted").status = Bill::kStatusDeleted;
    Bill &usd = add(-1, book_bills::kUser, Bill::kTypeSpend, 70, "taxi in dollars");
    usd.extra->curr = CurrencyExtra { QStringLiteral("USD"), 10, QStringLiteral("CNY"), 70,
        QStringLiteral("CNY"), 70 };
    Bill &euro = add(book_bills::kBook, book_bills::kUser, Bill::kTypeIncome, 45, "taxi in euros");
    euro.extra->curr = CurrencyExtra { QStringLiteral("EUR"), 5, QStringLiteral("CNY"), 45,
        QStringLiteral("CNY"), 45 };
    // A year before the fixture's bills, so that a year's period leaves bills out.
    add(-1, book_bills::kUser, Bill::kTypeSpend, 21.75, "taxi a year before").time
        = localSeconds(2023, 6, 1, 10);
    // One hour before the year ends in local time, so a year's bound taken in another time zone
    // could put this bill on the wrong side.
    add(book_bills::kBook, other, Bill::kTypeIncome, 31, "taxi a year before").time
        = localSeconds(2023, 12, 31, 23);
    Bill &fee = add(book_bills::kBook, book_bills::kUser, Bill::kTypeTransfer, 40, "taxi card");
    fee.extra->transfee = 0.5;
    fee.fromid = 1;
    fee.targetid = 2;
    // Image texts, set below: [id of the bill, the text].
    const qint64 firstPictured = nextId;
    for (const char *remark :
        { "taxi receipt", "taxi receipts", "taxi null photo", "taxi none", "taxi empty" })
        add(-1, book_bills::kUser, Bill::kTypeSpend, 5.25, remark);
    // This bill gets its images through the normal way of storing, beside the five whose texts are
    // written directly.
    add(book_bills::kBook, book_bills::kUser, Bill::kTypeSpend, 6, "taxi with photo").images
        = QStringList { QStringLiteral("c.jpg") };
    store(more);
    const char *imageTexts[]
        = { R"(["a.jpg"])", R"(["a.jpg","b.jpg","c.jpg"])", R"(["a.jpg",null])", "null", "[]" };
    for (qint64 i = 0; i < qint64(std::size(imageTexts)); ++i) {
        db->execute("UPDATE user_bill SET images=? WHERE id=?",
            { QString::fromUtf8(imageTexts[i]), firstPictured + i });
    }

    const QList<Book> defaultAndShared = { Book(-1, book_bills::kUser, QStringLiteral("Mine")),
        Book(book_bills::kBook, book_bills::kUser, QStringLiteral("Home")) };
    struct Case
    {
        const char *name;
        const char *keyword;
        QList<Book> books;
        std::optional<DateFilter> date;
        QList<int> types; // empty: all
    } cases[] = {
        { "a word, the default and a shared book", "taxi", defaultAndShared, std::nullopt, {} },
        { "every bill of both", "", defaultAndShared, std::nullopt, {} },
        { "a word in February", "TAXI", defaultAndShared, DateFilter::create(2024, 2), {} },
        { "the default book alone", "", { defaultAndShared.front() }, std::nullopt, {} },
        { "every bill of 2024", "", defaultAndShared, DateFilter::create(2024), {} },
        { "incomes", "", defaultAndShared, std::nullopt, { Bill::kTypeIncome } },
        { "a word's expenses and transfers", "taxi", defaultAndShared, std::nullopt,
            { Bill::kTypeSpend, Bill::kTypeTransfer } },
        { "a word's incomes of 2023", "taxi", defaultAndShared, DateFilter::create(2023),
            { Bill::kTypeIncome } },
        { "the shared book's expenses in February", "", { defaultAndShared.back() },
            DateFilter::create(2024, 2), { Bill::kTypeSpend } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda refers to the case, which is fine because query() runs it before returning
        // and does not keep it.
        BillPageQuery q = query(QString::fromUtf8(c.keyword), [&c](SearchFilters &f) {
            f.books = c.books;
            if (c.date)
                f.date = *c.date;
            if (!c.types.isEmpty()) {
                f.types = TypesFilter(false);
                for (int type : c.types)
                    f.types.add(type);
            }
        });
        q.books = q.filters.books;

        // The bills that match, chosen here from every row of the table, read as every list
        // reads its bills and added one by one.
        QList<qint64> expected;
        // Without a period the bounds are the smallest and largest qint64, so the one comparison
        // below serves both situations.
        const auto [from, to] = c.date
            ? std::pair(c.date->getStartDayInSec(), c.date->getEndDayInSec())
            : std::pair(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        // Reads the whole table, deleted rows and other users included, and applies the rules in
        // plain C++. A condition missing from the search's SQL therefore shows as a difference
        // instead of being repeated here.
        for (const Json &row : db->query("SELECT id, userid, bookid, status, remark, time, type "
                                         "FROM user_bill")) {
            const qint64 book = row["bookid"].get<qint64>();
            const QString user = QString::fromStdString(row["userid"].get<std::string>());
            const bool chosen = std::any_of(
                c.books.begin(), c.books.end(), [book](const Book &b) { return b.bookId == book; });
            // For the default book, whose id -1 is the same for all users, the owner has to match.
            // In other books the owner plays no part.
            const bool mine = book != -1 || user == book_bills::kUser;
            // A null remark becomes an empty string: it contains no word, but it does contain the
            // empty keyword, so such bills stay in the searches without a word.
            const QString remark = row["remark"].is_string()
                ? QString::fromStdString(row["remark"].get<std::string>())
                : QString();
            const qint64 time = row["time"].get<qint64>();
            const bool typed = c.types.isEmpty() || c.types.contains(row["type"].get<int>());
            if (chosen && mine && typed && row["status"].get<int>() != Bill::kStatusDeleted
                && remark.contains(QString::fromUtf8(c.keyword), Qt::CaseInsensitive)
                && time >= from && time <= to)
                expected << row["id"].get<qint64>();
        }
        // With nothing expected, zero figures on both sides would agree and prove nothing.
        ASSERT_FALSE(expected.isEmpty());
        BillPageFigures walk;
        for (const Bill &b : BillDao(db.get()).loadByIds(expected, true)) {
            AbsRangeBillList::addBillFigures(walk.total, b, -1, q.baseCurrency, q.baseCurrency);
            ++walk.typeCounts[b.type];
            ++walk.count;
        }
        // The same query is summed twice, first by a direct call and then through a reader, and
        // both results are held against the bills added one by one.
        const BillPageFigures summed = BillPageReader::figuresOf(*db, q);
        EXPECT_EQ(allFigures(summed.total), allFigures(walk.total));
        EXPECT_EQ(summed.typeCounts, walk.typeCounts);
        EXPECT_EQ(summed.count, walk.count);
        // The reader's figures: without a word summed in parts of time side by side, on
        // connections of their own.
        BillPageReader reader(*db);
        const Collected read = readAll(reader, q);
        ASSERT_TRUE(read.figures);
        EXPECT_EQ(allFigures(read.figures->total), allFigures(walk.total));
        EXPECT_EQ(read.figures->typeCounts, walk.typeCounts);
        EXPECT_EQ(read.figures->count, walk.count);
    }
}

// A match whose stored images text went bad is listed without images, in its place, and counted
// with none in the figures: the pages and figures are those of the same bills with no images.
TEST_F(BillPageReaderTest, AMatchWithUnreadableStoredImagesIsListedWithoutThem)
{
    // Overwrites the images of the same two bills on each call, so the broken texts do not add up
    // from case to case. A null pointer stores SQL NULL. With four bills to a page, a dropped row
    // would also shift the page breaks after it.
    const auto readWithImages = [this](const char *text) {
        for (qint64 id : { 2, 41 }) // an expense and a reimbursable one
            db->execute("UPDATE user_bill SET images=? WHERE id=?",
                { text ? SqlValue(QString::fromUtf8(text)) : SqlValue(), id });
        BillPageReader reader(*db, nullptr, 4);
        return readAll(reader, query(QString()));
    };
    // Read first, while both bills have no images: this is the result the broken texts must
    // reproduce.
    const Collected none = readWithImages(nullptr);
    // An array that is not closed, an object in place of an array, and an array holding a number:
    // the first is no JSON, the other two are JSON of the wrong shape.
    for (const char *broken : { "[a", "{}", "[1]" }) {
        SCOPED_TRACE(broken);
        const Collected got = readWithImages(broken);
        EXPECT_EQ(got.ids, none.ids);
        ASSERT_TRUE(got.figures && none.figures);
        EXPECT_EQ(figuresText(got.figures->total), figuresText(none.figures->total));
        EXPECT_EQ(got.figures->count, none.figures->count);
        QHash<int, QString> gotMonths, noneMonths;
        for (auto it = got.months.cbegin(); it != got.months.cend(); ++it)
            gotMonths.insert(it.key(), figuresText(it.value()));
        for (auto it = none.months.cbegin(); it != none.months.cend(); ++it)
            noneMonths.insert(it.key(), figuresText(it.value()));
        EXPECT_EQ(gotMonths, noneMonths);
    }
    // Confirms that the two bills are in the reference list. Since the other lists equal it, the
    // bills were listed in those reads too.
    EXPECT_TRUE(none.ids.contains(2) && none.ids.contains(41));
}

// A match that cannot be read at all (its extra text is no JSON) fails the read: the failure is
// handed to the list, which shows it, and the program goes on; the next query reads again.
TEST_F(BillPageReaderTest, AMatchThatCannotBeReadIsHandedBackAsAFailure)
{
    db->execute("UPDATE user_bill SET extra='not json' WHERE id=2");
    BillPageReader reader(*db, nullptr, 200);
    QStringList errors;
    // Pages and figures are ignored in this part; the test waits for errors alone.
    reader.onPage = [](BillPage) {};
    reader.onFigures = [](quint64, BillPageFigures) {};
    reader.onError = [&errors](quint64, const QString &error) { errors << error; };
    reader.start(query(QString()));
    waitFor([&errors] { return errors.size() == 2; }); // the page and the figures
    // The message has to name the column at fault, so the user is not shown a bare failure.
    EXPECT_TRUE(errors.first().contains(QStringLiteral("extra"))) << errors.first().toStdString();

    // The same reader is used again, with its callbacks replaced by those of readAll(), where an
    // error fails the test. The unreadable bill 2 is of January, so a search limited to March does
    // not touch it and can succeed.
    const Collected rent = readAll(reader, query(QStringLiteral("rent"), [](SearchFilters &f) {
        f.date = DateFilter::create(2024, 3);
    }));
    EXPECT_FALSE(rent.ids.isEmpty());
}
