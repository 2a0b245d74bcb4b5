#include "base/search/search_presenter.h"

#include "base/account/account_manager.h"
#include "base/database/bill_search_dao.h"
#include "base/intl/s.h"
#include "base/records/filter/book_filter.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QElapsedTimer>

#include <exception>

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
    , runner_(runner ? std::move(runner)
                     : Runner([db](const QString &user, const BookFilter &books,
                                  const BillSearch &query) {
                           return BillSearchDao(db).search(user, books, query);
                       }))
{
    filters.books = { currentBook };
}

void SearchPresenter::load()
{
    loading.set(true);
    loadState.set(LoadState::loading());
    const quint64 generation = ++generation_;
    const QString keyword = keywordText_().trimmed();
    // The filters are read when the search runs; every later change starts a newer search.
    QMetaObject::invokeMethod(
        this, [this, keyword, generation] { searchFromLocal(keyword, generation); },
        Qt::QueuedConnection);
}

void SearchPresenter::toggleOrder()
{
    filters.newestFirst = !filters.newestFirst;
    load();
}

void SearchPresenter::searchFromLocal(const QString &keyword, quint64 generation)
{
    if (generation != generation_) {
        // A newer search is queued behind this one: its answer would be dropped anyway.
        return;
    }
    ++searches_;
    QElapsedTimer timer;
    timer.start();
    QList<Bill> bills;
    try {
        BookFilter books;
        books.addAll(filters.books);
        bills = runner_(userId_(), books, filters.query(keyword));
    } catch (const std::exception &error) {
        onSearchFailed(generation, QString::fromUtf8(error.what()));
        return;
    }
    onGetListFromLocal(keyword, generation, std::move(bills), timer.elapsed());
}

void SearchPresenter::onSearchFailed(quint64 generation, const QString &why)
{
    HandledErrors::report(QStringLiteral("SearchPresenter search failed: %1").arg(why));
    if (generation != generation_)
        return;
    toastError(S::current().common_load_error());
    loadState.set(LoadState::failed(S::current().common_load_error()));
    loading.set(false);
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
    const QString &keyword, quint64 generation, QList<Bill> bills, qint64 elapsedMs)
{
    Q_UNUSED(elapsedMs);
    if (generation != generation_ || keyword != keywordText_().trimmed())
        return;
    auto list = std::make_shared<RangeBillListMonth>();
    list->refresh(std::move(bills), filters.newestFirst);
    ++answersTaken_;
    shownKeyword_ = keyword;
    results.set(std::move(list));
    loadState.set(LoadState::loaded());
    loading.set(false);
}
