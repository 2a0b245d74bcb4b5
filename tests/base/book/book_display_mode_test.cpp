/*
 * Checks the rules for naming, stepping and comparing display modes, then saving a mode for the
 * current book, first signed out and then against a fake service. Both fixtures point the shared
 * BookManager at a temporary database before init() and detach it again in TearDown, so no state
 * reaches the next test. The save tests look at the outcome, the current book in memory, the row
 * in the database and the toasts, since a failed save must not leave the new mode behind.
 */
#include "base/book/book_display_mode.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/records/book.h"

#include "base/kv/kv.h"
#include "support/fake_api.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A null range stands for a book with no config at all. Otherwise setRangeValue() also derives the
// start day from the text: "m5" gives day 5.
std::optional<BookConfig> config(const QString &range)
{
    if (range.isNull())
        return std::nullopt;
    BookConfig c;
    c.setRangeValue(range);
    return c;
}

} // namespace

TEST(BookDisplayMode, StepsThroughMonthlyAnnualAndAllTime)
{
    // The expected names below are English, so the language is fixed first.
    S::load(QLocale(QLocale::English));
    struct Case
    {
        QString from;
        QString name;
        bool monthly;
        QString next;
    };
    // The steps form a ring of monthly, annual and all time. Quarterly leads into it, to annual,
    // but no step leads to quarterly.
    const Case cases[] = {
        { QString(), QStringLiteral("Monthly"), true, QStringLiteral("y") },
        { QStringLiteral("m5"), QStringLiteral("Monthly"), true, QStringLiteral("y") },
        { QStringLiteral("q"), QStringLiteral("Quarterly"), false, QStringLiteral("y") },
        { QStringLiteral("y"), QStringLiteral("Annual"), false, QStringLiteral("all") },
        { QStringLiteral("all"), QStringLiteral("All Time"), false, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        const std::optional<BookConfig> from = config(c.from);
        EXPECT_EQ(BookDisplayMode::name(from), c.name);
        EXPECT_EQ(BookDisplayMode::isMonthly(from), c.monthly);
        const BookConfig next = BookDisplayMode::step(from);
        EXPECT_EQ(next.range, c.next);
        EXPECT_EQ(next.startDay, 1); // a custom start day is not carried over
    }
    // The day is padded to two digits, and a book without a config starts on the 1st.
    EXPECT_EQ(BookDisplayMode::startDayText(config(QStringLiteral("m5"))), QStringLiteral("05"));
    EXPECT_EQ(BookDisplayMode::startDayText(std::nullopt), QStringLiteral("01"));

    // Three steps from monthly come back to monthly; the same range only without a custom day.
    BookConfig cycled = BookDisplayMode::step(BookDisplayMode::step(BookDisplayMode::step({})));
    // The steps go from no config to "y", then "all", then a config without a range. That last one
    // must equal both a missing config and a default one.
    EXPECT_TRUE(BookDisplayMode::sameRange(cycled, std::nullopt));
    EXPECT_TRUE(BookDisplayMode::sameRange(cycled, BookConfig()));
    EXPECT_FALSE(BookDisplayMode::sameRange(cycled, config(QStringLiteral("m5"))));
}

// Runs with nobody signed in, so the current book is the default one with id -1 and a save ends in
// the local database.
class BookDisplayModeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S::load(QLocale(QLocale::English));
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("books.db")), QString());
        BookManager::bookManager().setDatabase(db_.get());
        BookManager::bookManager().init();
    }
    void TearDown() override
    {
        // The manager outlives the fixture and was given a raw pointer, so it has to let go of the
        // database before db_ is destroyed.
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::bookManager().init();
    }

    // Blocks until the coroutine has finished. The range must not be null, because the optional
    // from config() is dereferenced unchecked.
    BookDisplayMode::SaveOutcome save(const QString &range)
    {
        return QCoro::waitFor(
            BookDisplayMode::saveForCurrentBook(*config(range), UserSession::app(), db_.get()));
    }
    // The result is empty both when the row is missing and when the row has no config.
    std::optional<BookConfig> storedConfig(qint64 bookId)
    {
        const std::optional<Book> row = BookDao(db_.get()).findById(bookId);
        return row ? row->config : std::nullopt;
    }
    static const Book &current() { return BookManager::bookManager().currentBook(); }

    TempSettings settings_;
    RecordingToasts toasts_;
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};

TEST_F(BookDisplayModeSaveTest, SignedOutKeepsTheModeLocally)
{
    ASSERT_FALSE(AccountManager::accountManager().isLogin());
    ASSERT_EQ(current().bookId, -1);
    EXPECT_EQ(save(QStringLiteral("all")), BookDisplayMode::SaveOutcome::StoredLocally);
    ASSERT_TRUE(current().config);
    EXPECT_EQ(current().config->range, QStringLiteral("all"));
    ASSERT_TRUE(storedConfig(-1));
    EXPECT_EQ(storedConfig(-1)->range, QStringLiteral("all"));
    // The same range again changes nothing.
    EXPECT_EQ(save(QStringLiteral("all")), BookDisplayMode::SaveOutcome::Unchanged);
    EXPECT_TRUE(toasts_.messages().isEmpty());
}

TEST_F(BookDisplayModeSaveTest, ARowThatCannotBeWrittenKeepsThePreviousMode)
{
    // The trigger makes every insert into the book table fail. Being temporary, it exists only on
    // this connection, so it takes effect because save() passes the same handle.
    db_->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON user_book2 BEGIN "
              "SELECT RAISE(ABORT, 'refused by the test'); END");
    EXPECT_EQ(save(QStringLiteral("y")), BookDisplayMode::SaveOutcome::Failed);
    // The book had no config before the save, so keeping the previous mode means it still has
    // none.
    EXPECT_FALSE(current().config);
    EXPECT_EQ(toasts_.messages(), QStringList { S::current().common_error_failed() });
}

// Signed in with book 7 as the current book, the fake service as the server.
class BookDisplayModeServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("books.db")), QString());
        Book book(7, QStringLiteral("u100"), QStringLiteral("Travel"));
        // A start day other than the 1st lets the failure test tell a restored mode from a plain
        // monthly default.
        book.config = config(QStringLiteral("m5"));
        BookDao(db_.get()).insertOrReplace(book);
        api_.signIn();
        // The book row, the sign-in and the stored choice of book 7 all have to be in place before
        // init(), which settles the current book; the assertion below confirms it.
        KV::saveUserInt(QLatin1String(BookManager::kKeyCurrentBookId), 7);
        BookManager::bookManager().setDatabase(db_.get());
        BookManager::bookManager().init();
        ASSERT_EQ(current().bookId, 7);
    }
    void TearDown() override
    {
        // Signing out comes before init(), so the manager starts again with neither a user nor a
        // database.
        api_.signOut();
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::bookManager().init();
    }

    // Takes a whole config instead of a range text, so that a test can also pass BookConfig(),
    // which has no range.
    BookDisplayMode::SaveOutcome save(const BookConfig &picked)
    {
        return FakeApi::await(
            BookDisplayMode::saveForCurrentBook(picked, UserSession::app(), db_.get()));
    }
    QString storedRange()
    {
        const std::optional<Book> row = BookDao(db_.get()).findById(7);
        // A missing row or config becomes a visible marker, so a failed comparison shows what was
        // absent.
        return row && row->config ? row->config->range : QStringLiteral("<none>");
    }
    static const Book &current() { return BookManager::bookManager().currentBook(); }

    FakeApi api_;
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};

TEST_F(BookDisplayModeServerTest, AnAcceptedModeIsSentAndKept)
{
    // An empty object is enough of an answer for the save to count as accepted.
    api_.service.onData(QStringLiteral("book/config"), Json::object());
    EXPECT_EQ(save(*config(QStringLiteral("all"))), BookDisplayMode::SaveOutcome::Saved);
    const auto request = api_.service.lastRequest(QStringLiteral("book/config"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field(QStringLiteral("uid")), QStringLiteral("u100"));
    EXPECT_EQ(request->field(QStringLiteral("did")), QStringLiteral("7"));
    // The config travels as JSON text within a single field, so the comparison is with the exact
    // string.
    EXPECT_EQ(request->field(QStringLiteral("v")), QStringLiteral(R"({"range":"all"})"));
    EXPECT_EQ(current().config->range, QStringLiteral("all"));
    EXPECT_EQ(storedRange(), QStringLiteral("all"));

    // Back to monthly from the 1st: the custom start day is gone, so the range is sent as null.
    EXPECT_EQ(save(BookConfig()), BookDisplayMode::SaveOutcome::Saved);
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/config"))->field(QStringLiteral("v")),
        QStringLiteral(R"({"range":null})"));
    EXPECT_TRUE(api_.toasts.messages().isEmpty());
}

TEST_F(BookDisplayModeServerTest, AFailedRequestPutsThePreviousModeBack)
{
    struct Case
    {
        const char *name;
        FakeService::Reply reply;
        int toasts;
    };
    const Case cases[] = {
        { "refused", FakeService::Reply::error(500, QStringLiteral("Not allowed")), 1 },
        { "cut", FakeService::Reply::cutConnection(), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the toasts lets each case count its own. The total after the loop is therefore
        // 1, from the last case, and not 2.
        api_.toasts.clear();
        // The handler captures this copy by value, so it stays valid after the loop has moved on.
        const FakeService::Reply reply = c.reply;
        api_.service.on(
            QStringLiteral("book/config"), [reply](const FakeService::Request &) { return reply; });
        EXPECT_EQ(save(*config(QStringLiteral("y"))), BookDisplayMode::SaveOutcome::Failed);
        ASSERT_TRUE(current().config);
        EXPECT_EQ(current().config->range, QStringLiteral("m5"));
        // The start day has to come back along with the range. The second case also relies on
        // this, as the book is not reset between cases.
        EXPECT_EQ(current().config->startDay, 5);
        EXPECT_EQ(storedRange(), QStringLiteral("m5"));
        EXPECT_EQ(api_.toasts.messages().size(), c.toasts);
    }
    EXPECT_EQ(api_.toasts.messages().size(), 1);
}

TEST_F(BookDisplayModeServerTest, TheSameRangeSendsNothing)
{
    // "m5" is what SetUp stored, so the save ends before any request; no answer for the service is
    // registered here.
    EXPECT_EQ(save(*config(QStringLiteral("m5"))), BookDisplayMode::SaveOutcome::Unchanged);
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("book/config")), 0);
}
