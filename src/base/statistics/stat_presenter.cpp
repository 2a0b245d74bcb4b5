#include "base/statistics/stat_presenter.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/statistics/stat_filter_holders.h"

#include <sqlite3.h>

StatPresenter::StatPresenter(Database *db, std::function<StatContext()> context, QObject *parent)
    : QObject(parent)
    , db_(db)
    , context_(std::move(context))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

bool StatRequest::sameAs(const StatRequest &other) const
{
    const auto sameList = [](const auto &a, const auto &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i).toJson() != b.at(i).toJson())
                return false;
        }
        return true;
    };
    const auto code = [](const std::optional<CurrencyFilter> &filter) {
        return filter ? std::optional<QString>(filter->currency) : std::nullopt;
    };
    return date == other.date && code(currency) == code(other.currency)
        && sameList(books, other.books) && sameList(members, other.members);
}

StatPresenter::Request StatPresenter::requestOf(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    return Request { date, books.books(), members ? members->members() : QList<BookMember>(),
        currency };
}

std::pair<qint64, qint64> StatPresenter::version() const
{
    Database &db = db_ ? *db_ : DBProvider::instance().database();
    const Json commits = db.queryValue("PRAGMA data_version");
    return { sqlite3_total_changes64(db.handle()),
        commits.is_number() ? commits.get<qint64>() : -1 };
}

void StatPresenter::startEarly(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    Request request = requestOf(date, books, members, currency);
    // Started here (the task runs up to its hand-over to the reader at once).
    auto answer = std::make_shared<Answer>(runLater(request));
    early_ = Early { std::move(request), std::move(answer), version() };
    // Taken only on this turn: a bill committed on a later one would not be in its figures.
    QMetaObject::invokeMethod(
        this, [this] { early_.reset(); }, Qt::QueuedConnection);
}

void StatPresenter::refresh(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    Request request = requestOf(date, books, members, currency);
    std::function<Answer()> readLater;
    if (early_ && early_->request.sameAs(request) && early_->version == version()) {
        // The loader runs the last request of a turn only, so the answer is awaited once.
        readLater = [answer = early_->answer] { return awaitEarly(answer); };
    } else {
        early_.reset();
        readLater = [this, request = std::move(request)] { return runLater(request); };
    }
    loader_.requestReload<StatResult>({
        .readLater = std::move(readLater),
        .show = [this](StatResult result) { data.set(std::move(result)); },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
}

QCoro::Task<std::optional<StatResult>> StatPresenter::awaitEarly(std::shared_ptr<Answer> answer)
{
    co_return co_await *answer;
}

void StatPresenter::follow(StatFilterHolders &holders)
{
    holders_ = &holders;
    connect(&holders.refresh, &StateHolderBase::changed, this, [this] { reload(); });
}

void StatPresenter::reload()
{
    if (holders_)
        refresh(
            holders_->date.get(), holders_->books, &holders_->members, holders_->currency.get());
}

std::optional<BookConfig> StatRequest::bookConfig() const
{
    BookFilter filter;
    filter.addAll(books);
    return filter.getBookConfig();
}

QCoro::Task<std::optional<StatResult>> StatPresenter::runLater(Request request)
{
    // The user and the currency are the application's of this moment, read on this thread.
    const StatContext context = context_ ? context_() : StatContext();
    QPointer<StatPresenter> self(this);
    auto read = reader_.read<TimeRangeStatistics>(
        [request, context](Database &db) { return run(db, request, context); });
    std::optional<TimeRangeStatistics> answer;
    std::exception_ptr error;
    try {
        answer = co_await std::move(read);
    } catch (...) {
        error = std::current_exception();
    }
    // A computation that ended, with or without an answer to show, counts as run; one that a
    // newer one overtook before it started does not.
    if (self && (answer || error))
        ++self->runs_;
    if (error)
        std::rethrow_exception(error);
    // Computed for a user who signed out, or for whom another signed in, meanwhile: dropped, never
    // shown to whoever is signed in now.
    if (answer && self && self->context_ && self->context_().userId != context.userId)
        co_return std::nullopt;
    if (!answer)
        co_return std::nullopt;
    co_return StatResult { std::move(request), std::move(*answer) };
}

TimeRangeStatistics StatPresenter::run(
    Database &db, const Request &request, const StatContext &context)
{
    BookFilter books;
    books.addAll(request.books);
    BookMemberFilter members;
    for (const BookMember &member : request.members)
        members.addMember(member);
    const CurrencyFilter *currency = request.currency ? &*request.currency : nullptr;

    // The page shows figures only (the year card takes the digest): the bills are walked as they
    // are read, none kept.
    TimeRangeStatistics result = LocalStatHelper(&db, context)
                                     .stat({ .date = &request.date,
                                         .books = &books,
                                         .members = &members,
                                         .currency = currency,
                                         .keepBills = false });
    result.prepare();
    return result;
}
