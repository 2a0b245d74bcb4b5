/*
 * Holds the category list of one tab and decides when the table is read, when the server is asked
 * and what may be done with a category. start() waits, then load(true) reads the table and goes on
 * to refresh(); both report through `loader_`, where a newer load takes over from an older one.
 * Moves, level changes and deletes are handed to `presenter_` as tasks and do not touch `list`
 * themselves. The checks before them look only at the category given, while optionsOf() also looks
 * up the parent in the shown list.
 */
#include "base/category/cate_manage_single_presenter.h"

#include "base/database/db_error.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/api_result.h"
#include "base/network/api/background_refresh.h"
#include "base/records/filter/category_filter.h"
#include "base/utils/handled_errors.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"

#include <QDebug>
#include <QVariantList>

#include <algorithm>
#include <limits>

namespace {

bool isTabParent(const Category &category)
{
    return category.level == 1 && category.parentId == -1;
}

bool isTabChild(const Category &category)
{
    // A missing parent, -1 and 0 all fail this test. A level 2 row with such a parent is neither
    // parent nor child of the tab, and levelChangeOf() answers None for it.
    return category.level == 2 && category.parentId.value_or(-1) > 0;
}

QCoro::Task<> noRefresh()
{
    // Ends at once, so a caller of refresh() can await the result whether or not a request was
    // made.
    co_return;
}

// A refused answer carrying the server's message (none: "Load Error!" is shown).
QCoro::Task<ApiResult<void>> refusedAnswer(QString message)
{
    ApiResult<void> refused;
    refused.em = std::move(message);
    co_return refused;
}

// The server's counts come first and the local table is asked only when both are zero. Everything
// used after the wait is a parameter held in the coroutine's frame, so the task does not refer to
// the presenter.
QCoro::Task<CateManageSinglePresenter::DeleteCheck> tabDeleteCheckTask(
    Database *db, QCoro::Task<std::optional<DeleteCategoryCheckResult>> request, qint64 id)
{
    using Next = CateManageSinglePresenter::DeleteCheck::Next;
    const std::optional<DeleteCategoryCheckResult> result = co_await std::move(request);
    if (!result) {
        toast(S::current().common_error_failed());
        co_return CateManageSinglePresenter::DeleteCheck {};
    }
    if (result->count > 0 || result->other > 0)
        co_return CateManageSinglePresenter::DeleteCheck { Next::OpenCheckPage, *result };
    // The server knows no bill of it; bills made here and not pushed yet still need a new
    // category, or they would be pushed with none.
    qint64 local = 0;
    try {
        // A failed count ends as Failed; taking it for zero would lead to DeleteNow while local
        // bills may still hold the category.
        local = ManagePresenter::countLocalBills(db, id);
    } catch (const DbError &e) {
        qWarning() << "=====CateManageSinglePresenter: bills of" << id
                   << "not counted:" << e.what();
        HandledErrors::report(QStringLiteral("CateManageSinglePresenter deleteCheck failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
        toast(S::current().common_error_failed());
        co_return CateManageSinglePresenter::DeleteCheck {};
    }
    if (local > 0) {
        DeleteCategoryCheckResult own;
        // The 64-bit count is capped before it is narrowed: 3000000000 becomes 2147483647 instead
        // of turning negative.
        own.count = int(std::min<qint64>(local, std::numeric_limits<int>::max()));
        co_return CateManageSinglePresenter::DeleteCheck { Next::OpenCheckPage, own };
    }
    co_return CateManageSinglePresenter::DeleteCheck { Next::DeleteNow, *result };
}

QCoro::Task<bool> tabDeleteTask(QCoro::Task<bool> request, qint64 id, int type)
{
    const bool deleted = co_await std::move(request);
    // The event goes out only after a confirmed delete, since the tabs reload from the table when
    // they hear it.
    if (deleted)
        CategoryEvents::sendDeleted(id, type);
    co_return deleted;
}

} // namespace

CateManageSinglePresenter::CateManageSinglePresenter(
    Database *db, QString userId, UserSession &session, Book book, int type, QObject *parent)
    : QObject(parent)
    , presenter_(db, std::move(userId), session)
    , book_(std::move(book))
    , type_(type)
{ }

void CateManageSinglePresenter::start()
{
    // Busy from now: the stored list is read after the delay.
    const auto afterDelay = loader_.loadAnswered<bool>([this](bool) { load(true); });
    // The value `true` carries no data; it completes the load opened above, and load(true) runs
    // then unless a newer load has taken over.
    Timers::singleShot(kStartDelayMs, this, [afterDelay] { afterDelay(true); });
}

std::exception_ptr CateManageSinglePresenter::readStored()
{
    try {
        // Only a DbError becomes a return value; other exceptions pass through to the caller. A
        // list shown earlier stays when the read fails.
        list.set(presenter_.loadList(book_.bookId, type_));
        return nullptr;
    } catch (const DbError &e) {
        qWarning() << "=====CateManageSinglePresenter: list not read:" << e.what();
        // The tab leaves its placeholder all the same; a refresh may still fill it.
        if (!list.get())
            list.set(QList<Category> {});
        return std::current_exception();
    }
}

void CateManageSinglePresenter::reportReadFailure(std::exception_ptr error)
{
    HandledErrors::report(QStringLiteral("CateManageSinglePresenter load failed: %1")
                              .arg(TaskFailure::of(std::move(error)).message));
    toast(S::current().common_load_error());
}

void CateManageSinglePresenter::load(bool thenRefresh)
{
    // Opening a load of its own here would supersede the refresh under way, whose answer would
    // then not be shown. The table is therefore read outside the loader.
    if (!thenRefresh && loader_.isLoading()) {
        // A refresh under way ends the load.
        if (std::exception_ptr error = readStored())
            reportReadFailure(std::move(error));
        return;
    }
    // A failed read fails the load (the loader reports it and shows "Load Error!"), unless a
    // refresh follows: then the refresh ends it.
    loader_.load<ApiResult<void>>({ .local = [this, thenRefresh] {
        std::exception_ptr error = readStored();
        if (!error)
            return;
        // `list` has a value even after a failed read, because readStored() puts an empty one
        // where there was none. An empty list forces the refresh, so a failed first read is
        // followed by one; with a list already shown, the error ends the load unless the refresh
        // is due anyway.
        if (!thenRefresh || !shouldRefresh(book_, type_, list.get()->isEmpty()))
            std::rethrow_exception(error);
        reportReadFailure(std::move(error));
    } });
    if (thenRefresh) {
        // The page's own load: a background refresh.
        const BackgroundRefresh background;
        // `background` is still in scope while refresh() starts the request. The returned task is
        // dropped on purpose: a QCoro task starts at once and runs on without its handle.
        refresh(list.get()->isEmpty());
    }
}

EmptyReason CateManageSinglePresenter::emptyReason() const
{
    const std::optional<QList<Category>> &shown = list.get();
    if (!shown)
        return EmptyReason::none();
    return EmptyReason::of(loader_.state.get(), !shown->isEmpty(), presenter_.userId().isEmpty());
}

bool CateManageSinglePresenter::shouldRefresh(const Book &book, int type, bool force)
{
    // The stamp is asked last, so it matters only for an unforced refresh of a book with fewer
    // than two members.
    return force || book.membercount > 1 || ManagePresenter::needRefresh(book.bookId, type);
}

QCoro::Task<> CateManageSinglePresenter::refresh(bool force)
{
    if (!shouldRefresh(book_, type_, force))
        return noRefresh();
    // Runs only while this refresh is the newest load: a non-empty answer of the tab's type
    // replaces the list; a refusal keeps it and ends the load as the loader ends a refused
    // answer (failed with the server's message), through a load of its own.
    auto answer = loader_.loadAnswered<RefreshedCategories>([this](RefreshedCategories lists) {
        if (lists.failure) {
            loader_.load<ApiResult<void>>(
                { .remote = [message = *lists.failure] { return refusedAnswer(message); } });
            return;
        }
        const QList<Category> &ofType = lists.ofType(type_);
        // An empty list is not taken over, so an answer without categories of this type does not
        // clear the tab.
        if (!ofType.isEmpty())
            list.set(ofType);
    });
    // `answer` was made before the request, so the loader is already busy when the request starts.
    return runRefresh(std::move(answer), presenter_.refresh(book_.bookId, type_));
}

QCoro::Task<> CateManageSinglePresenter::runRefresh(
    std::function<void(RefreshedCategories)> answer, QCoro::Task<RefreshedCategories> request)
{
    // The function is static and its frame has no `this`; after the wait the presenter is reached
    // only through the loader's callback.
    RefreshedCategories lists = co_await std::move(request);
    answer(std::move(lists));
}

void CateManageSinglePresenter::toggleExpanded(qint64 id)
{
    expanded.update([id](QSet<qint64> &ids) {
        // remove() tells whether the id was there, which makes this a toggle: with {5}, toggling 5
        // gives an empty set and toggling 7 gives {5, 7}.
        if (!ids.remove(id))
            ids.insert(id);
    });
}

std::optional<Category> CateManageSinglePresenter::parentOf(const Category &sub) const
{
    if (!list.get())
        return std::nullopt;
    for (const Category &category : *list.get()) {
        // The test for an id is needed because two empty optionals compare equal: a category
        // without an id would otherwise match a sub-category without a parent.
        if (category.id && category.id == sub.parentId)
            return category;
    }
    return std::nullopt;
}

QList<CateManageSinglePresenter::Option> CateManageSinglePresenter::optionsOf(
    const Category &category) const
{
    if (isTabParent(category))
        return { Option::Edit, Option::Sort, Option::Delete, Option::ToLevel2, Option::ViewStat };
    QList<Option> options;
    const std::optional<Category> parent = parentOf(category);
    // "Sort" needs at least two sub-categories to reorder; it is also left out when the parent is
    // not in the shown list.
    if (parent && parent->getSubListCount() > 1)
        options << Option::Sort;
    options << Option::Edit << Option::Delete << Option::ToLevel1 << Option::MoveToOtherParent
            << Option::ViewStat;
    return options;
}

bool CateManageSinglePresenter::canStartDelete(const Category &category)
{
    // Tested before `editable`, so a default category with sub-categories gets the toast about its
    // sub-categories.
    if (isTabParent(category) && category.getSubListCount() > 0) {
        toast(S::current().category_delete_has_sub_refused());
        return false;
    }
    // A missing `editable` counts as 1, so such a category may be deleted.
    if (category.editable.value_or(1) != 1) {
        toast(S::current().category_delete_default_refused());
        return false;
    }
    return true;
}

CateManageSinglePresenter::LevelChange CateManageSinglePresenter::levelChangeOf(
    const Category &category)
{
    if (isTabParent(category)) {
        if (category.getSubListCount() > 0) {
            toast(S::current().category_level2_has_sub_refused());
            return LevelChange::Refused;
        }
        return LevelChange::ChooseParent;
    }
    if (isTabChild(category))
        return LevelChange::ConfirmLevel1;
    return LevelChange::None;
}

ChooseCategoryArgs CateManageSinglePresenter::parentPickerArgs(const Category &category, bool move)
{
    ChooseCategoryArgs args {
        .bookId = category.bookId.value_or(-1),
        .canChangeBook = false,
        .excludeIds = {},
        .mode = ChooseCategoryPresenter::kModeFirstLevel,
        .type = category.type,
    };
    // Moving a sub-category away from parent 5 excludes 5; turning first-level category 8 into a
    // sub-category excludes 8. Without the id in question nothing is excluded.
    if (move && category.parentId)
        args.excludeIds << *category.parentId;
    else if (!move && category.id)
        args.excludeIds << *category.id;
    return args;
}

QString CateManageSinglePresenter::parentPickerTitle(const Category &category, bool move)
{
    const S &s = S::current();
    return move
        ? s.category_choose_new_parent_prefix() + category.name
            + s.category_choose_new_parent_suffix()
        : s.category_choose_parent_prefix() + category.name + s.category_choose_parent_suffix();
}

QCoro::Task<bool> CateManageSinglePresenter::moveSubCategory(
    const Category &sub, qint64 newParentId) const
{
    // Expects a stored category: a missing id would be passed on as -1.
    return presenter_.moveSubCategory(sub.id.value_or(-1), newParentId, sub.type);
}

QCoro::Task<bool> CateManageSinglePresenter::changeLevel(
    const Category &category, qint64 newParentId) const
{
    return presenter_.changeLevel(category.id.value_or(-1), newParentId, category.type);
}

QCoro::Task<CateManageSinglePresenter::DeleteCheck> CateManageSinglePresenter::deleteCheck(
    const Category &category) const
{
    // The id is copied out here, so the check does not hold on to `category` while it waits.
    const qint64 id = category.id.value_or(-1);
    return tabDeleteCheckTask(presenter_.database(), presenter_.deleteCheck(id), id);
}

QCoro::Task<bool> CateManageSinglePresenter::deleteWithoutReplacement(
    const Category &category) const
{
    const qint64 id = category.id.value_or(-1);
    // The -1 stands for no replacement. Bills are not counted here, so call this only after
    // deleteCheck() answered DeleteNow.
    return tabDeleteTask(presenter_.deleteCategory(id, -1), id, category.type);
}
