#include "base/search/search_presenter.h"

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/tag_dao.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/filter/book_filter.h"
#include "base/search/more_filter_state.h"

#include "support/book_bills_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr qint64 kOtherBook = 8;

Bill remarked(Bill b, const char *remark)
{
    b.remark = QString::fromUtf8(remark);
    return b;
}

Bill tagged(Bill b, QStringList tagIds)
{
    if (!b.extra)
        b.extra = BillExtra();
    b.extra->tagIDs = std::move(tagIds);
    return b;
}

Category searchCategory(qint64 id, const char *name, qint64 parent = -1)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = book_bills::kBook;
    c.userid = book_bills::kUser;
    return c;
}

Asset searchAsset(qint64 id, const char *name)
{
    Asset a(book_bills::kUser);
    a.assetId = id;
    a.name = QString::fromUtf8(name);
    return a;
}

// A signed-in user's book 7 over a real database, searched through the presenter with a
// search box the test types into.
class SearchPresenterTest : public BookBillsTest
{
protected:
    std::unique_ptr<SearchPresenter> make()
    {
        return std::make_unique<SearchPresenter>(
            db.get(), [this] { return box; },
            Book(book_bills::kBook, book_bills::kUser, QStringLiteral("Home")), nullptr,
            [] { return UserSession::app().userId(); });
    }
    // Lets the reader's thread answer until `done` holds (at most 20 s).
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return done();
    }
    // Lets the reader hand on whatever it still had to (100 ms).
    static void drain()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 100) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    // Waits for the answer of the search started last: its first page and its figures, then
    // fetches its pages to the end. Gives the ids of every bill of its pages.
    static QList<qint64> readToTheEnd(SearchPresenter &presenter, int answersBefore)
    {
        EXPECT_TRUE(waitFor([&] {
            return presenter.answersTaken() > answersBefore && presenter.results.get()->figures;
        }));
        for (;;) {
            const int pages = presenter.pagesTaken();
            if (!presenter.canFetchMore())
                break;
            presenter.fetchMore();
            EXPECT_TRUE(waitFor([&] { return presenter.pagesTaken() > pages; }));
        }
        QList<qint64> ids;
        for (const BillPage &page : presenter.pages())
            ids << billtest::ids(page.bills);
        return ids;
    }
    // The ids the presenter shows after searching `keyword`.
    QList<qint64> searchFor(SearchPresenter &presenter, const QString &keyword)
    {
        box = keyword;
        const int before = presenter.answersTaken();
        presenter.load();
        return readToTheEnd(presenter, before);
    }

    QString box;
};

} // namespace

TEST_F(SearchPresenterTest, KeywordFindsCategoryRemarkAmountAndTag)
{
    CategoryDao(db.get()).saveAll(std::vector<Category> {
        searchCategory(1, "Food"), searchCategory(2, "Lunch", 1), searchCategory(3, "Rent") });
    Tag trip;
    trip.id = QStringLiteral("t1");
    trip.name = QStringLiteral("Trip");
    trip.userid = book_bills::kUser;
    TagDao(db.get()).saveAll(std::vector<Tag> { trip });
    const qint64 day = localSeconds(2024, 3, 1);
    Bill foreign = book_bills::bookBill(2, day + 2, 7);
    CurrencyExtra currency;
    currency.srcSymbol = QStringLiteral("USD");
    currency.srcValue = 50;
    foreign.setCurrencyExtra(currency);
    Bill food = book_bills::bookBill(9, day + 9);
    food.cateid = 1;
    Bill lunch = book_bills::bookBill(10, day + 10);
    lunch.cateid = 2;
    store({ book_bills::bookBill(1, day + 1, 50), foreign,
        remarked(book_bills::bookBill(3, day + 3), "paid 50x"),
        remarked(book_bills::bookBill(4, day + 4), "nothing"),
        remarked(book_bills::bookBill(5, day + 5), "a_b test"),
        remarked(book_bills::bookBill(6, day + 6), "AxB test"),
        remarked(book_bills::bookBill(7, day + 7), "Tom's cafe"),
        remarked(book_bills::bookBill(8, day + 8), "fee (card)"), food, lunch,
        tagged(remarked(book_bills::bookBill(11, day + 11), "ride"), { QStringLiteral("t1") }) });

    auto presenter = make();
    struct Case
    {
        const char *keyword;
        QList<qint64> expected;
    } cases[] = {
        { "", { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 } },
        { "   ", { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 } }, // blanks search as the empty keyword
        { "50", { 3, 2, 1 } }, // the money, the entered amount, the remark
        { "a_b", { 5 } }, // "_" is itself, not any character
        { "A_B", { 5 } }, // capitals find small letters
        { "tom's", { 7 } }, { "(card)", { 8 } },
        { "food", { 10, 9 } }, // the category and its sub-category
        { "trip", {} }, // tags are off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(searchFor(*presenter, QString::fromUtf8(c.keyword)), c.expected);
        EXPECT_FALSE(presenter->loading.get());
    }
    presenter->filters.includeSubCategories = false;
    EXPECT_EQ(searchFor(*presenter, QStringLiteral("food")), (QList<qint64> { 9 }));
    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    EXPECT_EQ(searchFor(*presenter, QStringLiteral("trip")), (QList<qint64> { 11 }));
}

TEST_F(SearchPresenterTest, EveryFilterNarrowsTheSearch)
{
    const qint64 march = localSeconds(2024, 3, 10);
    const qint64 feb = localSeconds(2024, 2, 10);
    Bill withImage = book_bills::bookBill(2, march + 2, 20);
    withImage.images = QStringList { QStringLiteral("a.jpg") };
    Bill imported = book_bills::bookBill(3, march + 3, 30);
    imported.platform = 5;
    Bill recurring = book_bills::bookBill(4, march + 4, 40);
    recurring.platform = 120;
    Bill withAccount = book_bills::bookBill(5, march + 5, 0);
    withAccount.assetid = 70;
    QList<Bill> bills { book_bills::bookBill(1, feb, 10), withImage, imported, recurring,
        withAccount, tagged(book_bills::bookBill(6, march + 6, 60), { QStringLiteral("t9") }),
        book_bills::bookBill(20, march + 20, 1, Bill::kTypeIncome) };
    const int debtTypes[] = { Bill::kTypeDebtReceive, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
        Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome };
    qint64 id = 30;
    for (int type : debtTypes) {
        bills << book_bills::bookBill(id, march + id, 5, type);
        ++id;
    }
    bills << book_bills::bookBill(40, march + 40, 5, Bill::kTypeSpend, kOtherBook);
    store(bills);

    Tag t9;
    t9.id = QStringLiteral("t9");
    t9.name = QStringLiteral("Nine");
    struct Case
    {
        const char *name;
        std::function<void(MoreFilterState &)> panel; // through the filter panel's Confirm
        std::function<void(SearchFilters &)> page; // set on the page
        QList<qint64> expected;
    } cases[] = {
        { "february", {}, [](SearchFilters &f) { f.date = DateFilter::create(2024, 2); }, { 1 } },
        { "min 30", [](MoreFilterState &s) { s.setMinText(QStringLiteral("30")); }, {},
            { 6, 4, 3 } },
        { "max 10", [](MoreFilterState &s) { s.setMaxText(QStringLiteral("10")); }, {},
            { 35, 34, 33, 32, 31, 30, 20, 5, 1 } },
        { "20 to 40",
            [](MoreFilterState &s) {
                s.setMinText(QStringLiteral("20"));
                s.setMaxText(QStringLiteral("40"));
            },
            {}, { 4, 3, 2 } },
        { "min 0 max 0",
            [](MoreFilterState &s) {
                s.setMinText(QStringLiteral("0"));
                s.setMaxText(QStringLiteral("0"));
            },
            {}, { 5 } },
        { "min 40 max 20 is put in order",
            [](MoreFilterState &s) {
                s.setMinText(QStringLiteral("40"));
                s.setMaxText(QStringLiteral("20"));
            },
            {}, { 4, 3, 2 } },
        { "income", [](MoreFilterState &s) { s.chooseType(Bill::kTypeIncome); }, {}, { 20 } },
        { "loan debt", [](MoreFilterState &s) { s.chooseType(SearchFilters::kDebtMarker); }, {},
            { 35, 34, 33, 32, 31, 30 } },
        { "imported", [](MoreFilterState &s) { s.chooseSource(1); }, {}, { 3 } },
        { "recurring", [](MoreFilterState &s) { s.chooseSource(120); }, {}, { 4 } },
        { "with images", [](MoreFilterState &s) { s.chooseImage(1); }, {}, { 2 } },
        { "one account", [](MoreFilterState &s) { s.setAssets({ searchAsset(70, "Cash") }); }, {},
            { 5 } },
        { "a tag", [&t9](MoreFilterState &s) { s.setTags({ t9 }); }, {}, { 6 } },
        { "without accounts",
            [](MoreFilterState &s) {
                s.choice.withoutAssets = true;
                s.chooseType(Bill::kTypeSpend);
            },
            {}, { 6, 4, 3, 2, 1 } },
        { "two books", {},
            [](SearchFilters &f) {
                f.books << Book(kOtherBook, book_bills::kUser, QStringLiteral("Trip"));
                f.date = DateFilter::create(2024, 3);
                f.types.add(Bill::kTypeSpend);
            },
            { 40, 6, 5, 4, 3, 2 } }, // interleaved by time across the books
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = make();
        if (c.panel) {
            MoreFilterState panel;
            c.panel(panel);
            presenter->filters.takeMoreFilter(panel.confirm());
        }
        if (c.page)
            c.page(presenter->filters);
        EXPECT_EQ(searchFor(*presenter, QString()), c.expected);
    }
}

TEST_F(SearchPresenterTest, ResultsComeByMonthWithTheFiguresOfEveryMatch)
{
    store({ book_bills::bookBill(1, localSeconds(2024, 1, 5), 10),
        book_bills::bookBill(2, localSeconds(2024, 3, 2), 5),
        book_bills::bookBill(3, localSeconds(2024, 3, 9), 2.5),
        book_bills::bookBill(4, localSeconds(2024, 3, 10), 100, Bill::kTypeIncome) });
    auto presenter = make();
    presenter->setPageSize(1);
    QList<bool> firsts;
    presenter->onPage = [&firsts](const BillPage &, bool first) { firsts << first; };
    EXPECT_EQ(searchFor(*presenter, QString()), (QList<qint64> { 4, 3, 2, 1 }));
    EXPECT_EQ(firsts, (QList<bool> { true, false, false, false }));
    // Each month's figures come once, with the page that opens it, over the whole month.
    QHash<int, StatSet> months;
    for (const BillPage &page : presenter->pages())
        months.insert(page.monthFigures);
    ASSERT_EQ(months.size(), 2);
    EXPECT_DOUBLE_EQ(months.value(202403).totalSpend(), 7.5);
    EXPECT_DOUBLE_EQ(months.value(202403).totalIncome(), 100);
    EXPECT_DOUBLE_EQ(months.value(202401).totalSpend(), 10);
    const BillPageFigures &figures = *presenter->results.get()->figures;
    EXPECT_DOUBLE_EQ(figures.total.totalSpend(), 17.5);
    EXPECT_DOUBLE_EQ(figures.total.totalIncome(), 100);
    EXPECT_EQ(figures.count, 4);
    EXPECT_EQ(figures.typeCounts,
        (QHash<int, qint64> { { Bill::kTypeSpend, 3 }, { Bill::kTypeIncome, 1 } }));

    const int before = presenter->answersTaken();
    presenter->toggleOrder();
    EXPECT_EQ(readToTheEnd(*presenter, before), (QList<qint64> { 1, 2, 3, 4 }));
    EXPECT_FALSE(presenter->results.get()->newestFirst);
}

TEST_F(SearchPresenterTest, OnlyTheLatestSearchForTheBoxTextIsTaken)
{
    store({ remarked(book_bills::bookBill(1, localSeconds(2024, 3, 1)), "lunch"),
        remarked(book_bills::bookBill(2, localSeconds(2024, 3, 2)), "food"),
        remarked(book_bills::bookBill(3, localSeconds(2024, 3, 3)), "food") });
    auto presenter = make();
    presenter->setPageSize(1);
    // Every page handed to the rows: its search's keyword and its bills.
    QList<QPair<QString, QList<qint64>>> handed;
    presenter->onPage = [&](const BillPage &page, bool) {
        handed.append({ presenter->shownKeyword(), billtest::ids(page.bills) });
    };

    // The box moved on before the answer came: it is dropped and the busy mark stays for the
    // search of the newer text.
    box = QStringLiteral("lunch");
    presenter->load();
    box = QStringLiteral("food");
    settle();
    drain(); // whatever the reader had to hand on
    EXPECT_EQ(presenter->answersTaken(), 0);
    EXPECT_TRUE(presenter->loading.get());
    EXPECT_EQ(searchFor(*presenter, QStringLiteral("food")), (QList<qint64> { 3, 2 }));
    EXPECT_FALSE(presenter->loading.get());

    // A newer search while a page of the shown one is on its way: that page never reaches the
    // rows, and the newer search's rows start anew.
    handed.clear();
    box = QString();
    presenter->load();
    ASSERT_TRUE(waitFor([&] { return presenter->answersTaken() == 2; }));
    ASSERT_TRUE(presenter->canFetchMore());
    presenter->fetchMore();
    box = QStringLiteral("lunch");
    presenter->load();
    ASSERT_TRUE(waitFor([&] { return presenter->answersTaken() == 3; }));
    drain();
    EXPECT_EQ(handed,
        (QList<QPair<QString, QList<qint64>>> {
            { QString(), { 3 } }, { QStringLiteral("lunch"), { 1 } } }));

    // Same keyword, newer filters: only the newer search runs and is shown.
    box = QString();
    presenter->load();
    presenter->filters.date = DateFilter::create(2024, 2);
    presenter->load();
    ASSERT_TRUE(waitFor([&] { return presenter->answersTaken() == 4; }));
    EXPECT_EQ(presenter->searches(), 4);
    EXPECT_FALSE(presenter->results.get()->hasBills);
    EXPECT_EQ(presenter->emptyReason(), EmptyReason::noMatch());

    // A late page of an older search is not taken.
    BillPage late;
    late.query = 1;
    late.bills = { book_bills::bookBill(9, 1) };
    presenter->onPageRead(late);
    EXPECT_EQ(presenter->answersTaken(), 4);
    EXPECT_TRUE(presenter->pages().first().bills.isEmpty());

    // Gone before the answer: nothing is handed on.
    int pages = 0;
    auto closing = make();
    closing->onPage = [&pages](const BillPage &, bool) { ++pages; };
    closing->load();
    closing.reset();
    drain();
    EXPECT_EQ(pages, 0);
}

TEST_F(SearchPresenterTest, AFailedSearchKeepsTheResultsAndClearsTheBusyMark)
{
    store(book_bills::bookBill(1, localSeconds(2024, 3, 1)));
    auto presenter = make();
    EXPECT_EQ(searchFor(*presenter, QString()), QList<qint64> { 1 });
    db->exec("ALTER TABLE user_bill RENAME TO user_bill_away");
    box = QStringLiteral("x");
    presenter->load();
    ASSERT_TRUE(waitFor([&] { return !presenter->loading.get(); }));
    EXPECT_TRUE(presenter->loadState.get().hasFailed());
    EXPECT_EQ(presenter->answersTaken(), 1);
    EXPECT_EQ(billtest::ids(presenter->pages().first().bills), QList<qint64> { 1 });
    EXPECT_TRUE(presenter->emptyReason().isNone()); // the rows shown stay
    ASSERT_EQ(api.toasts.requests().size(), 1);
    EXPECT_TRUE(api.toasts.requests().first().error);
}

TEST(SearchFilters, FilterEntryMarkAndBooksTitle)
{
    FakeApi api; // English texts
    SearchFilters filters;
    EXPECT_FALSE(filters.moreFilterActive());
    MoreFilterChoice choice;
    choice.source = SourceFilter(1); // other filters do not mark the entry
    choice.withoutAssets = true;
    filters.takeMoreFilter(choice);
    EXPECT_FALSE(filters.moreFilterActive());
    choice.money.min = 0;
    filters.takeMoreFilter(choice);
    EXPECT_TRUE(filters.moreFilterActive());
    choice.money = MoneyFilter(-1, 0); // max 0 alone is no bound
    filters.takeMoreFilter(choice);
    EXPECT_FALSE(filters.moreFilterActive());
    choice.types.add(SearchFilters::kDebtMarker);
    filters.takeMoreFilter(choice);
    EXPECT_TRUE(filters.moreFilterActive());
    EXPECT_FALSE(filters.types.isSingle());
    EXPECT_EQ(filters.types.types(), (QList<int> { 679, 6, 7, 11, 10, 9, 4 }));

    EXPECT_EQ(searchBooksTitle(1), QStringLiteral("Books"));
    EXPECT_EQ(searchBooksTitle(2), QStringLiteral("Books (2)"));
}

TEST_F(SearchPresenterTest, AnAnswerForAUserNoLongerSignedInIsNotTaken)
{
    // Tag names are the user's: "trip" finds bill 1 for its user only.
    Tag trip;
    trip.id = QStringLiteral("t1");
    trip.name = QStringLiteral("Trip");
    trip.userid = book_bills::kUser;
    TagDao(db.get()).saveAll(std::vector<Tag> { trip });
    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    store(tagged(book_bills::bookBill(1, localSeconds(2024, 3, 1)), { QStringLiteral("t1") }));
    QString user = book_bills::kUser;
    // Set: the user is replaced right after the next search has read who is signed in.
    QString replaceBy;
    SearchPresenter presenter(
        db.get(), [this] { return box; },
        Book(book_bills::kBook, book_bills::kUser, QStringLiteral("Home")), nullptr,
        [&user, &replaceBy] {
            const QString now = user;
            if (!replaceBy.isNull())
                user = std::exchange(replaceBy, QString());
            return now;
        });
    EXPECT_EQ(searchFor(presenter, QStringLiteral("trip")), (QList<qint64> { 1 }));

    // Another user signs in while the search reads: the first user's answer is dropped and
    // the search runs again for the new user.
    box = QStringLiteral("trip ");
    replaceBy = QStringLiteral("u200");
    presenter.load();
    ASSERT_TRUE(
        waitFor([&] { return presenter.answersTaken() == 2 && presenter.results.get()->figures; }));
    EXPECT_EQ(presenter.searches(), 3);
    EXPECT_FALSE(presenter.results.get()->hasBills);
    EXPECT_EQ(presenter.results.get()->figures->count, 0);
    EXPECT_TRUE(presenter.pages().first().bills.isEmpty());

    // Signed out while the shown search's next page or figures are on their way: not taken.
    user = book_bills::kUser;
    EXPECT_EQ(searchFor(presenter, QStringLiteral("trip")), (QList<qint64> { 1 }));
    const int pages = presenter.pagesTaken();
    user = QString();
    BillPage late;
    late.query = presenter.results.get()->query;
    late.bills = { book_bills::bookBill(9, 1) };
    presenter.onPageRead(late);
    EXPECT_EQ(presenter.pagesTaken(), pages);
    EXPECT_FALSE(presenter.canFetchMore());
}

// Without a word the figures are summed on connections beside the page's, in parts of time: an
// answer read for a user who was replaced while it read is dropped all the same, and the
// figures shown are those of the user signed in now.
TEST_F(SearchPresenterTest, FiguresWithoutAWordAreTheSignedInUsersAfterAReplacement)
{
    const QString other = QStringLiteral("u200");
    QList<Bill> bills;
    for (qint64 id = 1; id <= 12; ++id) {
        Bill b = book_bills::bookBill(id, localSeconds(2024, int(id), 5), 10, Bill::kTypeSpend, -1);
        if (id > 9)
            b.userid = other;
        bills << b;
    }
    store(bills);
    QString user = book_bills::kUser;
    QString replaceBy;
    SearchPresenter presenter(
        db.get(), [this] { return box; }, Book(-1, book_bills::kUser, QStringLiteral("Mine")),
        nullptr,
        [&user, &replaceBy] {
            const QString now = user;
            if (!replaceBy.isNull())
                user = std::exchange(replaceBy, QString());
            return now;
        });
    presenter.setPageSize(4);
    const QList<qint64> mine = searchFor(presenter, QString());
    EXPECT_EQ(mine.size(), 9);
    ASSERT_TRUE(presenter.results.get()->figures);
    EXPECT_EQ(presenter.results.get()->figures->count, 9);

    // Replaced by another user, signed out (the empty id, not null), signed in again.
    for (const QString &next : { other, QStringLiteral(""), book_bills::kUser }) {
        SCOPED_TRACE(next.toStdString());
        const int answers = presenter.answersTaken();
        const int searches = presenter.searches();
        replaceBy = next;
        presenter.load();
        ASSERT_TRUE(waitFor([&] {
            return presenter.answersTaken() > answers && presenter.results.get()->figures;
        }));
        EXPECT_EQ(presenter.searches(), searches + 2);
        const qint64 expected = next == other ? 3 : next.isEmpty() ? 0 : 9;
        EXPECT_EQ(presenter.results.get()->figures->count, expected);
        for (const BillPage &page : presenter.pages()) {
            for (const Bill &b : page.bills)
                EXPECT_EQ(b.userid, next);
        }
    }
}
