#include "base/statistics/stat_presenter_impl.h"

#include "base/utils/handled_errors.h"

#include <QTimer>

#include <exception>

StatPresenterImpl::StatPresenterImpl(
    Database *db, std::function<StatContext()> context, QObject *parent)
    : QObject(parent)
    , db_(db)
    , context_(std::move(context))
{ }

void StatPresenterImpl::refresh(const DateFilter &date, const BookFilter &books,
    const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency)
{
    ++generation_;
    pending_ = Request { date, books.books(), members ? members->members() : QList<BookMember>(),
        currency };
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { run(); });
}

void StatPresenterImpl::run()
{
    scheduled_ = false;
    if (!pending_)
        return;
    const Request request = std::move(*pending_);
    pending_.reset();
    const qint64 generation = generation_;

    BookFilter books;
    books.addAll(request.books);
    BookMemberFilter members;
    for (const BookMember &member : request.members)
        members.addMember(member);
    const CurrencyFilter *currency = request.currency ? &*request.currency : nullptr;

    TimeRangeStatistics result;
    try {
        ++runs_;
        result = LocalStatHelper(db_, context_ ? context_() : StatContext())
                     .stat({ &request.date, &books, &members, currency });
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("StatPresenterImpl: ") + QString::fromUtf8(e.what()));
        return;
    }
    // A request made while this one ran (from an event handled inside the run) supersedes it;
    // its own run is already scheduled.
    if (generation != generation_)
        return;
    result.prepare();
    data.set(std::move(result));
}
