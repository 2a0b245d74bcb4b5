#include "base/statistics/stat_presenter.h"

#include "base/database/db_provider.h"
#include "base/statistics/stat_filter_holders.h"

StatPresenter::StatPresenter(Database *db, std::function<StatContext()> context, QObject *parent)
    : QObject(parent)
    , db_(db)
    , context_(std::move(context))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

void StatPresenter::refresh(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    Request request { date, books.books(), members ? members->members() : QList<BookMember>(),
        currency };
    loader_.requestReload<StatResult>({
        .readLater = [this, request = std::move(request)] { return runLater(request); },
        .show = [this](StatResult result) { data.set(std::move(result)); },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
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
