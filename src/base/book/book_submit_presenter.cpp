/*
 * Holds the choices made in the book editor, turns them into the request and carries a saved book
 * to the rest of the program. Each choice of type, mode or start day becomes a range text, which
 * goes through one setter that keeps the start day in step with the configuration. Saving works on
 * a copied submission: it posts the book, changes the shared record, stores the answer and then
 * sends the events, and it gives up when the asking user is no longer the one signed in.
 */
#include "base/book/book_submit_presenter.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/book_api.h"
#include "base/network/api/request_user.h"

#include <QDebug>

namespace {

// Gives no configuration for a range that is empty once set, so plain months have a single form:
// an absent configuration.
std::optional<BookConfig> bookConfigOfRange(const QString &range)
{
    BookConfig config;
    config.setRangeValue(range);
    if (config.range.isEmpty())
        return std::nullopt;
    return config;
}

QString configRange(const std::optional<BookConfig> &config)
{
    return config ? config->range : QString();
}

} // namespace

BookSubmitPresenter::BookSubmitPresenter(std::shared_ptr<Book> editBook)
    : editBook_(std::move(editBook))
{
    const QString resourceHost = ServerHostConfig::getResUrl(QString());
    cover_ = editBook_ ? editBook_->getCover(resourceHost) : Book::defaultCover(resourceHost);
    if (editBook_ && editBook_->config)
        setConfig(bookConfigOfRange(editBook_->config->range));
    // Taken last, after the fallback cover and the range conversion, so that an untouched editor
    // compares equal to its own start values and reports no change.
    openedCover_ = cover_;
    openedRange_ = rangeText();
}

QString BookSubmitPresenter::rangeText() const
{
    return config_ ? config_->range : QString();
}

bool BookSubmitPresenter::hasChanges(const QString &name) const
{
    if (saving_)
        return false;
    const QString openedName = editBook_ ? editBook_->name.trimmed() : QString();
    // A chosen type counts as a change by itself, even when its range equals the opened one.
    return name.trimmed() != openedName || cover_ != openedCover_ || type_.has_value()
        || rangeText() != openedRange_;
}

// Every change of the configuration goes through here. Annual and all-time ranges leave the start
// day alone: with day 5 chosen, "y" keeps 5, while going on to monthly clears the configuration
// and resets it to 1.
void BookSubmitPresenter::setConfig(std::optional<BookConfig> config)
{
    config_ = std::move(config);
    if (!config_)
        startDay_ = 1;
    else if (config_->isCustomMonth())
        startDay_ = config_->startDay;
}

void BookSubmitPresenter::chooseType(const BookType &type)
{
    type_ = type;
    setConfig(bookConfigOfRange(type.range));
}

void BookSubmitPresenter::chooseMode(Mode mode)
{
    switch (mode) {
    case Mode::Monthly:
        setConfig(std::nullopt);
        break;
    case Mode::Annual:
        setConfig(bookConfigOfRange(QStringLiteral("y")));
        break;
    case Mode::AllTime:
        setConfig(bookConfigOfRange(QStringLiteral("all")));
        break;
    }
}

void BookSubmitPresenter::chooseStartDay(int day)
{
    // 28 is the last day that every month has; 31 becomes 28 and 0 becomes 1.
    day = std::clamp(day, 1, 28);
    setConfig(bookConfigOfRange(BookConfig::buildRangeValue(day)));
    startDay_ = day;
}

bool BookSubmitPresenter::showsStartDay() const
{
    return !config_ || config_->range.isEmpty() || config_->isCustomMonth();
}

QString BookSubmitPresenter::modeText() const
{
    const S &s = S::current();
    const QString range = configRange(config_);
    if (range == QLatin1String("all"))
        return s.book_display_mode_all();
    if (range == QLatin1String("y"))
        return s.book_display_mode_annual();
    // The mode sheet has no quarterly entry, but an edited book or a type's default range can
    // still bring "q".
    if (range == QLatin1String("q"))
        return s.book_display_mode_quarter();
    // Takes no range as well as a custom month such as "m5".
    return s.book_display_mode_monthly();
}

QString BookSubmitPresenter::startDayText(int day)
{
    return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')) + S::current().date_prefix();
}

BookSubmitPresenter::NameProblem BookSubmitPresenter::checkName(const QString &name)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return NameProblem::Empty;
    // Counts UTF-16 units after trimming: 24 pass and 25 do not, and a character outside the basic
    // plane, such as most emoji, counts as two.
    if (trimmedName.size() > kMaxNameLength)
        return NameProblem::TooLong;
    return NameProblem::None;
}

QString BookSubmitPresenter::toastFor(NameProblem problem)
{
    switch (problem) {
    case NameProblem::Empty:
        return S::current().book_name_empty();
    case NameProblem::TooLong:
        return S::current().book_name_too_long();
    case NameProblem::None:
        break;
    }
    return {};
}

Json BookSubmitPresenter::payload(const QString &name) const
{
    Json v = Json::object();
    v["name"] = name.trimmed().toStdString();
    // Only a null cover is sent as JSON null; an empty but non-null text goes out as "".
    v["cover"] = cover_.isNull() ? Json(nullptr) : Json(cover_.toStdString());
    if (type_ && type_->type)
        v["type"] = *type_->type;
    if (editBook_)
        v["bookid"] = editBook_->bookId;
    const QString range = configRange(config_);
    v["range"] = range.isEmpty() ? Json(nullptr) : Json(range.toStdString());
    return v;
}

BookSubmitPresenter::Submission BookSubmitPresenter::submission(
    const QString &name, Database *db) const
{
    return { payload(name), editBook_, config_, db };
}

QCoro::Task<std::optional<Book>> BookSubmitPresenter::submit(
    Submission submission, UserSession &session, QString userId)
{
    // Fixes the user the editor was opened for. He is checked before sending and again after the
    // wait, because the sign-in can change while the request runs.
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("book submit"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<Book>> sent = sentFor(
        RequestUser::of(userId), [&] { return BookAPI::submit(userId, submission.payload); });
    const ApiResult<Book> answer = co_await std::move(sent);
    if (!answer.isSuccess() || !answer.data || !asker.mayStore("book submit"))
        co_return std::nullopt;
    const Book book = *answer.data;

    // Read before the record is overwritten below; afterwards the old and new range would be the
    // same and the range event would never be sent. A new book starts from an empty range.
    QString earlierRange;
    if (submission.editBook) {
        earlierRange = configRange(submission.editBook->config);
        submission.editBook->name = book.name;
        submission.editBook->cover = book.cover;
        // The configuration comes from what was submitted, while the name and cover come from the
        // server's answer.
        submission.editBook->config = submission.config;
    }
    // Stored before the event goes out, so that a listener that reads the database finds the saved
    // book.
    BookDao(submission.db).insertOrReplace(book);
    BookEvents::sendRefreshedLocal(book.visible);

    BookManager &books = BookManager::bookManager();
    // Compared after the wait, so a book switch made during the request counts. The manager is
    // updated before the events, so their listeners already read the new current book.
    if (book.bookId == books.getCurrentBookId()) {
        books.updateCurrentBook(book);
        BookEvents::sendSubmitted(book);
        if (configRange(submission.config) != earlierRange)
            EventBus::eventBus().sendEvent(kEventBookRangeChanged);
    }
    co_return book;
}

// Gives a separate copy in each case: a save changes that copy, and the book manager learns of it
// only through its update call in the submit step. The current book is tried first, so its fresh
// state wins over the stored row.
std::shared_ptr<Book> BookSubmitPresenter::bookToEdit(qint64 bookId, Database *db)
{
    BookManager &books = BookManager::bookManager();
    if (bookId == books.getCurrentBookId())
        return std::make_shared<Book>(books.currentBook());
    // Every user has an initial book of this id: the signed-in user's own.
    if (bookId == -1)
        return std::make_shared<Book>(books.initialBook());
    if (std::optional<Book> stored = BookDao(db).findForUser(bookId, books.userId()))
        return std::make_shared<Book>(std::move(*stored));
    qWarning().noquote() << "book editor: no book" << bookId;
    return nullptr;
}
