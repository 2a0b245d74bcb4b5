/*
 * Turns a book configuration's range into a display mode and saves a newly picked one for the
 * current book. A missing configuration and an empty range are treated alike. Saving works
 * outwards from memory to the database row and, when signed in, to the server; a failure at a
 * later stage puts the earlier copies back, after a server failure only while the same user still
 * has the same book open.
 */
#include "base/book/book_display_mode.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/db_error.h"
#include "base/intl/s.h"
#include "base/network/api/book_api.h"
#include "base/utils/date_utils.h"
#include "base/utils/toast.h"

#include <QDebug>

namespace {

QString rangeOf(const std::optional<BookConfig> &config)
{
    if (!config || config->range.isEmpty())
        return QString();
    return config->range;
}

} // namespace

bool BookDisplayMode::isMonthly(const std::optional<BookConfig> &config)
{
    // A custom month counts as monthly whatever its range holds.
    return !config || config->isCustomMonth() || config->range.isEmpty();
}

QString BookDisplayMode::name(const std::optional<BookConfig> &config)
{
    const QString range = rangeOf(config);
    const S &s = S::current();
    if (range == QLatin1String("all"))
        return s.book_display_mode_all();
    if (range == QLatin1String("y"))
        return s.book_display_mode_annual();
    if (range == QLatin1String("q"))
        return s.book_display_mode_quarter();
    return s.book_display_mode_monthly();
}

QString BookDisplayMode::startDayText(const std::optional<BookConfig> &config)
{
    return twoDigits(config ? config->startDay : 1);
}

// Taps cycle through monthly, annual, all time and back to monthly; quarterly joins at annual and
// is never reached again by stepping.
BookConfig BookDisplayMode::step(const std::optional<BookConfig> &config)
{
    BookConfig next;
    if (isMonthly(config) || rangeOf(config) == QLatin1String("q"))
        next.setRangeValue(QStringLiteral("y"));
    else if (rangeOf(config) == QLatin1String("y"))
        next.setRangeValue(QStringLiteral("all"));
    // Otherwise monthly from the 1st: no range, start day 1.
    return next;
}

bool BookDisplayMode::sameRange(
    const std::optional<BookConfig> &a, const std::optional<BookConfig> &b)
{
    return rangeOf(a) == rangeOf(b);
}

namespace {

// Writes `book` to its row; false (logged) when the database refuses.
bool writeRow(const Book &book, Database *db)
{
    try {
        BookDao(db).update(book);
        return true;
    } catch (const DbError &e) {
        qWarning() << "=====BookDisplayMode: cannot store book" << book.bookId << e.what();
        return false;
    }
}

} // namespace

QCoro::Task<BookDisplayMode::SaveOutcome> BookDisplayMode::saveForCurrentBook(
    BookConfig picked, UserSession &session, Database *db)
{
    BookManager &books = BookManager::bookManager();
    // A copy, since the update below changes the manager's book and both rollbacks need the
    // configuration from before it.
    const Book previous = books.currentBook();
    if (sameRange(previous.config, picked))
        co_return SaveOutcome::Unchanged;

    Book changed = previous;
    changed.config = picked;
    books.updateCurrentBookConfig(changed.bookId, changed.config);
    if (!writeRow(changed, db)) {
        // The row was not written and still holds the old configuration, so only memory has to be
        // put back.
        books.updateCurrentBookConfig(previous.bookId, previous.config);
        toast(S::current().common_error_failed());
        co_return SaveOutcome::Failed;
    }

    if (!session.signedIn())
        co_return SaveOutcome::StoredLocally;

    // Taken before the wait: the user or the open book may change while the request runs, and the
    // rollback below must then not touch what is current.
    const AskedBy asker = session.asker(/*withBook=*/true);
    const ApiResult<void> result
        = co_await BookAPI::saveConfig(asker.userId(), changed.bookId, changed.config);
    if (result.isSuccess())
        co_return SaveOutcome::Saved;
    // The server keeps the old mode: so does this machine (the request layer showed why), as
    // long as the same user still has the same book open.
    if (!asker.mayStore("book display mode"))
        co_return SaveOutcome::Failed;
    books.updateCurrentBookConfig(previous.bookId, previous.config);
    writeRow(previous, db);
    co_return SaveOutcome::Failed;
}
