/*
 * Checks how a book's display range steps from monthly to annual to all time and back, and how a
 * chosen range is saved for the current book. The stepping test works on plain BookConfig values.
 * The saving tests use a real database in a temporary folder, which the fixture hands to the
 * shared BookManager and takes away again afterwards. They compare the returned outcome with the
 * book in memory, and also look at the stored row or the toasts shown.
 */
#include "book/book_display_mode.h"

#include "account/account_manager.h"
#include "bean/book.h"
#include "book/book_manager.h"
#include "database/book_dao.h"
#include "database/database.h"
#include "database/db_provider.h"
#include "intl/s.h"

#include "recording_toasts.h"
#include "temp_settings.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A null string gives no config at all, which is not the same input as a BookConfig left at its
// defaults.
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
    S::load(QLocale(QLocale::English));
    struct Case
    {
        QString from;
        QString name;
        bool monthly;
        QString next;
    };
    // No step leads to "q", but a book may hold it, and it goes on to "y" just as monthly does.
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
    EXPECT_EQ(BookDisplayMode::startDayText(config(QStringLiteral("m5"))), QStringLiteral("05"));
    EXPECT_EQ(BookDisplayMode::startDayText(std::nullopt), QStringLiteral("01"));

    // Three steps from monthly come back to monthly; the same range only without a custom day.
    BookConfig cycled = BookDisplayMode::step(BookDisplayMode::step(BookDisplayMode::step({})));
    EXPECT_TRUE(BookDisplayMode::sameRange(cycled, std::nullopt));
    EXPECT_TRUE(BookDisplayMode::sameRange(cycled, BookConfig()));
    // "m5" is monthly too, but starts on day 5 where the cycled config starts on day 1.
    EXPECT_FALSE(BookDisplayMode::sameRange(cycled, config(QStringLiteral("m5"))));
}

class BookDisplayModeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S::load(QLocale(QLocale::English));
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("books.db")), QString());
        // The database is set before init() so that init() runs against it.
        BookManager::bookManager().setDatabase(db_.get());
        BookManager::bookManager().init();
    }
    void TearDown() override
    {
        // The manager outlives the fixture while db_ does not, so its raw pointer is cleared here.
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::bookManager().init();
    }

    // The range must not be null: config() would return nullopt and the dereference would be
    // undefined.
    BookDisplayMode::SaveOutcome save(const QString &range)
    {
        return QCoro::waitFor(BookDisplayMode::saveForCurrentBook(*config(range), db_.get()));
    }
    std::optional<BookConfig> storedConfig(qint64 bookId)
    {
        // Read through a DAO, not the manager, to see what reached the database.
        const std::optional<Book> row = BookDao(db_.get()).findById(bookId);
        return row ? row->config : std::nullopt;
    }
    static const Book &current() { return BookManager::bookManager().currentBook(); }

    TempSettings settings_;
    RecordingToasts toasts_;
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed before the folder is removed.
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
    // A temporary trigger lives only in this connection. It aborts the insert, so the save fails
    // at the database.
    db_->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON user_book2 BEGIN "
              "SELECT RAISE(ABORT, 'refused by the test'); END");
    EXPECT_EQ(save(QStringLiteral("y")), BookDisplayMode::SaveOutcome::Failed);
    EXPECT_FALSE(current().config);
    EXPECT_EQ(toasts_.messages(), QStringList { S::current().common_error_failed() });
}
