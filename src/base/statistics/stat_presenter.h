#pragma once

#include "base/database/background_reader.h"
#include "base/presenter/page_loader.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/local_stat_helper.h"
#include "base/utils/state_holder.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Database;
class StatFilterHolders;

// What the figures are computed for: the filters as they were when asked.
struct StatRequest
{
    DateFilter date;
    QList<Book> books;
    QList<BookMember> members;
    std::optional<CurrencyFilter> currency;

    // The chosen books' shared configuration (none when they differ), as `BookFilter` gives it.
    std::optional<BookConfig> bookConfig() const;
    // The same filters (books and members compared by all they hold).
    bool sameAs(const StatRequest &other) const;
};

// One computation's figures with the request they answer, so that what draws them (the chart's
// period) takes the filters they were computed for, not the ones held now.
struct StatResult
{
    StatRequest request;
    TimeRangeStatistics figures;
};

// The presenter of the statistics page: runs the engine for the page's filters and hands the
// result, sorted for display, to `data`.
//
// Requests are coalesced: `refresh` only copies the filters and asks its `PageLoader` for a
// reload (`follow` makes every bump of the holders' refresh counter one), which runs on the next
// turn of the event loop; a burst of requests before it runs gives one computation over the last
// filters, and a result is shown only when no request came during its run, so a stale result never
// replaces a newer one. A failed run keeps what `data` holds and reports the error (no toast).
//
// The computation (the read, the walk and the sorting) runs on a `BackgroundReader`, so the
// window is never frozen by it; the user and currency it is for are taken on the window's
// thread when it starts, and a result computed for a user who is no longer the signed-in one
// is dropped. A newer request stops an older computation under way; a presenter deleted while
// its computation runs shows nothing. A database without a file computes on the window's
// thread.
class StatPresenter : public QObject
{
public:
    // `context` is read at each run (the signed-in user and base currency may change).
    StatPresenter(Database *db, std::function<StatContext()> context, QObject *parent = nullptr);

    StateHolder<StatResult> data;

    void refresh(const DateFilter &date, const BookFilter &books, const BookMemberFilter *members,
        const std::optional<CurrencyFilter> &currency);
    // Starts the computation for these filters at once, without waiting for the loader's turn:
    // a page calls it as it is made, so that the read runs while the page is built and first
    // painted. A `refresh` with the same filters on the same turn of the event loop, while the
    // database holds what it held at the start, takes this computation's answer instead of
    // starting another; any other request, or one after a write or on a later turn, starts its
    // own, which overtakes it.
    void startEarly(const DateFilter &date, const BookFilter &books,
        const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency);
    // Computes for the filters of `holders` (which must outlive the presenter) at every bump of
    // their refresh counter, and at `reload`.
    void follow(StatFilterHolders &holders);
    // Asks again for the followed holders' filters (a change of the stored bills); nothing
    // before `follow`.
    void reload();

    // Computations run, counted as their answers come back (for tests and the bench).
    qint64 runs() const { return runs_; }
    // Whether the computations run off the window's thread.
    bool offThread() const { return reader_.threaded(); }

private:
    using Request = StatRequest;
    using Answer = QCoro::Task<std::optional<StatResult>>;
    struct Early
    {
        Request request;
        std::shared_ptr<Answer> answer;
        // What the database held at the start: the rows this process changed and SQLite's count
        // of commits by other connections.
        std::pair<qint64, qint64> version;
    };

    std::pair<qint64, qint64> version() const;
    static Request requestOf(const DateFilter &date, const BookFilter &books,
        const BookMemberFilter *members, const std::optional<CurrencyFilter> &currency);

    // The statistics of `request`, sorted for display; runs on the reader's connection.
    static TimeRangeStatistics run(
        Database &db, const Request &request, const StatContext &context);
    QCoro::Task<std::optional<StatResult>> runLater(Request request);
    // The answer of a computation started early, awaited by the loader's reload.
    static QCoro::Task<std::optional<StatResult>> awaitEarly(std::shared_ptr<Answer> answer);

    Database *db_;
    StatFilterHolders *holders_ = nullptr;
    std::function<StatContext()> context_;
    qint64 runs_ = 0;
    // The computation started early, until the end of the turn that started it.
    std::optional<Early> early_;
    // Before the loader, so that the loader goes first: a computation awaited when the reader
    // goes then finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("StatPresenter") };
};
