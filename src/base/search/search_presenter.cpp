#include "base/search/search_presenter.h"

#include "base/account/account_manager.h"
#include "base/database/bill_search_dao.h"
#include "base/intl/s.h"
#include "base/records/filter/book_filter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QElapsedTimer>

namespace {

std::shared_ptr<const RangeBillListMonth> emptySearchResults()
{
    return std::make_shared<const RangeBillListMonth>();
}

} // namespace

SearchPresenter::SearchPresenter(Database *db, std::function<QString()> keywordText,
    const Book &currentBook, QObject *parent, std::function<QString()> userId, Runner runner)
    : QObject(parent)
    , results(emptySearchResults())
    , keywordText_(std::move(keywordText))
    , userId_(userId ? std::move(userId) : std::function<QString()>([] {
        return AccountManager::accountManager().signedInUserId();
    }))
    , runner_(runner
              ? std::move(runner)
              : Runner([db](const QString &user, const BookFilter &books, const BillSearch &query) {
                    return BillSearchDao(db).search(user, books, query);
                }))
{
    filters.books = { currentBook };
}

void SearchPresenter::load()
{
    loading.set(true);
    const QString keyword = keywordText_().trimmed();
    // The filters are read when the search runs; every later change starts a newer search.
    whenDone(loader_.reload<Answer>({
                 .read = [this, keyword] { return searchFromLocal(keyword); },
                 .show =
                     [this, keyword](Answer answer) {
                         onGetListFromLocal(keyword, loader_.reloadRequests(),
                             std::move(answer.bills), answer.elapsedMs);
                     },
                 // A search for text the box no longer holds: the newer text's search answers.
                 .stillWanted = [this, keyword] { return keyword == keywordText_().trimmed(); },
                 .toastOnFailure = false,
             }),
        this, [this](ReloadOutcome outcome) {
            if (outcome != ReloadOutcome::Failed)
                return;
            toastError(S::current().common_load_error());
            loading.set(false);
        });
}

void SearchPresenter::toggleOrder()
{
    filters.newestFirst = !filters.newestFirst;
    load();
}

SearchPresenter::Answer SearchPresenter::searchFromLocal(const QString &keyword)
{
    ++searches_;
    QElapsedTimer timer;
    timer.start();
    BookFilter books;
    books.addAll(filters.books);
    QList<Bill> bills = runner_(userId_(), books, filters.query(keyword));
    return { std::move(bills), timer.elapsed() };
}

EmptyReason SearchPresenter::emptyReason() const
{
    const EmptyReason reason = EmptyReason::of(loadState.get(), !results.get()->bills().isEmpty());
    const bool narrowed = !shownKeyword_.isEmpty() || filters.narrows();
    if (reason.kind == EmptyReason::Kind::NothingYet && narrowed)
        return EmptyReason::noMatch();
    return reason;
}

void SearchPresenter::onGetListFromLocal(
    const QString &keyword, quint64 search, QList<Bill> bills, qint64 elapsedMs)
{
    Q_UNUSED(elapsedMs);
    if (search != loader_.reloadRequests() || keyword != keywordText_().trimmed())
        return;
    auto list = std::make_shared<RangeBillListMonth>();
    list->refresh(std::move(bills), filters.newestFirst);
    ++answersTaken_;
    shownKeyword_ = keyword;
    results.set(std::move(list));
    loading.set(false);
}
