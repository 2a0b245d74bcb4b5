/*
 * Computes statistics for a set of filters through the loader and publishes them in `data`.
 * `refresh` copies the filters into a request, the loader's read step passes that copy to `run`,
 * and the show step finishes the result.
 */
#include "base/statistics/stat_presenter_impl.h"

StatPresenterImpl::StatPresenterImpl(
    Database *db, std::function<StatContext()> context, QObject *parent)
    : QObject(parent)
    , db_(db)
    , context_(std::move(context))
{ }

void StatPresenterImpl::refresh(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    Request request { date, books.books(), members ? members->members() : QList<BookMember>(),
        currency };
    loader_.requestReload<TimeRangeStatistics>({
        .read = [this, request = std::move(request)] { return run(request); },
        .show =
            [this](TimeRangeStatistics result) {
                // Prepared before it is set, so `data` never receives unprepared figures.
                result.prepare();
                data.set(std::move(result));
            },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
}

TimeRangeStatistics StatPresenterImpl::run(const Request &request)
{
    BookFilter books;
    books.addAll(request.books);
    BookMemberFilter members;
    for (const BookMember &member : request.members)
        members.addMember(member);
    // Points into `request`, which outlives the `stat` call below.
    const CurrencyFilter *currency = request.currency ? &*request.currency : nullptr;

    // Counted before the computation, so one that throws counts too.
    ++runs_;
    return LocalStatHelper(db_, context_ ? context_() : StatContext())
        .stat({ &request.date, &books, &members, currency });
}
