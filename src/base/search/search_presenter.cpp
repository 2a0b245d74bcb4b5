#include "base/search/search_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

SearchPresenter::SearchPresenter(Database *db, std::function<QString()> keywordText,
    const Book &currentBook, QObject *parent, std::function<QString()> userId)
    : QObject(parent)
    , results(std::make_shared<const SearchResults>())
    , db_(db)
    , keywordText_(std::move(keywordText))
    , userId_(std::move(userId))
{
    filters.books = { currentBook };
}

SearchPresenter::~SearchPresenter() = default;

BillPageReader &SearchPresenter::reader()
{
    if (reader_ && reader_->pageSize() != pageSize_)
        reader_.reset();
    if (!reader_) {
        Database &db = db_ ? *db_ : DBProvider::instance().database();
        reader_ = std::make_unique<BillPageReader>(db, nullptr, pageSize_);
        reader_->onPage = [this](BillPage page) { onPageRead(std::move(page)); };
        reader_->onFigures
            = [this](quint64 query, BillPageFigures figures) { onFiguresRead(query, figures); };
        reader_->onError
            = [this](quint64 query, const QString &error) { onReadFailed(query, error); };
    }
    return *reader_;
}

void SearchPresenter::setPageSize(int size)
{
    pageSize_ = size > 0 ? size : BillPageReader::kPageSize;
}

void SearchPresenter::load()
{
    loading.set(true);
    loadState.set(LoadState::loading());
    const QString keyword = keywordText_().trimmed();
    // The filters are read when the search starts; every later change starts a newer search.
    // The loader only gathers a burst of searches into one: the busy state is this
    // presenter's, as the answer comes later from the reader.
    whenDone(loader_.reload<void>({
                 .read = [this, keyword] { startSearch(keyword); },
                 // A search for text the box no longer holds: the newer text's search answers.
                 .stillWanted = [this, keyword] { return keyword == keywordText_().trimmed(); },
                 .busy = ReloadBusy::Never,
                 .toastOnFailure = false,
             }),
        this, [this](ReloadOutcome outcome) {
            if (outcome == ReloadOutcome::Failed)
                failed();
        });
}

void SearchPresenter::toggleOrder()
{
    filters.newestFirst = !filters.newestFirst;
    load();
}

void SearchPresenter::startSearch(const QString &keyword)
{
    ++searches_;
    BillPageQuery query;
    query.userId = userId_();
    query.books = filters.books;
    query.filters = filters;
    query.keyword = keyword;
    query.tagEnabled = UserApiConfigs::isTagEnabled();
    query.baseCurrency = MoneySettings::current().getBaseCurrency();
    BillPageReader &pages = reader();
    pending_.emplace();
    pending_->request = loader_.reloadRequests();
    pending_->userId = query.userId;
    pending_->keyword = keyword;
    pending_->newestFirst = filters.newestFirst;
    pending_->query = pages.start(std::move(query));
    // A page of the shown search asked for before is dropped with its query.
    fetching_ = false;
}

void SearchPresenter::onPageRead(BillPage page)
{
    if (pending_ && page.query == pending_->query) {
        pending_->firstPage = std::move(page);
        // A list of one page waits for its figures: they follow at once.
        if (pending_->firstPage->next && !pending_->firstPage->bills.isEmpty())
            takeFirstPage();
        else if (pending_->figures)
            takeFirstPage();
        return;
    }
    const quint64 shown = results.get()->query;
    if (shown == 0 || page.query != shown || pending_ || shownRequest_ != loader_.reloadRequests())
        return; // an older search's page, or the shown one's once a newer search was asked for
    if (userChanged(shownUser_))
        return;
    fetching_ = false;
    more_ = page.next.has_value() && !page.bills.isEmpty();
    for (auto it = page.monthFigures.cbegin(); it != page.monthFigures.cend(); ++it)
        knownMonths_.insert(it.key());
    ++pagesTaken_;
    pages_.append(std::move(page));
    if (onPage)
        onPage(pages_.last(), false);
}

void SearchPresenter::onFiguresRead(quint64 query, const BillPageFigures &figures)
{
    if (pending_ && query == pending_->query) {
        pending_->figures = figures;
        if (pending_->firstPage)
            takeFirstPage();
        return;
    }
    const std::shared_ptr<const SearchResults> shown = results.get();
    if (shown->query == 0 || query != shown->query || userChanged(shownUser_))
        return;
    auto next = std::make_shared<SearchResults>(*shown);
    next->figures = figures;
    results.set(std::move(next));
}

void SearchPresenter::takeFirstPage()
{
    if (pending_->request != loader_.reloadRequests()
        || pending_->keyword != keywordText_().trimmed()) {
        // A newer search was asked for, or the box moved on: the newer text's search answers.
        pending_.reset();
        reader_->stop();
        return;
    }
    if (userChanged(pending_->userId)) {
        // Read for a user who has signed out or was replaced: not shown; the same search runs
        // for the user signed in now.
        pending_.reset();
        reader_->stop();
        load();
        return;
    }
    Pending taken = std::move(*pending_);
    pending_.reset();
    BillPage &page = *taken.firstPage;
    ++answersTaken_;
    ++pagesTaken_;
    fetching_ = false;
    more_ = page.next.has_value() && !page.bills.isEmpty();
    knownMonths_.clear();
    for (auto it = page.monthFigures.cbegin(); it != page.monthFigures.cend(); ++it)
        knownMonths_.insert(it.key());
    auto shown = std::make_shared<SearchResults>();
    shown->query = taken.query;
    shown->keyword = taken.keyword;
    shown->newestFirst = taken.newestFirst;
    shown->hasBills = !page.bills.isEmpty();
    shown->figures = std::move(taken.figures);
    shownRequest_ = taken.request;
    shownUser_ = taken.userId;
    pages_.clear();
    pages_.append(std::move(page));
    results.set(std::move(shown));
    if (onPage)
        onPage(pages_.last(), true);
    loadState.set(LoadState::loaded());
    loading.set(false);
}

bool SearchPresenter::canFetchMore() const
{
    return more_ && !fetching_ && !pending_ && shownRequest_ == loader_.reloadRequests() && reader_
        && reader_->currentQuery() == results.get()->query && !userChanged(shownUser_);
}

bool SearchPresenter::userChanged(const QString &searchedFor) const
{
    return userId_() != searchedFor;
}

void SearchPresenter::fetchMore()
{
    if (!canFetchMore() || pages_.isEmpty() || pages_.last().bills.isEmpty())
        return;
    fetching_ = true;
    reader_->fetch(pages_.last().bills.last(), knownMonths_);
}

void SearchPresenter::onReadFailed(quint64 query, const QString &error)
{
    // Reported only for the latest search asked for (or the shown one's later pages).
    const bool latest = pending_
        ? query == pending_->query && pending_->request == loader_.reloadRequests()
        : query == results.get()->query;
    if (!latest)
        return;
    HandledErrors::report(QStringLiteral("SearchPresenter reload failed: %1").arg(error));
    pending_.reset();
    fetching_ = false;
    failed();
}

void SearchPresenter::failed()
{
    toastError(S::current().common_load_error());
    loadState.set(LoadState::failed(S::current().common_load_error()));
    loading.set(false);
}

EmptyReason SearchPresenter::emptyReason() const
{
    const SearchResults &shown = *results.get();
    const bool hasBills = shown.figures ? shown.figures->count > 0 : shown.hasBills;
    const EmptyReason reason = EmptyReason::of(loadState.get(), hasBills);
    const bool narrowed = !shown.keyword.isEmpty() || filters.narrows();
    if (reason.kind == EmptyReason::Kind::NothingYet && narrowed)
        return EmptyReason::noMatch();
    return reason;
}
