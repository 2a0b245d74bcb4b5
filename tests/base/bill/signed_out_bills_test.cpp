/*
 * Saves one expense and one income through the bill editor while nobody is signed in, reopens the
 * database file and compares the totals found by several separate read paths. The fixture holds
 * the clock, the fake service, the temporary directory and the database handle; save() writes
 * through that handle and restart() replaces it. A table of lambdas reduces what each reader
 * returns to a Found value, so one loop can check them all against the same expected pair.
 */
#include "base/account/account_manager.h"
#include "base/bill/bill_editor_model.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/calendar/calendar_hub_presenter.h"
#include "base/category/base_presenter.h"
#include "base/database/category_dao.h"
#include "base/database/db_provider.h"
#include "base/home/home_page_data_loader.h"
#include "base/home/weekly_entry_helper.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/search/search_presenter.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/statistics/local_stat_helper.h"

#include "editor_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// These ids tie the bills given to save() to the category rows stored in SetUp, and the category
// sheets are asked for by the same ids.
constexpr qint64 kSpendCategory = 7;
constexpr qint64 kIncomeCategory = 8;

// The expense and income totals a reader found.
struct Found
{
    double spend = 0;
    double income = 0;

    // The comparison of doubles is exact. That works here because 20 and 100 are whole numbers and
    // each total comes from a single bill.
    bool operator==(const Found &) const = default;
};

// GoogleTest prints a Found through this operator when an expectation fails; without it the
// message would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Found &found)
{
    return out << "{spend " << found.spend << ", income " << found.income << "}";
}

Found totalsOf(const QList<Bill> &bills)
{
    Found found;
    for (const Bill &bill : bills) {
        // A bill of another type, such as a transfer, counts towards neither total.
        if (bill.type == Bill::kTypeSpend)
            found.spend += bill.money;
        else if (bill.type == Bill::kTypeIncome)
            found.income += bill.money;
    }
    return found;
}

Found totalsOf(const StatSet &stat)
{
    return { stat.totalSpend(), stat.totalIncome() };
}

// A fresh installation on 15 March 2024 at noon with nobody signed in: the two categories of
// the local default book stored by hand, bills saved through the bill editor as the application
// opens it.
class SignedOutBillsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no reader runs without
        // a usable directory or with somebody signed in.
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(AccountManager::accountManager().isLogin());
        BookManager::bookManager().init();
        open();
        CategoryDao categories(db.get());
        // The last element is the category's type: 0 goes with the spending id and 1 with the
        // income id, the pairing the category sheets reader repeats.
        for (const auto &[id, name, type] : { std::tuple { kSpendCategory, "Food", 0 },
                 std::tuple { kIncomeCategory, "Pay", 1 } }) {
            Category category(QString::fromLatin1(name), type);
            category.id = id;
            category.bookId = -1;
            category.userid = QString::fromLatin1(BasePresenter::kGuestUserId);
            categories.insertOrReplace(category);
        }
    }

    void open()
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("nelvoxapp.db")),
            AccountManager::accountManager().getLoginUserId());
    }
    // The run ends and the application starts again on the same file.
    void restart()
    {
        // The old handle is destroyed before the file is opened again. The assignment in open()
        // alone would create the new handle first and leave both open for a moment.
        db.reset();
        BookManager::bookManager().init();
        open();
    }

    // Saves a bill as the editor does when the user types the amount and taps Save.
    void save(int type, qint64 categoryId, const char *amount, const char *remark)
    {
        // The environment comes from the application's session, but its database is replaced by
        // the fixture's handle so that the bill lands in the file restart() reopens. Starting a
        // push becomes an empty function.
        BillEditorEnv env = BillEditorEnv::of(UserSession::app());
        env.db = db.get();
        env.startPush = [] {};
        BillEditorModel model({ .initType = type }, env, &dialogs);
        Category category(QStringLiteral("c"), type);
        category.id = categoryId;
        category.bookId = -1;
        model.chooseCategory(type).select(category);
        model.remark.set(QString::fromLatin1(remark));
        model.money.set(QString::fromLatin1(amount));
        // A failed assertion here ends only this helper; the test body still goes on to its count
        // of the stored rows.
        ASSERT_TRUE(model.onSave(false));
    }

    // Handling one event may post another, so several passes are made. The number is fixed and
    // nothing waits for a slow thread, which is why the search entry polls instead.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // localSeconds() gives seconds and the clock takes milliseconds, hence the factor of 1000.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    QTemporaryDir dir;
    // Declared after the directory and so destroyed before it: the database is closed by the time
    // the temporary files are removed.
    std::unique_ptr<Database> db;
    RecordingEditorDialogs dialogs;
};

} // namespace

// An expense and an income saved while nobody is signed in are still there after a restart, for
// every reader of the signed-out run: the home, the statistics and their sheets, the calendar,
// the search and the weekly card.
TEST_F(SignedOutBillsTest, EveryReaderFindsTheBillsAfterARestart)
{
    save(Bill::kTypeSpend, kSpendCategory, "20", "march lunch");
    save(Bill::kTypeIncome, kIncomeCategory, "100", "march pay");
    // Counting the rows before the restart tells a bill stored under the wrong owner from a reader
    // that looks in the wrong place.
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM user_bill WHERE userid=''"), 2)
        << "stored with the owner the readers look for";
    restart();

    const AccountManager &account = AccountManager::accountManager();
    const DateFilter march = DateFilter::create(2024, 3);
    const Book book = BookManager::bookManager().currentBook();
    const struct
    {
        const char *reader;
        // The lambdas capture by reference and run only in the loop at the end, so the filter, the
        // book and the account they use must stay in this scope.
        std::function<Found()> read;
    } readers[] = {
        { "home list",
            [&] {
                const HomePageDataList list
                    = loadHomePageData(db.get(), HomeLoadContext::of(UserSession::app()), march);
                return Found { list.totalSpend(), list.totalIncome() };
            } },
        { "statistics",
            [&] {
                const BookFilter books(book);
                LocalStatHelper engine(
                    db.get(), { account.signedInUserId(), QString(), QStringLiteral("CNY") });
                return totalsOf(engine.stat({ &march, &books, nullptr, nullptr }).totalStat);
            } },
        { "statistics day sheet",
            [&] {
                bill_sheets::SheetFilters filters;
                filters.date = march;
                filters.books = { book };
                return totalsOf(bill_sheets::loadDay(db.get(), account.signedInUserId(), filters));
            } },
        { "statistics category sheets",
            [&] {
                Found found;
                // A sheet covers one category, so the two results are added: 20 and 0 from the
                // first, 0 and 100 from the second, give 20 and 100.
                for (const qint64 id : { kSpendCategory, kIncomeCategory }) {
                    Category category(QStringLiteral("c"), id == kIncomeCategory ? 1 : 0);
                    category.id = id;
                    category.bookId = -1;
                    const Found one
                        = totalsOf(bill_sheets::loadCategory(db.get(), account.signedInUserId(),
                            category, march, std::nullopt, false, std::nullopt));
                    found.spend += one.spend;
                    found.income += one.income;
                }
                return found;
            } },
        { "calendar",
            [&] {
                CalendarHubPresenter calendar(
                    db.get(), [] { return HomeLoadContext::of(UserSession::app()); });
                calendar.open(0, 0); // today: 15 March 2024
                calendar.autoRefresh();
                settle();
                Found found = totalsOf(calendar.month.get()->list.totalStat());
                // Both bills were saved with the clock at 15 March, so the totals of that day
                // equal those of the whole month.
                EXPECT_EQ(totalsOf(calendar.dayBills.get()), found) << "the focused day, today";
                return found;
            } },
        { "search",
            [&] {
                // The search word occurs in both remarks, "march lunch" and "march pay", so both
                // bills have to match.
                SearchPresenter search(
                    db.get(), [] { return QStringLiteral("march"); }, book, nullptr,
                    [] { return UserSession::app().userId(); });
                search.load();
                // The figures of every match come from the search's reader thread.
                QElapsedTimer waited;
                waited.start();
                // Events are processed while waiting, and the wait gives up after 20 seconds. On a
                // timeout the entry returns zeros, which fails the comparison instead of reading
                // figures that are not there.
                while (!search.results.get()->figures && waited.elapsed() < 20000) {
                    QCoreApplication::processEvents();
                    QThread::msleep(1);
                }
                if (!search.results.get()->figures)
                    return Found {};
                return totalsOf(search.results.get()->figures->total);
            } },
        { "weekly card",
            [&] {
                const std::optional<WeeklyEntryData> week = WeeklyEntryHelper::loadData(
                    1, book.bookId, account.signedInUserId(), 1, db.get());
                // No data for the week also becomes zeros and so fails against 20 and 100.
                return week ? totalsOf(week->dayList->totalStat()) : Found {};
            } },
    };
    for (const auto &r : readers) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.read(), (Found { 20, 100 }));
    }
}
